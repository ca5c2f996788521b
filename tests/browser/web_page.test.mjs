// The programs in their web page, in headless chromium: they load cleanly, keys
// and the Break button end them with the codes of the native programs, the canvas
// shows exactly what the native headless screenshot shows, the swap files outlive
// a reload, and the tab is idle while a program waits.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';

let server;
let browser;

before(async () => {
  server = await h.serve();
  browser = await h.launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const open = async (query) => {
  const page = await h.openPage(browser);
  await page.goto(server.url + query);
  return page;
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function assertCanvasIs(page, expected, what) {
  const diff = h.firstDifference(await h.canvasRgb(page), expected);
  assert.equal(diff, null, `${what}: the canvas differs from the native screenshot`);
}

test('fxshow: a typed key ends it after the cycle; a reload finds its files', async () => {
  const page = await open('?program=fxshow&speed=max');
  await h.waitForRunning(page);
  await sleep(500);
  await page.keyboard.press('Escape');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.equal(end.output, '');
  const names = [0, 1, 2, 3, 4, 5, 6, 7].map((i) => `QAV0000${i}.IMG`);
  for (const n of names) assert.match(end.files, new RegExp(n.replace('.', '\\.') + ' \\(\\d+ bytes\\)'));
  // The cleared screen fxshow ends with, as the native program ends with it.
  await assertCanvasIs(page, h.nativeScreenshot('fxshow', ['--speed=max', '--keys=\\e']), 'end');

  await page.reload();
  await h.waitForRunning(page);
  const found = await page.evaluate(() => document.body.dataset.found);
  assert.deepEqual(found.split(' '), names, 'the files of the last run');
  await page.click('#break');
  const broken = await h.waitForExit(page);
  assert.equal(broken.code, 255);
  assert.equal(broken.output, '^C\n');
  // Another program keeps its files apart.
  await page.goto(server.url + '?program=recall_demo&speed=max');
  assert.equal((await h.waitForExit(page)).code, 0);
  assert.equal(await page.evaluate(() => document.body.dataset.found), '');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('fxshow: a directory in the way of a swap file gives the OOPS! picture', async () => {
  const page = await open('?program=fxshow&speed=max&keys=\\c');
  assert.equal((await h.waitForExit(page)).code, 255);
  await page.click('#clear');
  await page.waitForFunction(() => document.getElementById('files').textContent === 'none');
  await page.evaluate(() => new Promise((resolve, reject) => {
    FS.mkdir('QAV00000.IMG');  // in the program's directory
    FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
  }));
  await page.reload();
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.equal(end.files, 'QAV00000.IMG/');
  await assertCanvasIs(page, h.nativeScreenshot('fxshow', [], ['QAV00000.IMG']), 'OOPS!');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('fxshow: the tab is idle while the program pauses', async () => {
  const page = await open('?program=fxshow');
  // Every present of a frame, stamped, to find the one-second pause after a recall.
  await page.evaluate(() => {
    window.lastPresent = performance.now();
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      window.lastPresent = performance.now();
      return put.apply(this, args);
    };
  });
  await h.waitForRunning(page);
  let figure = null;
  for (let attempt = 0; attempt < 20 && figure === null; ++attempt) {
    await page.waitForFunction(() => performance.now() - window.lastPresent > 150,
                               {polling: 50, timeout: 20000});
    const before = await page.metrics();
    const stamp = await page.evaluate(() => window.lastPresent);
    await sleep(600);
    const after = await page.metrics();
    if (await page.evaluate(() => window.lastPresent) !== stamp) continue;  // not a pause
    figure = (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp);
  }
  assert.notEqual(figure, null, 'no pause found');
  console.log(`fxshow pausing: the tab's main thread busy ${(figure * 100).toFixed(2)} % of the time`);
  assert.ok(figure < 0.05, `${(figure * 100).toFixed(2)} % of a core`);
  await page.click('#break');
  assert.equal((await h.waitForExit(page)).code, 255);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('winstack: Esc typed in the first screen ends it once its boxes have closed', async () => {
  // Paced slower than usual, so that the key surely comes within the first screen.
  const page = await open('?program=winstack&speed=65536');
  await h.waitForRunning(page);
  await page.keyboard.press('Escape');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  await assertCanvasIs(page, h.nativeScreenshot('winstack', ['--keys=\\e']), 'after screen 0');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('winstack: at scale 2, crisp; the Break button ends it with 255 and ^C', async () => {
  const page = await open('?program=winstack&speed=max&scale=2');
  await h.waitForRunning(page);
  const size = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('canvas'));
    return [style.width, style.height, style.imageRendering];
  });
  assert.deepEqual(size, ['1280px', '960px', 'pixelated']);
  await sleep(300);
  await page.click('#break');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 255);
  assert.equal(end.output, '^C\n');
  assert.match(end.status, /exit code 255/);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('recall_demo runs to its end and leaves the native picture', async () => {
  const page = await open('?program=recall_demo&speed=max');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.equal(end.files, 'none', 'the recall erased its swap file');
  await assertCanvasIs(page, h.nativeScreenshot('recall_demo', ['--speed=max']), 'end');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('keys from the page reach the program as in the window; the speaker sounds', async () => {
  const page = await h.openPage(browser);
  await page.evaluateOnNewDocument(() => {
    window.tones = [];
    const set = AudioParam.prototype.setValueAtTime;
    AudioParam.prototype.setValueAtTime = function(v, t) {
      window.tones.push(v);
      return set.call(this, v, t);
    };
    const target = AudioParam.prototype.setTargetAtTime;
    AudioParam.prototype.setTargetAtTime = function(v, t, c) {
      window.gain = v;
      return target.call(this, v, t, c);
    };
  });
  await page.goto(server.url + '?program=keys_probe');
  await h.waitForRunning(page);
  const k = page.keyboard;
  await k.press('a');
  await k.press('ArrowUp');
  await k.down('Control');
  await k.press('b');
  await k.up('Control');
  await k.press('Tab');
  await k.down('Shift');
  await k.press('Tab');
  await k.up('Shift');
  await k.press('Backspace');
  await k.press('Enter');
  await k.press('F1');
  await k.press('PageDown');
  await k.press('s');
  await page.waitForFunction(() => window.tones.includes(880) && window.gain === 0);
  await k.press('Escape');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.deepEqual(end.output.trim().split('\n').map(Number),
                   [97, 0, 72, 2, 9, 0, 15, 8, 13, 0, 59, 0, 81, 115, 27]);
  assert.deepEqual(await page.evaluate(() => window.tones), [440, 880]);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('the Break button ends a program waiting for a key', async () => {
  const page = await open('?program=keys_probe');
  await h.waitForRunning(page);
  await page.click('#break');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 255);
  assert.equal(end.output, '^C\n');
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

// Lower bounds only: a loaded machine makes a run longer, never shorter.
test('time runs as in the window: waits last their ms, transfers are paced', async () => {
  const seconds = {};
  for (const speed of ['max', '262144']) {
    const page = await open(`?program=recall_demo&speed=${speed}`);
    const end = await h.waitForExit(page);
    assert.equal(end.code, 0, end.status);
    seconds[speed] = end.seconds;
    await page.browserContext().close();
  }
  console.log(`recall_demo: ${seconds.max} s unpaced, ${seconds['262144']} s paced`);
  // Its waits of 500 and 1000 ms; paced, also the 2 x 61,606 bytes of its image
  // at 262,144 bytes a second.
  assert.ok(seconds.max >= 1.5, `${seconds.max} s`);
  assert.ok(seconds['262144'] >= 1.5 + (2 * 61606) / 262144, `${seconds['262144']} s`);
});

test('options from the address: errors and the ends without graphics', async () => {
  const cases = [
    {query: '?program=winstack&screenshot=a.png', code: 2, output: /this build has no screenshots/},
    {query: '?program=fxshow&record=a.gif', code: 2, output: /this build has no recordings/},
    {query: '?program=fxshow&help', code: 0,
     output: /--screenshot=FILE.png +\(not available in this build\)\n +--record=FILE.gif +\(not available in this build\)/},
    {query: '?program=fxshow&speed=fast', code: 2, output: /--speed takes/},
    {query: '?program=winstack&video=none', code: 1,
     output: /^BGI Error: Graphics not initialized \(use InitGraph\)\n$/},
    {query: '?program=winstack&speed=max&keys=%20%20\\t', code: 0, output: /^$/},
    {query: '?program=winstack&video=window&speed=max&keys=\\t', code: 0, output: /^$/},
    // The program's own arguments.
    {query: '?program=recall_demo&speed=max&args=9', code: 2,
     output: /^recall_demo: the transition is one number 0\.\.7\n$/},
    {query: '?program=recall_demo&speed=max&args=3%201', code: 2, output: /one number 0\.\.7/},
    {query: '?program=recall_demo&speed=max&args=3', code: 0, output: /^$/},
  ];
  for (const c of cases) {
    const page = await open(c.query);
    const end = await h.waitForExit(page);
    assert.equal(end.code, c.code, c.query);
    assert.match(end.output, c.output, c.query);
    assert.deepEqual(page.errors, [], c.query);
    await page.browserContext().close();
  }
});

test('a second tab of fxshow is refused its swap directory, as a second process is', async () => {
  const first = await open('?program=fxshow&speed=65536');
  await h.waitForRunning(first);
  await first.waitForFunction(() => FS.readdir('.').some((n) => n.startsWith('QAV')),
                              {polling: 50, timeout: 20000});
  const second = await first.browserContext().newPage();
  second.errors = [];
  second.on('pageerror', (e) => second.errors.push(String(e)));
  await second.goto(server.url + '?program=fxshow&speed=max&keys=\\e');
  const refused = await h.waitForExit(second);
  assert.equal(refused.code, 0, refused.status);
  assert.equal(refused.output, 'regionstore: swap directory /files/fxshow is in use by another ' +
                               'process; its files are left alone\n');
  await assertCanvasIs(second, h.nativeScreenshot('fxshow', [], ['QAV00000.IMG']), 'OOPS!');
  await second.close();

  await first.click('#break');
  assert.equal((await h.waitForExit(first)).code, 255);
  // Once the first has ended, the directory is free again.
  const third = await first.browserContext().newPage();
  await third.goto(server.url + '?program=fxshow&speed=max&keys=\\e');
  const free = await h.waitForExit(third);
  assert.equal(free.code, 0, free.status);
  assert.equal(free.output, '');
  assert.deepEqual([first.errors, second.errors], [[], []]);
  await first.browserContext().close();
});

test('a window of its own size: the canvas takes it, the mouse comes in frame pixels', async () => {
  const page = await open('?program=mouse_probe');
  await h.waitForRunning(page);
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return c.width === 300 && c.height === 200;
  });
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return {x: r.left, y: r.top, w: r.width, h: r.height};
  });
  // The middle of frame pixel (px, py), whatever the scale the page shows it at.
  const at = (px, py) => [box.x + (px + 0.5) * box.w / 300, box.y + (py + 0.5) * box.h / 200];
  // Clicks apart by more than a double click's time, so each is a press of its own.
  const apart = () => new Promise((done) => setTimeout(done, 700));
  await page.mouse.click(...at(0, 0));
  await apart();
  await page.mouse.click(...at(299, 199));
  await apart();
  await page.mouse.click(...at(150, 40), {clickCount: 2});
  await page.waitForFunction(() => /double/.test(document.getElementById('output').textContent));
  // The gradient shown as drawn, RGB pixels through no palette.
  const rgb = await h.canvasRgb(page);
  const pixel = (x, y) => Array.from(rgb.subarray((y * 300 + x) * 3, (y * 300 + x) * 3 + 3));
  assert.deepEqual(pixel(0, 0), [0, 0, 90]);
  assert.deepEqual(pixel(299, 199), [255, 199, 90]);
  await page.mouse.click(...at(10, 10), {button: 'right'});
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  const lines = end.output.trim().split('\n');
  assert.deepEqual(lines.slice(0, 2), ['down 0 0', 'down 299 199']);
  // A double click: its presses at the same pixel, the second as a double click.
  assert.ok(lines.includes('double 150 40'), lines.join(', '));
  assert.ok(lines.slice(2).every((l) => / 150 40$/.test(l)), lines.join(', '));
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});
