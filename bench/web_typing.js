// Keystrokes in UART0's baud box, the page against the desktop: types the
// rates of bench/planner_typing.cpp ("2", "25", ... "250000") a key at a
// time (Ctrl+A, untimed, before each round's "2"), ROUNDS rounds after an
// untimed first one, into the page (usartcfg.html in Chromium, headless,
// Playwright's page.keyboard: real key input through the browser) and into
// the Qt program (bench/qt_typing: QTest's key events), in four modes:
//   bare      a page of one text box, and a Qt window of one line edit:
//             each side's own floor;
//   closed    the window, the planner closed;
//   open      the planner open, on its first page;
//   crystals  the planner open, on its "晶振" page.
// "2" completes to the list's "2400" on both sides, then "5" makes "25":
// the planner's tables change their shape on those two keys, and change
// cells in place on the other four. Per mode it prints the median, the
// quartiles and the extremes of a key's time, in microseconds:
//   handled  from the key's event to the end of its handling;
//   frame    from the key's event to the end of the next frame's work.
// On the page the clock is performance.now() (0.1 ms steps in a page from
// disk). The start is the keydown's timeStamp, its creation in the browser
// before its trip to the page; "in page" rows start instead at the first
// listener to see it (capture, on the window). A message posted from that
// listener, and the next requestAnimationFrame asked for there, both wait
// for the end of the key's task (keydown, the edit's insertion, input and
// the page's handlers): "handled" is the first of the two. "frame" is a
// message posted from the animation frame: it runs once that frame's style,
// layout, paint and commit are done on the page's thread (the raster runs
// on other threads, not timed). Chromium runs with its frame-rate limit
// off, so the next frame starts as soon as it is asked for, not at a 60 Hz
// tick. On Qt the clock starts before QTest's key press: "handled" is its
// return, "frame" the end of the events it posted and the repaint they ask
// for (Qt's offscreen platform, into the window's image, or xcb on an Xvfb).
// Usually run through bench/web_typing.sh, which pins both to cores:
//   node bench/web_typing.js PLAYWRIGHT_CORE CHROMIUM PAGE QT_TYPING [ROUNDS]
//        [--modes bare,closed,open,crystals] [--raw FILE] [--trace FILE]
// --raw FILE writes every key's times as JSON; --trace FILE writes
// Chromium's performance trace (with a sampled JavaScript profile) of the
// page's timed keys in each mode as FILE-MODE.json, for Perfetto or
// chrome://tracing; tracing slows the page. The profile names the
// WebAssembly's functions when the page is linked with --profiling-funcs
// (e.g. into build-web-prof: cmake --preset web -B build-web-prof
// "-DCMAKE_EXE_LINKER_FLAGS=-fexceptions -sALLOW_MEMORY_GROWTH=1
// -L$PWD/build-web/deps/prefix/lib --profiling-funcs").
'use strict';
const path = require('node:path');
const os = require('node:os');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');

const args = process.argv.slice(2);
const traceAt = args.indexOf('--trace');
const traceFile = traceAt >= 0 ? path.resolve(args.splice(traceAt, 2)[1]) : null;
const rawAt = args.indexOf('--raw');
const rawFile = rawAt >= 0 ? path.resolve(args.splice(rawAt, 2)[1]) : null;
const modesAt = args.indexOf('--modes');
const modesArg = modesAt >= 0 ? args.splice(modesAt, 2)[1].split(',') : null;
const [playwrightArg, chromium, pageArg, qtTyping, roundsArg] = args;
if (!qtTyping) {
  console.error('usage: node web_typing.js PLAYWRIGHT_CORE CHROMIUM PAGE QT_TYPING [ROUNDS] ' +
                '[--modes LIST] [--raw FILE] [--trace FILE]');
  process.exit(2);
}
const rounds = Number(roundsArg ?? 20);
const { chromium: browserType } = require(path.resolve(playwrightArg));
const pageUrl = pathToFileURL(path.resolve(pageArg)).href;

const kKeys = ['2', '5', '0', '0', '0', '0'];
// The box after each key: "2" completes to the list's "2400", "400"
// selected, which "5" replaces.
const kTexts = ['2400', '25', '250', '2500', '25000', '250000'];
// "bare": a page with one text box and a window with one line edit, the
// browser's and Qt's own cost of a keystroke.
const kModes = modesArg ?? ['bare', 'closed', 'open', 'crystals'];
const textsOf = (mode) => mode === 'bare' ? kKeys.map((_, k) => kKeys.slice(0, k + 1).join('')) : kTexts;
const kUart0Baud = '.group-box:has(> .group-caption:text-is("UART0")) .combo-box >> nth=0';

// Installed in the page: times the next keydown to its handling and the
// next frame; window.__keyTimes resolves with the times.
function armInPage() {
  const afterTask = new MessageChannel();
  const afterFrame = new MessageChannel();
  window.__keyTimes = new Promise((resolve) => {
    addEventListener('keydown', (event) => {
      const times = { event: event.timeStamp, listener: performance.now() };
      let pending = 2;
      const done = () => --pending || resolve(times);
      afterTask.port1.onmessage = () => {
        times.task = performance.now();
        done();
      };
      afterFrame.port1.onmessage = () => {
        times.frame = performance.now();
        done();
      };
      afterTask.port2.postMessage(null);
      requestAnimationFrame(() => {
        times.raf = performance.now();
        afterFrame.port2.postMessage(null);
      });
    }, { capture: true, once: true });
  });
}

async function pageMode(browser, mode, trace) {
  const context = await browser.newContext({ locale: 'zh-CN' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  let edit;
  if (mode === 'bare') {
    await page.setContent('<!DOCTYPE html><input>');
    edit = page.locator('input');
  } else {
    await page.goto(pageUrl);
    await page.locator('.frame:not(.planner):not([hidden])').waitFor();
    edit = page.locator(kUart0Baud).locator('input');
  }
  if (mode === 'open' || mode === 'crystals') {
    await edit.click({ button: 'right' });
    await page.locator('.context-menu .menu-item:has-text("波特率表")').click();
    await page.locator('.planner').waitFor();
    if (mode === 'crystals') {
      await page.locator('.planner .tab:text-is("晶振")').click();
      await page.locator('.planner .tab[aria-selected="true"]:text-is("晶振")').waitFor();
    }
  }
  await edit.focus();
  const samples = [];
  for (let round = 0; round <= rounds; ++round) {
    if (trace && round === 1) await browser.startTracing(page, { path: trace, screenshots: false });
    await page.keyboard.press('Control+A');
    for (let k = 0; k < kKeys.length; ++k) {
      await page.evaluate(armInPage);
      await page.keyboard.press(kKeys[k]);
      const t = await page.evaluate(() => window.__keyTimes);
      const text = await edit.inputValue();
      if (text !== textsOf(mode)[k]) throw new Error(`the page's box shows "${text}", not "${textsOf(mode)[k]}"`);
      if (round > 0) samples.push(t);
    }
  }
  if (trace) await browser.stopTracing();
  if (errors.length) throw new Error(`the page failed: ${errors.join('; ')}`);
  await context.close();
  // The key's task ends before the next task and before the next frame,
  // whichever runs first.
  for (const t of samples) t.handled = Math.min(t.task, t.raf);
  const us = (from, to) => samples.map((t) => (t[to] - t[from]) * 1000);
  return {
    handled: us('event', 'handled'),
    frame: us('event', 'frame'),
    'handled in page': us('listener', 'handled'),
    'frame in page': us('listener', 'frame'),
  };
}

function qtMode(mode) {
  const out = execFileSync(qtTyping, [mode, String(rounds)], {
    env: { ...process.env, QT_QPA_PLATFORM: process.env.QT_QPA_PLATFORM ?? 'offscreen' },
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],  // Qt's notes about the offscreen platform stay out
  });
  const rows = out.trim().split('\n').map((line) => line.split(' '));
  const texts = textsOf(mode);
  rows.forEach(([text], i) => {
    if (text !== texts[i % texts.length])
      throw new Error(`qt_typing's box shows "${text}", not "${texts[i % texts.length]}"`);
  });
  return { handled: rows.map((r) => Number(r[1])), frame: rows.map((r) => Number(r[2])) };
}

function quantile(sorted, q) {
  const at = (sorted.length - 1) * q;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.ceil(at)] - sorted[low]) * (at - low);
}

// Microseconds: median, then the quartiles and the extremes.
function summary(values) {
  const s = [...values].sort((a, b) => a - b);
  const f = (v) => v.toFixed(0).padStart(6);
  return `${f(quantile(s, 0.5))}  [${f(quantile(s, 0.25))} ${f(quantile(s, 0.75))}]` +
         `  (${f(s[0])} .. ${f(s[s.length - 1])})  n=${s.length}`;
}

async function main() {
  const launchArgs = ['--disable-gpu', '--disable-frame-rate-limit', '--disable-gpu-vsync'];
  if (os.userInfo().uid === 0) launchArgs.push('--no-sandbox');  // Chromium's sandbox refuses root
  const browser = await browserType.launch({ executablePath: chromium, args: launchArgs });
  console.log(`${browser.version()}; Qt on ${process.env.QT_QPA_PLATFORM ?? 'offscreen'}; ` +
              `${rounds} rounds of ${kKeys.length} keys; microseconds: ` +
              'median [quartiles] (min .. max)');
  const medians = {};
  const raw = {};
  try {
    for (const mode of kModes) {
      const web = await pageMode(browser, mode, traceFile && `${traceFile}-${mode}.json`);
      const qt = qtMode(mode);
      raw[mode] = { page: web, qt };
      console.log(`${mode}`);
      for (const [name, values] of Object.entries(web))
        console.log(`  page ${name.padEnd(16)} ${summary(values)}`);
      for (const [name, values] of Object.entries(qt))
        console.log(`  qt   ${name.padEnd(16)} ${summary(values)}`);
      const median = (v) => quantile([...v].sort((a, b) => a - b), 0.5);
      // The frame's median key by key: in the window's modes the first two
      // keys change the planner's tables' shape.
      const byKey = (v) => kKeys.map((_, k) => median(v.filter((_, i) => i % kKeys.length === k)))
        .map((m) => m.toFixed(0).padStart(6)).join('');
      console.log(`  page frame by key     ${byKey(web.frame)}  (${kKeys.join(' ')})`);
      console.log(`  qt   frame by key     ${byKey(qt.frame)}`);
      medians[mode] = median(web.frame) / median(qt.frame);
    }
  } finally {
    await browser.close();
  }
  for (const mode of kModes)
    console.log(`${mode.padEnd(9)} page/qt, key to frame: ${medians[mode].toFixed(2)}`);
  if (rawFile) require('node:fs').writeFileSync(rawFile, JSON.stringify(raw));
  if (traceFile) console.log(`traces: ${traceFile}-{${kModes}}.json`);
}

main().catch((e) => {
  console.error(e.stack ?? String(e));
  process.exit(1);
});
