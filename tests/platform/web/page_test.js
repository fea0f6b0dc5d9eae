// The page in Chromium, headless, opened from disk: what the platform draws
// and how the browser's own events reach the window. The window's rules are
// the headless tests'; the texts expected here are theirs (tests/window,
// tests/preview), not the page's output.
//   node page_test.js <case> <playwright-core folder> <chromium> <build folder>
'use strict';
const assert = require('node:assert/strict');
const os = require('node:os');
const path = require('node:path');
const fs = require('node:fs');
const http = require('node:http');
const { pathToFileURL } = require('node:url');

const [caseName, playwrightArg, chromium, buildArg] = process.argv.slice(2);
const playwrightFolder = path.resolve(playwrightArg);
const buildFolder = path.resolve(buildArg);
const { chromium: browserType } = require(playwrightFolder);
const onePage = pathToFileURL(path.join(buildFolder, 'usartcfg.html')).href;
const siteFolder = path.join(buildFolder, 'site');

const kFirstTitle = 'Torvane V1.0';
const kSecondTitle = 'Kestova V1.0';
const kSiteAddress = 'https://www.brisolde.example/';

// The pane after 代码预览 with the start-up choices on a two-USART MCU:
// tests/window/examples.h's header for the MCU, then both channels'
// sections as tests/preview/generator_test.cpp's kTwoUsartDefaults has them.
const kLongRule = '//----------------------------------------------------------------------';
const kShortRule = '//-------------------------------------------------------------------';
function channelSection(n) {
  return [
    kShortRule,
    `//串口${n}初始化子程序`,
    '//字符长度：8位',
    '//奇偶校验：禁止',
    '//通讯模式：异步',
    kShortRule,
    `void Uart${n}_Init(void)`,
    '{',
    `    UCSR${n}B  =  0x00;     //disable while setting baud rate`,
    `    UCSR${n}A  =  0x00;     //Bit1为1则倍速发送`,
    `    UCSR${n}C  =  0x06;  `,
    `    UBRR${n}L  =  0x2F;     //波特率：9600 Bps`,
    `    UBRR${n}H  =  0x00;     //误差率：0.000%`,
    `    UCSR${n}B  =  0x00;  `,
    '}',
  ];
}
const kAtMega128Pane = [
  kLongRule,
  '//程序由KestovaV1.0自动生成     ',
  '//MCU系统的处理器为：    ATMega128',
  '//MCU系统的晶振频率：    7.3728 Mhz',
  kShortRule,
  '',
  ...channelSection(0),
  ...channelSection(1),
].join('\n');

// tests/window/examples.h's kExample1AvrGcc: the start-up choices.
const kExample1AvrGcc =
  '// USART set-up for the ATmega16 (avr-gcc -mmcu=atmega16), clock 7.3728 MHz\n' +
  '// USART: 9600 Bps asked, 9600 Bps real, error 0.000%, 8N1, asynchronous, normal speed\n' +
  '\n' +
  '#include <avr/io.h>\n' +
  '#include <avr/interrupt.h>\n' +
  '\n' +
  '#if defined(F_CPU) && F_CPU != 7372800UL\n' +
  '#error "this USART set-up is for a 7.3728 MHz clock (F_CPU 7372800UL)"\n' +
  '#endif\n' +
  '\n' +
  'void usart_init(void)\n' +
  '{\n' +
  '    UCSRB = 0x00; /* receiver and transmitter off while it changes */\n' +
  '    UCSRA = 0x00;\n' +
  '    UCSRC = (1 << URSEL) | (1 << UCSZ1) | (1 << UCSZ0); /* 0x86 */\n' +
  '    UBRRH = 0x00; /* URSEL clear: UBRRH, not UCSRC */\n' +
  '    UBRRL = 0x2F; /* UBRR 47 */\n' +
  '    UCSRB = 0x00;\n' +
  '}\n';

// The start-up crystal, 7.3728 MHz (the pane's header above), in Hz.
const kStartCrystalHz = 7372800;

// A row of "波特率" by the data sheet's arithmetic: at each speed (16 and 8
// samples a bit) UBRR = round(f / (samples · baud)) − 1, the real rate's
// whole part f / (samples · (UBRR + 1)) and its error against the rate in
// per cent to three places, as tests/settings/golden's exact reference
// writes them. The rates tested here give an error of whole thousandths.
function rateRow(crystalHz, baud) {
  const row = [String(baud)];
  for (const samples of [16, 8]) {
    const ubrr = Math.round(crystalHz / (samples * baud)) - 1;
    const real = Math.floor(crystalHz / (samples * (ubrr + 1)));
    const thousandths = ((real - baud) * 100000) / baud;
    assert.ok(Number.isInteger(thousandths), `${baud} Bps: the error is not in whole thousandths`);
    const size = Math.abs(thousandths);
    const error = `${thousandths < 0 ? '-' : ''}${Math.floor(size / 1000)}.${String(size % 1000).padStart(3, '0')}`;
    row.push(String(ubrr), String(real), error);
  }
  return row;
}

// Controls by what a user sees: the group box's caption and the place.
const kMcuBox = '.group-box:has(> .group-caption:text-is("处理器信息")) .combo-box >> nth=0';
const kCrystalBox = '.group-box:has(> .group-caption:text-is("处理器信息")) .combo-box >> nth=1';
const kUart0Baud = '.group-box:has(> .group-caption:text-is("UART0")) .combo-box >> nth=0';
const kPreview = 'button.button:text-is("代码预览")';
const kPane = 'textarea.memo';

// A fresh browser and page for a case; the page is loaded and shown.
async function open(url = onePage, options = {}) {
  assert.ok(chromium, 'Debian\'s chromium is not installed');
  const args = ['--disable-gpu'];
  if (os.userInfo().uid === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await browserType.launch({ executablePath: chromium, args });
  const context = await browser.newContext({ locale: 'zh-CN', ...options.context });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.locator('.frame:not(.planner):not([hidden])').waitFor();
  return { browser, context, page, errors };
}

async function frameWidth(page) {
  return page.locator('.frame:not(.planner)').evaluate((e) => e.getBoundingClientRect().width);
}

async function pickItem(page, combo, text) {
  await page.locator(combo).locator('.combo-drop').click();
  await page.locator(combo).locator(`.combo-item:text-is("${text}")`).click();
}

async function typeOver(page, combo, text) {
  const edit = page.locator(combo).locator('input');
  await edit.click();
  await edit.press('Control+A');
  await page.keyboard.type(text);
}

const cases = {
  async first_title_and_its_rotation({ page }) {
    assert.equal(await page.title(), kFirstTitle);
    assert.equal(await page.locator('.frame:not(.planner) .title-text').textContent(), kFirstTitle);
    // Each second the next title, round and round: the document's and the bar's.
    for (const title of [kSecondTitle, kSiteAddress, kFirstTitle]) {
      await page.waitForFunction((t) => document.title === t, title);
      assert.equal(await page.locator('.frame:not(.planner) .title-text').textContent(), title);
    }
  },

  async both_layouts_widths({ page }) {
    assert.equal(await frameWidth(page), 457);
    await pickItem(page, kMcuBox, 'ATMega128');
    assert.equal(await frameWidth(page), 673);
    assert.ok(await page.locator('.group-caption:text-is("UART1")').isVisible());
    await pickItem(page, kMcuBox, 'ATMega16');
    assert.equal(await frameWidth(page), 457);
  },

  async atmega128_preview_gives_the_linux_pane_text({ page }) {
    await pickItem(page, kMcuBox, 'ATMega128');
    await page.locator(kPreview).click();
    assert.equal(await page.locator(kPane).inputValue(), kAtMega128Pane);
    const ubrr = await page.locator('input.labeled-edit').evaluateAll((fields) =>
      fields.filter((f) => f.labels[0].textContent === 'UBRR').map((f) => f.value));
    assert.deepEqual(ubrr, ['47', '47']);
    // Its long lines wrap at the pane's width, as on the desktop: nothing to
    // scroll sideways.
    const pane = await page.locator(kPane).evaluate((e) => [e.scrollWidth, e.clientWidth]);
    assert.ok(pane[0] <= pane[1], `the pane scrolls sideways: ${pane}`);
  },

  async a_rejected_crystal_opens_the_error_box({ page }) {
    const edit = page.locator(kCrystalBox).locator('input');
    await edit.click();
    await edit.press('Control+A');
    await page.keyboard.insertText('abc');  // as one input, as an input method commits it
    const box = page.locator('dialog.error-box');
    await box.waitFor();
    assert.equal(await box.locator('.error-text').textContent(),
                 '\'abc\' is not a valid floating point value.');
    assert.equal(await page.locator('dialog[open]').count(), 1);
    await box.locator('button.error-ok').press('Enter');
    await box.waitFor({ state: 'hidden' });
    // The focus is back in the box, which shows the text; the page goes on.
    assert.equal(await edit.evaluate((e) => e === document.activeElement), true);
    assert.equal(await edit.inputValue(), 'abc');
    await pickItem(page, kCrystalBox, '7.3728');
    await page.locator(kPreview).click();
    assert.match(await page.locator(kPane).inputValue(), /UBRRL {2}= {2}0x2F;/);
  },

  async two_failures_in_a_row_get_one_box_each_in_turn({ page, context }) {
    const box = page.locator('dialog.error-box');
    const ok = box.locator('button.error-ok');
    const crystal = page.locator(kCrystalBox).locator('input');
    const baud = page.locator(kUart0Baud).locator('input');
    const focused = (e) => e.evaluate((element) => element === document.activeElement);
    // One box, with the message and the focus.
    const shows = async (message) => {
      await box.waitFor();
      assert.equal(await box.locator('.error-text').textContent(), message);
      assert.equal(await page.locator('dialog[open]').count(), 1);
      assert.equal(await focused(ok), true);
    };
    // Return closes it; the focus goes back to the box the text was typed in.
    const closes = async (edit) => {
      await ok.press('Enter');
      await box.waitFor({ state: 'hidden' });
      assert.equal(await focused(edit), true);
    };
    // The first through an input method: its text counts once it commits.
    await crystal.click();
    await crystal.press('Control+A');
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.imeSetComposition', { text: 'abc', selectionStart: 3, selectionEnd: 3 });
    assert.equal(await page.locator('dialog[open]').count(), 0);
    await cdp.send('Input.insertText', { text: 'abc' });
    await shows('\'abc\' is not a valid floating point value.');
    // The page goes on behind the box: the title's next text comes.
    const title = await page.title();
    await page.waitForFunction((t) => document.title !== t, title);
    assert.equal(await page.locator('dialog[open]').count(), 1);
    await closes(crystal);
    // The second, in another box, gets a box of its own.
    await baud.click();
    await baud.press('Control+A');
    await page.keyboard.insertText('960i');
    await shows('\'960i\' is not a valid integer value.');
    await closes(baud);
    assert.equal(await crystal.inputValue(), 'abc');
    // Both boxes take items again; the preview has them (UBRR 7372800 / (16 * 19200) - 1 = 23).
    await pickItem(page, kCrystalBox, '7.3728');
    await pickItem(page, kUart0Baud, '19200');
    await page.locator(kPreview).click();
    assert.match(await page.locator(kPane).inputValue(), /UBRRL {2}= {2}0x17;/);
    assert.equal(await page.locator('dialog[open]').count(), 0);
  },

  // An input method's text that the focus move commits (Tab, a click
  // elsewhere) fails in the middle of the browser's focus change: its box
  // opens once the focus has moved, with the focus on OK, and gives it back
  // where the user moved it, as the desktop's does.
  async a_commit_by_a_focus_move_gets_its_box_after_the_move({ page, context }) {
    const box = page.locator('dialog.error-box');
    const ok = box.locator('button.error-ok');
    const crystal = page.locator(kCrystalBox).locator('input');
    const preview = page.locator(kPreview);
    // Next after the crystal box in the tab order: the UART1 panel's check box.
    const uart1 = page.locator('.group-box:has(> .group-caption:text-is("UART1"))')
      .locator('.check-box:has(> span:text-is("UART1")) input');
    const focused = (e) => e.evaluate((element) => element === document.activeElement);
    const cdp = await context.newCDPSession(page);
    const compose = async () => {
      await crystal.click();
      await crystal.press('Control+A');
      await cdp.send('Input.imeSetComposition', { text: 'abc', selectionStart: 3, selectionEnd: 3 });
      assert.equal(await page.locator('dialog[open]').count(), 0);
    };
    const shows = async () => {
      await box.waitFor();
      assert.equal(await box.locator('.error-text').textContent(),
                   '\'abc\' is not a valid floating point value.');
      assert.equal(await page.locator('dialog[open]').count(), 1);
      assert.equal(await focused(ok), true);
    };
    const closes = async (to) => {
      await page.keyboard.press('Enter');
      await box.waitFor({ state: 'hidden' });
      assert.equal(await focused(to), true);
    };

    await compose();
    await page.keyboard.press('Tab');
    await shows();
    await closes(uart1);

    // The box opens while the button is still held; letting go over the
    // box leaves the focus on OK.
    await compose();
    const at = await preview.boundingBox();
    await page.mouse.move(at.x + at.width / 2, at.y + at.height / 2);
    await page.mouse.down();
    await shows();
    await page.mouse.up();
    assert.equal(await focused(ok), true);
    await closes(preview);

    assert.equal(await crystal.inputValue(), 'abc');
    await pickItem(page, kCrystalBox, '7.3728');
    await preview.click();
    assert.match(await page.locator(kPane).inputValue(), /UBRRL {2}= {2}0x2F;/);
    assert.equal(await page.locator('dialog[open]').count(), 0);
  },

  async typing_completes_to_an_item({ page }) {
    const edit = page.locator(kMcuBox).locator('input');
    await typeOver(page, kMcuBox, 'atmega12');
    assert.equal(await edit.inputValue(), 'ATMega128');
    const selected = await edit.evaluate((e) => e.value.slice(e.selectionStart, e.selectionEnd));
    assert.equal(selected, '8');
    // The completed item counts as picked: the two-USART layout.
    assert.equal(await frameWidth(page), 673);
    // A deletion never completes.
    await edit.press('Backspace');
    assert.equal(await edit.inputValue(), 'ATMega12');
  },

  async the_planner_opens_from_the_menu_and_applies_a_row({ page }) {
    const baud = page.locator(kUart0Baud).locator('input');
    await baud.click({ button: 'right' });
    await page.locator('.context-menu .menu-item:has-text("波特率表")').click();
    const planner = page.locator('.planner');
    await planner.waitFor();
    assert.equal(await planner.locator('.title-text').textContent(), '波特率表 - UART0');
    // A double-click on the 19200 row's rate applies it.
    const row = planner.locator('.page:not([hidden]) tbody tr:has(td:text-is("19200"))');
    await row.locator('td >> nth=0').dblclick();
    await page.waitForFunction(() => document.querySelector('.combo-edit').value === '19200');
    await planner.press('Escape');
    await planner.waitFor({ state: 'detached' });
  },

  async the_planner_opens_by_the_keyboard({ page }) {
    const baud = page.locator(kUart0Baud).locator('input');
    await baud.focus();
    await page.keyboard.press('Shift+F10');
    const item = page.locator('.context-menu .menu-item:has-text("波特率表")');
    await item.waitFor();
    assert.equal(await item.evaluate((e) => e === document.activeElement), true);
    await page.keyboard.press('Enter');
    const planner = page.locator('.planner');
    await planner.waitFor();
    // The focus is on the table's current cell: Return on it applies it.
    assert.equal(await planner.locator('td.current').count(), 1);
    assert.equal(await planner.locator('td.current').evaluate((e) => e === document.activeElement),
                 true);
  },

  // Typing into the baud box with the planner open: each key's refresh of
  // the tables leaves the focus in the box, so the text builds up key by
  // key, and the typed rate gets its row at the end of "波特率".
  async typing_with_the_planner_open_stays_in_the_box({ page }) {
    const baud = page.locator(kUart0Baud).locator('input');
    await baud.click({ button: 'right' });
    await page.locator('.context-menu .menu-item:has-text("波特率表")').click();
    const rows = page.locator('.planner .page >> nth=0').locator('tbody tr');
    await rows.first().waitFor();
    const listed = await rows.count();
    await baud.click();
    await baud.press('Control+A');
    // "2" completes to the list's 2400, "400" selected, which "5" replaces.
    const texts = ['2400', '25', '250', '2500', '25000', '250000'];
    for (const [k, key] of [...'250000'].entries()) {
      await page.keyboard.press(key);
      assert.equal(await baud.evaluate((e) => e === document.activeElement), true, `after "${key}"`);
      assert.equal(await baud.inputValue(), texts[k]);
      if (k === 0) {
        assert.equal(await rows.count(), listed);  // a listed rate has no row of its own
        continue;
      }
      assert.equal(await rows.count(), listed + 1);
      // Its cells without their marks.
      const cells = (await rows.last().locator('td').allTextContents()).map((t) => t.split(' ')[0]);
      assert.deepEqual(cells, rateRow(kStartCrystalHz, Number(texts[k])), texts[k]);
    }
  },

  // The link controls over the tables, as the Qt planner has them; a pick
  // reaches the window. 16 MHz, 115200 Bps at double speed: 2.124 % per end,
  // beyond the recommended error; to an FT232R the link works with a worst
  // margin of +1.903 % (tests/window/link_choice_test.cpp's golden link).
  async the_planner_link_controls_reach_the_window({ page }) {
    await pickItem(page, kCrystalBox, '16.0000');
    await pickItem(page, kUart0Baud, '115200');
    const doubleSpeed = '.group-box:has(> .group-caption:text-is("UART0")) .check-box:has-text("倍速U2X")';
    await page.locator(doubleSpeed).locator('input').check();
    const today = await page.locator(kUart0Baud).getAttribute('title');
    await page.locator(kUart0Baud).locator('input').click({ button: 'right' });
    await page.locator('.context-menu .menu-item:has-text("波特率表")').click();
    const planner = page.locator('.planner');
    await planner.waitFor();
    assert.deepEqual(await planner.locator('.link-caption').allTextContents(),
                     ['本端时钟', '误差', '对端', '误差', '波特率']);
    const control = (role, name) => planner.getByRole(role, { name, exact: true });
    const clock = control('combobox', '本端时钟源');
    const clockTolerance = control('textbox', '本端时钟误差');
    const other = control('combobox', '对端');
    const peerRate = control('textbox', '对端波特率(Bps)');
    const peerTolerance = control('textbox', '对端误差');
    const reset = control('button', '重置');
    assert.equal(await reset.getAttribute('aria-description'), '对端恢复为未知，按单端判断');
    assert.equal(await clock.locator('option').count(), 5);
    assert.equal(await other.locator('option').count(), 6);
    assert.equal(await other.evaluate((e) => e.selectedIndex), 0);
    assert.equal(await clockTolerance.isDisabled(), true);
    assert.equal(await clockTolerance.inputValue(), '100 ppm');
    assert.equal(await peerRate.isDisabled(), true);
    assert.equal(await peerTolerance.isDisabled(), true);
    assert.equal(await reset.isDisabled(), true);
    const note = planner.locator('.link-note');
    assert.equal(await note.isVisible(), false);
    // The box's rate at double speed, tinted per end and plain for a link that works.
    const errorCell = planner.locator('.page >> nth=0').locator('tbody tr:has(td:text-is("115200")) td >> nth=6');
    const tinted = () => errorCell.evaluate((e) => e.style.backgroundColor !== '');
    assert.equal(await tinted(), true);

    await other.selectOption({ label: 'FT232R' });
    assert.match(await page.locator(kUart0Baud).getAttribute('title'),
                 /结论：链路可用，最坏情况余量 \+1\.903%/);
    assert.equal(await note.isVisible(), true);
    assert.match(await note.textContent(), /对端：FT232R/);
    assert.match(await planner.locator('.page >> nth=0').locator('.note').textContent(), /按链路判断/);
    assert.equal(await tinted(), false);
    assert.equal(await reset.isDisabled(), false);

    // A tolerance of its own, key by key: the focus stays in the box.
    await clock.selectOption({ label: '自定误差' });
    assert.equal(await clockTolerance.isDisabled(), false);
    await clockTolerance.click();
    await clockTolerance.press('Control+A');
    await page.keyboard.type('3%');
    assert.equal(await clockTolerance.inputValue(), '3%');
    assert.match(await page.locator(kUart0Baud).getAttribute('title'), /本端时钟：误差 ±3% 的时钟/);

    await reset.click();
    assert.equal(await other.evaluate((e) => e.selectedIndex), 0);
    assert.equal(await clock.evaluate((e) => e.selectedIndex), 0);
    assert.equal(await page.locator(kUart0Baud).getAttribute('title'), today);
    assert.equal(await note.isVisible(), false);
    assert.equal(await reset.isDisabled(), true);
    assert.equal(await tinted(), true);
  },

  async the_avr_gcc_copy_reaches_the_clipboard({ page, context }) {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.locator(kPreview).click();
    const pane = page.locator(kPane);
    await pane.focus();
    await page.keyboard.press('Control+Shift+C');
    await page.waitForFunction(async (expected) => {
      try {
        return (await navigator.clipboard.readText()) === expected;
      } catch (e) {
        return false;
      }
    }, kExample1AvrGcc);
  },

  async a_comma_locale_writes_a_comma({ page }) {
    // The crystal box's items follow the browser's decimal symbol.
    assert.equal(await page.locator(kCrystalBox).locator('input').inputValue(), '7,3728');
    await page.locator(kPreview).click();
    assert.match(await page.locator(kPane).inputValue(), /误差率：0,000%/);
  },

  async the_site_link_opens_a_new_tab_without_opener({ page, context }) {
    // The maker's site stands in for the network, which a test has not.
    await context.route(kSiteAddress, (route) => route.fulfill({ body: 'site', contentType: 'text/plain' }));
    const link = page.locator('.label:text-is("Brisolde")');
    await link.hover();
    assert.equal(await link.evaluate((e) => getComputedStyle(e).color), 'rgb(0, 0, 255)');
    assert.equal(await link.evaluate((e) => getComputedStyle(e).cursor), 'pointer');
    const opened = context.waitForEvent('page');
    await link.click();
    const tab = await opened;
    await tab.waitForLoadState();
    assert.equal(tab.url(), kSiteAddress);
    assert.equal(await tab.evaluate(() => window.opener), null);
  },

  async the_buttons_look_as_designed({ page }) {
    const preview = page.locator(kPreview);
    const colour = () => preview.evaluate((e) => getComputedStyle(e).color);
    assert.equal(await preview.evaluate((e) => getComputedStyle(e).fontWeight), '700');
    await preview.hover();
    await page.mouse.down();
    assert.equal(await colour(), 'rgb(0, 0, 255)');
    await page.mouse.up();
    assert.equal(await colour(), 'rgb(0, 0, 0)');
    assert.equal(await page.locator('button.button:text-is("生成文件")').isDisabled(), true);
  },

  async the_site_folder_works_as_the_one_file({ page, server }) {
    assert.ok(server.served.includes('/index.wasm'));
    assert.equal(await page.title(), kFirstTitle);
    await pickItem(page, kMcuBox, 'ATMega128');
    await page.locator(kPreview).click();
    assert.equal(await page.locator(kPane).inputValue(), kAtMega128Pane);
  },
};

// The folder as a web server serves it, from a port of this machine.
function serveSite() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const served = [];
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    served.push(name);
    const file = path.join(siteFolder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(siteFolder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      server.served = served;
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

(async () => {
  const run = cases[caseName];
  assert.ok(run, `no case ${caseName}`);
  const server = caseName === 'the_site_folder_works_as_the_one_file' ? await serveSite() : null;
  const options = caseName === 'a_comma_locale_writes_a_comma' ? { context: { locale: 'de-DE' } } : {};
  const opened = await open(server ? server.url : onePage, options);
  try {
    await run({ ...opened, server });
    assert.deepEqual(opened.errors, [], 'the page threw');
  } finally {
    await opened.browser.close();
    if (server) server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
