// What a page costs the machine, measured as the issue asks: the share of a core
// its main thread's tasks take (CDP metrics) and the CPU of the renderer and GPU
// processes (the process list), over 10 s. The window's figures for the same
// programs, from bench/window_cpu.sh on this kind of machine: fxshow 0.6 %,
// winstack 1.8 % of a core. The bounds are loose enough for a busy machine and
// still far below a page that draws or wakes without need.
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
  const page = await h.openPage(browser);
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
  for (const program of ['fxshow', 'winstack']) {
    const shares = await measure(toolkit.url + '?program=' + program);
    console.log(`${program} at its default speed: ${percent(shares)}`);
    assert.ok(shares.main < 0.15, `${program}: main thread ${percent(shares)}`);
    assert.ok(shares.renderer < 0.3, `${program}: renderer ${percent(shares)}`);
  }
});

test('a classic program waiting in getch costs nothing', async () => {
  const shares = await measure(user.url);
  console.log(`classic_probe in getch: ${percent(shares)}`);
  assert.ok(shares.main < 0.005, `main thread ${percent(shares)}`);
  // The renderer's own housekeeping (and the measuring) stays; a page woken
  // once a frame would take several per cent.
  assert.ok(shares.renderer < 0.05, `renderer ${percent(shares)}`);
});
