// The page's two layouts beside the Linux program's (the Qt build on X11,
// under openbox on an X server of the test's own): the same user steps on
// both, then the client areas compared pixel by pixel. Both must have the
// design's outer width and height, their framed controls' edges within a
// pixel of each other, and no more than a bounded share of differing pixels
// (the toolkits draw text, arrows, bars and group boxes each their own way).
// The pictures go into the build folder:
// tests/platform/web/look/<layout>-{linux,page,difference}.png.
//   node look_test.js <playwright-core folder> <chromium> <build folder> <Linux build folder>
'use strict';
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const [playwrightArg, chromium, buildArg, linuxArg] = process.argv.slice(2);

// Two pixels differ when the root mean square of their channels' differences
// is more than this share of full scale: ImageMagick's -fuzz 10% -metric AE.
const kFuzz = 0.1;
// The most pixels that may differ, in each layout: measured 13.7 % and
// 13.1 % (Debian 12's Chromium 156 and Qt 6.4.2), nearly all of it the
// glyphs, which move a point or so between font and renderer versions.
const kBound = { 'one-usart': 0.16, 'two-usart': 0.16 };
const kClientHeight = 421;
// How much darker than the face and the field beside it a frame's line is
// at the least, in luma: the faintest of both pictures' is 31.
const kLineContrast = 20;
const kPatience = 60000;

// The Linux program and the X session come from the native build.
const linuxBuild = linuxArg ? path.resolve(linuxArg) : '';
const linuxProgram = path.join(linuxBuild, 'platform/qt/usartcfg');
const xSession = path.join(linuxBuild, 'tests/e2e/session/x-session');

function run(program, args, input) {
  const r = spawnSync(program, args, { input, maxBuffer: 1 << 28, timeout: kPatience });
  if (r.error) throw new Error(`${program} ${args.join(' ')}: ${r.error.message}`);
  if (r.status !== 0) {
    throw new Error(`${program} ${args.join(' ')}: exit status ${r.status}: ${r.stderr}`);
  }
  return r.stdout;
}

// Polls until condition gives a truthy value, and gives that.
async function waitFor(condition, what) {
  const deadline = Date.now() + kPatience;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`never came: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Pictures as 8-bit RGB, through ImageMagick's binary PPM, which says its
// size.
function fromPpm(ppm) {
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString('latin1'));
  assert.ok(header, 'not an 8-bit binary PPM');
  const [width, height] = [Number(header[1]), Number(header[2])];
  return { width, height, data: ppm.subarray(header[0].length, header[0].length + width * height * 3) };
}
function decodePng(png) {
  return fromPpm(run('convert', ['png:-', '-alpha', 'off', '-depth', '8', 'ppm:-'], png));
}
function writePng(file, picture) {
  run('convert', ['-size', `${picture.width}x${picture.height}`, '-depth', '8', 'rgb:-', file],
      picture.data);
}
function crop(picture, width, height) {
  const data = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    picture.data.copy(data, y * width * 3, y * picture.width * 3, (y * picture.width + width) * 3);
  }
  return { width, height, data };
}
function luma(picture, x, y) {
  const i = (y * picture.width + x) * 3;
  const d = picture.data;
  return 0.299 * d[i] + 0.587 * d[i + 1] + 0.114 * d[i + 2];
}
function differs(a, b, i) {
  let sum = 0;
  for (let c = 0; c < 3; ++c) sum += (a.data[i + c] - b.data[i + c]) ** 2;
  return Math.sqrt(sum / 3) > kFuzz * 255;
}
// Dark pixels (text, a tick) inside a rectangle.
function darkPixels(picture, r) {
  let n = 0;
  for (let y = Math.max(r.y, 0); y < Math.min(r.y + r.height, picture.height); ++y) {
    for (let x = Math.max(r.x, 0); x < Math.min(r.x + r.width, picture.width); ++x) {
      if (luma(picture, x, y) < 96) ++n;
    }
  }
  return n;
}
function sameIn(a, b, r) {
  for (let y = r.y; y < r.y + r.height; ++y) {
    for (let x = r.x; x < r.x + r.width; ++x) {
      const i = (y * a.width + x) * 3;
      if (a.data.compare(b.data, i, i + 3, i, i + 3) !== 0) return false;
    }
  }
  return true;
}
function inner(r, by) {
  return { x: r.x + by, y: r.y + by, width: r.width - 2 * by, height: r.height - 2 * by };
}

// Where a control's frame line is: of the lines within 3 pixels of the
// given one, over the middle half of the control's side, the one that is
// darkest and most even (a frame's line is; text is not), and how much
// darker it is than the lines 2 pixels either side; null when none stands
// out. Columns for the left and right sides, rows for the top and bottom.
function edgeAt(picture, r, side) {
  const vertical = side === 'left' || side === 'right';
  const wanted = { left: r.x, right: r.x + r.width - 1, top: r.y, bottom: r.y + r.height - 1 }[side];
  const [from, to] = vertical ? [r.y + r.height / 4, r.y + (3 * r.height) / 4]
                              : [r.x + r.width / 4, r.x + (3 * r.width) / 4];
  const line = (at) => {
    const values = [];
    for (let along = Math.round(from); along < Math.round(to); ++along) {
      values.push(vertical ? luma(picture, at, along) : luma(picture, along, at));
    }
    const mean = values.reduce((x, y) => x + y) / values.length;
    const spread = Math.sqrt(values.reduce((x, y) => x + (y - mean) ** 2, 0) / values.length);
    return { mean, score: mean + 2 * spread };
  };
  let best = wanted;
  for (let at = wanted - 3; at <= wanted + 3; ++at) {
    if (line(at).score < line(best).score) best = at;
  }
  const contrast = Math.min(line(best - 2).mean, line(best + 2).mean) - line(best).mean;
  return contrast >= kLineContrast ? best : null;
}

// The Linux program on this X session.
class Linux {
  async start() {
    // Qt's own Fusion style, as on a bare X session, whatever desktop the
    // test was started from.
    const env = { ...process.env, LC_ALL: 'C.UTF-8', QT_QPA_PLATFORM: 'xcb' };
    for (const name of ['QT_QPA_PLATFORMTHEME', 'QT_STYLE_OVERRIDE', 'XDG_CURRENT_DESKTOP',
                        'DESKTOP_SESSION']) delete env[name];
    this.child = spawn(linuxProgram, [], {
      env,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    this.errors = '';
    this.child.stderr.on('data', (d) => { this.errors += d; });
    this.exited = null;
    this.child.on('exit', (code, signal) => { this.exited = signal || code; });
    this.window = await waitFor(() => {
      if (this.exited !== null) throw new Error(`${linuxProgram} ended (${this.exited}): ${this.errors}`);
      const r = spawnSync('xdotool', ['search', '--onlyvisible', '--pid', String(this.child.pid)]);
      return r.status === 0 && r.stdout.toString().split('\n')[0].trim();
    }, 'the Linux window');
  }
  stop() {
    if (this.child && this.exited === null) this.child.kill();
  }
  geometry() {
    const info = run('xwininfo', ['-id', this.window]).toString();
    const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(info)[1]);
    const extents = /= (\d+), (\d+), (\d+), (\d+)/.exec(
        run('xprop', ['-id', this.window, '_NET_FRAME_EXTENTS']).toString());
    return {
      x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'),
      width: field('Width'), height: field('Height'),
      outerWidth: field('Width') + (extents ? Number(extents[1]) + Number(extents[2]) : 0),
    };
  }
  picture() {
    return fromPpm(run('import', ['-window', this.window, '-depth', '8', 'ppm:-']));
  }
  async click(point) {
    const g = this.geometry();
    run('xdotool', ['mousemove', String(g.x + point.x), String(g.y + point.y), 'click', '1']);
    await waitFor(() => spawnSync('xdotool', ['getwindowfocus']).stdout.toString().trim() === this.window,
                  'the Linux window focused');
  }
  keys(keys) {
    for (const key of keys) run('xdotool', ['key', '--clearmodifiers', key]);
  }
  type(text) {
    run('xdotool', ['type', '--delay', '60', text]);
  }
  // Away from the window, over the desktop.
  movePointerAway() {
    run('xdotool', ['mousemove', '0', '0']);
  }
}

// The page in Chromium, opened from disk.
class Page {
  async start() {
    const { chromium: browserType } = require(path.resolve(playwrightArg));
    const args = ['--disable-gpu'];
    if (os.userInfo().uid === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
    this.browser = await browserType.launch({ executablePath: chromium, args });
    const context = await this.browser.newContext({
      locale: 'zh-CN', viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1,
    });
    this.page = await context.newPage();
    this.errors = [];
    this.page.on('pageerror', (e) => this.errors.push(e.message));
    await this.page.goto(pathToFileURL(path.join(path.resolve(buildArg), 'usartcfg.html')).href);
    await this.page.locator('.frame:not(.planner):not([hidden])').waitFor();
  }
  async stop() {
    if (this.browser) await this.browser.close();
  }
  async client() {
    return this.page.locator('.frame:not(.planner) .client').boundingBox();
  }
  async outerWidth() {
    return this.page.locator('.frame:not(.planner)').evaluate((e) => e.getBoundingClientRect().width);
  }
  // The controls that draw a frame, and the check boxes' ticks, in client
  // coordinates.
  async controls() {
    return this.page.locator('.frame:not(.planner) .client').evaluate((client) => {
      const origin = client.getBoundingClientRect();
      const at = (e) => {
        const r = e.getBoundingClientRect();
        return { x: r.left - origin.left, y: r.top - origin.top, width: r.width, height: r.height };
      };
      const caption = (e) => {
        const group = e.closest('.group-box');
        return group ? group.querySelector(':scope > .group-caption').textContent : '';
      };
      // Those the client shows whole, named by their group box and place.
      const shown = (e) => {
        const r = at(e);
        return e.offsetParent && r.x >= 0 && r.y >= 0 && r.x + r.width <= origin.width &&
               r.y + r.height <= origin.height;
      };
      const named = (selector, kind) => [...client.querySelectorAll(selector)].filter(shown)
          .map((e) => {
            const group = e.closest('.group-box');
            const n = group ? [...group.querySelectorAll(selector)].indexOf(e) : 0;
            return { name: `${caption(e)} ${kind(e)} ${n}`.trim(), element: e, rect: at(e) };
          });
      const framed = [
        ...named('.combo-box', () => 'combo'),
        ...named('input.labeled-edit', () => 'edit'),
        ...named('textarea.memo', () => 'pane'),
        ...named('button.button', (e) => e.textContent),
      ].map(({ name, rect }) => ({ name, rect }));
      const ticks = named('.check-box', (e) => e.textContent).map(({ name, element }) => {
        const box = element.querySelector('input');
        return { name: name.replace(/ \d+$/, ''), rect: at(box), checked: box.checked };
      });
      return { framed, ticks };
    });
  }
  async picture() {
    const c = await this.client();
    return decodePng(await this.page.screenshot({ clip: c }));
  }
  async click(point) {
    const c = await this.client();
    await this.page.mouse.click(c.x + point.x, c.y + point.y);
  }
  async keys(keys) {
    for (const key of keys) await this.page.keyboard.press(key === 'ctrl+a' ? 'Control+A' : key);
  }
  async type(text) {
    await this.page.keyboard.type(text);
  }
  async movePointerAway() {
    await this.page.mouse.move(0, 0);
  }
}

const middle = (r) => ({ x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) });
const rounded = (r) => ({
  x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height),
});
const find = (list, name) => {
  const found = list.find((c) => c.name === name);
  assert.ok(found, `no control "${name}" on the page: ${list.map((c) => c.name).join(', ')}`);
  return rounded(found.rect);
};

// Each layout as a user reaches it, from the one before.
const kLayouts = [
  { name: 'one-usart', width: 457, ticks: [] },
  { name: 'two-usart', width: 673, mcu: 'ATMega128',
    ticks: ['UART0 Enable RX', 'UART0 EnableTX', 'UART1 Enable RX', 'UART1 EnableTX'] },
];

async function reach(layout, linux, page) {
  let controls = await page.controls();
  const mcu = find(controls.framed, '处理器信息 combo 0');
  if (layout.mcu) {
    // Typed over the MCU box, as a user picks it by name.
    const text = { x: mcu.x + 20, y: middle(mcu).y };
    await linux.click(text);
    linux.keys(['ctrl+a']);
    linux.type(layout.mcu);
    await page.click(text);
    await page.keys(['ctrl+a']);
    await page.type(layout.mcu);
    await waitFor(async () => (await page.outerWidth()) === layout.width, `the page at ${layout.width}`);
    controls = await page.controls();
    const baud1 = find(controls.framed, 'UART1 combo 0');
    await waitFor(() => linux.geometry().outerWidth === layout.width &&
                        darkPixels(linux.picture(), inner(baud1, 3)) > 0,
                  `the Linux window at ${layout.width}, drawn`);
  }
  for (const name of layout.ticks) {
    const tick = find(controls.ticks, name);
    await linux.click(middle(tick));
    await page.click(middle(tick));
    await waitFor(() => darkPixels(linux.picture(), inner(tick, 3)) > 0, `the Linux tick of ${name}`);
    await waitFor(async () => (await page.controls()).ticks.find((c) => c.name === name).checked,
                  `the page's tick of ${name}`);
  }
  // 代码预览, then the pointer away: the button as it was before it was pressed.
  const button = find(controls.framed, '代码预览 0');
  const pane = inner(find(controls.framed, 'pane 0'), 20);
  const before = linux.picture();
  const paneBefore = await page.page.locator('textarea.memo').inputValue();
  await linux.click(middle(button));
  await page.click(middle(button));
  await waitFor(() => !sameIn(linux.picture(), before, pane), 'the Linux pane written');
  await waitFor(async () => (await page.page.locator('textarea.memo').inputValue()) !== paneBefore,
                'the page\'s pane written');
  linux.movePointerAway();
  await page.movePointerAway();
  await waitFor(() => sameIn(linux.picture(), before, button), 'the Linux button released');
  await waitFor(() => page.page.locator('button.button:text-is("代码预览")')
                    .evaluate((e) => !e.matches(':hover')), 'the page\'s button released');
  return controls;
}

function compare(layout, linuxPicture, pagePicture, controls, folder) {
  // The outer widths are the same: the page's drawn frame has no side
  // borders, openbox's has one pixel each side. The Linux client area is
  // what both show.
  const width = Math.min(linuxPicture.width, pagePicture.width);
  const height = Math.min(linuxPicture.height, pagePicture.height);
  const linux = crop(linuxPicture, width, height);
  const page = crop(pagePicture, width, height);
  const difference = { width, height, data: Buffer.alloc(width * height * 3) };
  let differing = 0;
  for (let i = 0; i < width * height * 3; i += 3) {
    if (differs(linux, page, i)) {
      ++differing;
      difference.data.set([255, 0, 0], i);
    } else {
      // The Linux picture, faded.
      for (let c = 0; c < 3; ++c) difference.data[i + c] = 255 - (255 - linux.data[i + c]) / 4;
    }
  }
  writePng(path.join(folder, `${layout.name}-linux.png`), linux);
  writePng(path.join(folder, `${layout.name}-page.png`), page);
  writePng(path.join(folder, `${layout.name}-difference.png`), difference);

  const offsets = [];
  for (const control of controls.framed) {
    const r = rounded(control.rect);
    for (const side of ['left', 'right', 'top', 'bottom']) {
      const [there, here] = [edgeAt(linux, r, side), edgeAt(page, r, side)];
      assert.ok(there !== null && here !== null,
                `${layout.name}: no ${side} frame line of ${control.name} near ${JSON.stringify(r)} ` +
                `on ${there === null ? 'Linux' : 'the page'}`);
      offsets.push({ control: control.name, side, offset: there - here });
    }
  }
  const worst = offsets.reduce((a, b) => (Math.abs(b.offset) > Math.abs(a.offset) ? b : a));
  const share = differing / (width * height);
  console.log(`${layout.name}: ${width}x${height} compared, ${differing} of ${width * height} ` +
              `pixels differ (${(100 * share).toFixed(1)} %, at most ${100 * kBound[layout.name]} %); ` +
              `${offsets.length} edges of ${controls.framed.length} framed controls, the farthest ` +
              `apart ${Math.abs(worst.offset)} px (${worst.control}, ${worst.side})`);
  const apart = offsets.filter((o) => Math.abs(o.offset) > 1);
  assert.deepEqual(apart, [], `${layout.name}: control edges more than a pixel apart`);
  assert.ok(share <= kBound[layout.name],
            `${layout.name}: ${(100 * share).toFixed(1)} % of the pixels differ`);
}

async function main() {
  assert.ok(linuxBuild, 'no Linux build given (USART_LINUX_BUILD; the web preset names build-run/)');
  for (const [what, file] of [['the Linux program', linuxProgram], ['x-session', xSession]]) {
    assert.ok(fs.existsSync(file),
              `${what} is not built: no ${file} (scripts/web-test builds it into build-run/)`);
  }
  if (!process.env.USART_LOOK_DISPLAY) {
    // Once more, on an X session of its own.
    const r = spawnSync(xSession, ['--screen', '1280x1024x24', process.execPath, ...process.argv.slice(1)],
                        { stdio: 'inherit', env: { ...process.env, USART_LOOK_DISPLAY: '1' } });
    process.exitCode = r.status === null ? 1 : r.status;
    return;
  }
  const folder = path.join(path.resolve(buildArg), 'tests/platform/web/look');
  fs.mkdirSync(folder, { recursive: true });
  const linux = new Linux();
  const page = new Page();
  try {
    await linux.start();
    await page.start();
    // The first paint, with the MCU box's text.
    const first = await page.controls();
    const mcu = find(first.framed, '处理器信息 combo 0');
    await waitFor(() => linux.geometry().outerWidth === kLayouts[0].width &&
                        darkPixels(linux.picture(), inner(mcu, 3)) > 0,
                  'the Linux window framed and drawn');
    for (const layout of kLayouts) {
      const controls = await reach(layout, linux, page);
      const g = linux.geometry();
      const c = await page.client();
      // The outer widths and the heights; the page's drawn frame has no side
      // borders, so its client area is 2 pixels wider than openbox's.
      assert.deepEqual([g.outerWidth, g.height], [layout.width, kClientHeight],
                       `${layout.name}: the Linux window`);
      assert.deepEqual([await page.outerWidth(), c.height], [layout.width, kClientHeight],
                       `${layout.name}: the page`);
      const [linuxPicture, pagePicture] = [linux.picture(), await page.picture()];
      assert.deepEqual([linuxPicture.width, linuxPicture.height], [g.width, g.height],
                       `${layout.name}: the Linux picture is not of the client area`);
      assert.deepEqual([pagePicture.width, pagePicture.height], [c.width, c.height],
                       `${layout.name}: the page's picture is not of the client area`);
      compare(layout, linuxPicture, pagePicture, controls, folder);
    }
    assert.deepEqual(page.errors, [], 'the page threw');
  } finally {
    linux.stop();
    await page.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 1;
});
