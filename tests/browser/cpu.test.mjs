// What a page costs the machine against what the same program costs in its
// native window, both measured here in the same run over 10 s: the page's main
// thread (CDP task time) against the native program's process, and the page's
// renderer process (the main thread and the threads that composite its
// frames) against the program and the X server together. The aim is 2x, which
// the main thread meets (1.1-2.1x here) and the renderer does not (2.2-3.7x):
// each picture shown costs the renderer about 1 ms whatever its size
// (canvas_cost.mjs measures it without a program), as much as the window and
// its X server take a picture in all, and the browser compiles the program's
// hot code again in the background for its first 40 s (once that has ended,
// the renderer is at 2.0-2.3x). The bounds leave room for a busy machine; a
// page woken at every strip of a transfer fails them (fxshow's main thread at
// 3.2x).
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';

const seconds = 10;
// How long a running program's page runs before it is measured. The browser
// compiles the program's hot code again in the background for about its first
// 40 s; REGIONFX_CPU_SETTLE=45 measures the page once that has ended.
const settle = Number(process.env.REGIONFX_CPU_SETTLE || 5);
let toolkit;
let user;
let browser;
let x;

before(async () => {
  toolkit = await h.serve();
  user = await h.serve([path.join(h.userPagesDir, 'tool')]);
  browser = await h.launch();
  x = await h.startXServer();
});

after(async () => {
  await browser?.close();
  await toolkit?.close();
  await user?.close();
  await x?.close();
});

const percent = (shares) => Object.entries(shares)
  .filter(([k]) => k !== 'puts').map(([k, v]) => `${k} ${(v * 100).toFixed(2)} %`).join(', ');

// The page's shares once it has run settle seconds (past the start, when the
// browser also compiles the program's hot code).
// Also logs where the renderer's and the GPU process's time went, by thread,
// and how many pictures the page drew a second (its putImageData calls).
async function measure(url, settle) {
  const page = await h.openMeasuredPage(browser);
  await page.evaluateOnNewDocument(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    window.regionfxPuts = 0;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      ++window.regionfxPuts;
      return put.apply(this, args);
    };
  });
  await page.goto(url);
  await h.waitForRunning(page);
  await new Promise((resolve) => setTimeout(resolve, settle * 1000));
  const threads = {};
  const puts = await page.evaluate(() => window.regionfxPuts);
  const shares = await h.cpuShares(page, seconds, threads);
  shares.puts = (await page.evaluate(() => window.regionfxPuts) - puts) / seconds;
  const busy = Object.entries(threads).filter(([, v]) => v >= 0.0005).sort((a, b) => b[1] - a[1]);
  console.log(`  ${url}: ${shares.puts.toFixed(1)} pictures/s; threads ${percent(Object.fromEntries(busy))}`);
  await page.click('#break');
  assert.equal((await h.waitForExit(page)).code, 255);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
  return shares;
}

test('a running program costs the page at most a few times its window', async () => {
  const bounds = {main: 3, renderer: 5};
  for (const program of ['fxshow', 'winstack']) {
    // The page shows the canvas at scale 1 in its 1000 x 800 view.
    const native = await h.nativeWindowShares(x, program, ['--scale=1'], seconds);
    const page = await measure(toolkit.url + '?program=' + program, settle);
    const ratios = {main: page.main / native.program, renderer: page.renderer / (native.program + native.x)};
    console.log(`${program} at its default speed: window ${percent(native)}; page ${percent(page)}; ` +
                `page / window: main ${ratios.main.toFixed(2)}, renderer ${ratios.renderer.toFixed(2)}`);
    assert.ok(ratios.main < bounds.main, `${program}: main thread ${ratios.main.toFixed(2)} x the window`);
    assert.ok(ratios.renderer < bounds.renderer,
              `${program}: renderer ${ratios.renderer.toFixed(2)} x the window and its X server`);
  }
});

test('a classic program waiting in getch costs nothing', async () => {
  const shares = await measure(user.url, 1);
  console.log(`classic_probe in getch: ${percent(shares)}`);
  assert.ok(shares.main < 0.005, `main thread ${percent(shares)}`);
  // Its own renderer takes about 0.3 %, the housekeeping of any page; a page
  // woken once a frame would take several per cent.
  assert.ok(shares.renderer < 0.02, `renderer ${percent(shares)}`);
});
