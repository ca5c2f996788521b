// What a page costs the machine, measured as the issue asks: the share of a core
// its main thread's tasks take (CDP metrics) and the CPU of the renderer and GPU
// processes (the process list), over 10 s. The window's figures for the same
// programs, from bench/window_cpu.sh on this kind of machine at a load of about
// 10: fxshow 1.0 % (X server 0.2 %), winstack 2.3 % (X server 0.6 %) of a core;
// the page's here: fxshow main 1.6-1.9 %, renderer 3.3-3.5 %; winstack main
// 4.8-5.3 %, renderer 9.9-10.8 %. The bounds, about three times those, are loose
// enough for a busy 2-core machine and still below a page that presents or wakes
// the program more than once a frame.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';

let toolkit;
let user;
let browser;

before(async () => {
  toolkit = await h.serve();
  user = await h.serve([path.join(h.userPagesDir, 'tool')]);
  browser = await h.launch();
});

after(async () => {
  await browser?.close();
  await toolkit?.close();
  await user?.close();
});

const percent = (shares) =>
  Object.entries(shares).map(([k, v]) => `${k} ${(v * 100).toFixed(2)} %`).join(', ');

async function measure(url) {
  const page = await h.openMeasuredPage(browser);
  await page.goto(url);
  await h.waitForRunning(page);
  await new Promise((resolve) => setTimeout(resolve, 1000));  // past the start
  const shares = await h.cpuShares(page, 10);
  await page.click('#break');
  assert.equal((await h.waitForExit(page)).code, 255);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
  return shares;
}

test('running programs cost the page a few per cent of a core', async () => {
  const bounds = {fxshow: {main: 0.06, renderer: 0.12}, winstack: {main: 0.15, renderer: 0.3}};
  for (const [program, bound] of Object.entries(bounds)) {
    const shares = await measure(toolkit.url + '?program=' + program);
    console.log(`${program} at its default speed: ${percent(shares)}`);
    assert.ok(shares.main < bound.main, `${program}: main thread ${percent(shares)}`);
    assert.ok(shares.renderer < bound.renderer, `${program}: renderer ${percent(shares)}`);
  }
});

test('a classic program waiting in getch costs nothing', async () => {
  const shares = await measure(user.url);
  console.log(`classic_probe in getch: ${percent(shares)}`);
  assert.ok(shares.main < 0.005, `main thread ${percent(shares)}`);
  // Its own renderer takes about 0.3 %, the housekeeping of any page; a page
  // woken once a frame would take several per cent.
  assert.ok(shares.renderer < 0.02, `renderer ${percent(shares)}`);
});
