// Several windows of the Windows dialect in the page at once: a canvas each, in
// the order opened, each with its title and its own picture, the mouse on any
// of them in that window's pixels, closewindow taking its canvas away.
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

// The canvases shown, in page order: their size, title and place on the page.
const shownCanvases = (page) => page.evaluate(() => [...document.querySelectorAll('canvas')]
  .filter((c) => c.getClientRects().length > 0)
  .map((c) => {
    const r = c.getBoundingClientRect();
    const caption = c.parentElement.querySelector('.regionfx-window-title');
    const title = caption && caption.getClientRects().length > 0 ? caption.textContent : null;
    return {w: c.width, h: c.height, title, x: r.left, y: r.top, cw: r.width, ch: r.height};
  }));

// Pixel (x, y) of the i-th canvas of the page (shown or not) as [r, g, b].
const pixel = (page, i, x, y) => page.evaluate((n, px, py) => {
  const c = document.querySelectorAll('canvas')[n];
  return Array.from(c.getContext('2d').getImageData(px, py, 1, 1).data.slice(0, 3));
}, i, x, y);

const red = [200, 30, 30];
const blue = [30, 30, 200];
const green = [30, 200, 30];

const outputHas = (page, line) => page.waitForFunction(
  (l) => document.getElementById('output').textContent.split('\n').includes(l), {}, line);

test('two windows: a canvas each with its picture; clicks in each its own pixels', async () => {
  const page = await h.openPage(browser);
  await page.goto(server.url + '?program=two_windows');
  await h.waitForRunning(page);
  await page.waitForFunction(() => document.querySelectorAll('canvas').length === 2);
  await page.waitForFunction(() => {
    const c = document.querySelectorAll('canvas')[1];
    const d = c.getContext('2d').getImageData(0, 0, 1, 1).data;
    return d[2] === 200;
  });
  const [first, second] = await shownCanvases(page);
  assert.deepEqual([first.w, first.h, first.title], [200, 100, 'First window']);
  assert.deepEqual([second.w, second.h, second.title], [300, 150, 'Two windows']);
  // Left to right in the order opened, at the same scale.
  assert.ok(second.x >= first.x + first.cw, JSON.stringify([first, second]));
  assert.equal(first.cw / 200, second.cw / 300);

  // Each window its own picture, corners and middle.
  const cases = [[0, 0, 0, red], [0, 199, 99, red], [0, 100, 50, red],
    [1, 0, 0, blue], [1, 299, 149, blue], [1, 150, 75, blue]];
  for (const [i, x, y, colour] of cases) {
    assert.deepEqual(await pixel(page, i, x, y), colour, `canvas ${i} at ${x},${y}`);
  }

  // A click on either canvas reaches the program in that window's pixels.
  const at = (c, px, py, w, hgt) => [c.x + (px + 0.5) * c.cw / w, c.y + (py + 0.5) * c.ch / hgt];
  await page.mouse.click(...at(second, 250, 120, 300, 150));
  await outputHas(page, 'click 250 120');
  await new Promise((done) => setTimeout(done, 700));  // not a double click
  await page.mouse.click(...at(first, 7, 90, 200, 100));
  await outputHas(page, 'click 7 90');

  // Drawing in the current window shows in its canvas only; after choosing
  // the first, in the first, and the second keeps its picture.
  await page.keyboard.press('g');
  await page.waitForFunction(() => {
    const d = document.querySelectorAll('canvas')[1].getContext('2d').getImageData(10, 10, 1, 1).data;
    return d[1] === 200;
  });
  assert.deepEqual(await pixel(page, 0, 10, 10), red);
  await page.keyboard.press('1');
  await page.keyboard.press('g');
  await page.waitForFunction(() => {
    const d = document.querySelectorAll('canvas')[0].getContext('2d').getImageData(10, 10, 1, 1).data;
    return d[1] === 200;
  });
  assert.deepEqual(await pixel(page, 0, 60, 60), red);
  assert.deepEqual(await pixel(page, 1, 10, 10), green);
  assert.deepEqual(await pixel(page, 1, 60, 60), blue);

  // Closing the first leaves the second alone on the page, as a single window
  // looks: no title.
  await page.keyboard.press('c');
  await page.waitForFunction(() => [...document.querySelectorAll('canvas')]
    .filter((c) => c.getClientRects().length > 0).length === 1);
  const [left] = await shownCanvases(page);
  assert.deepEqual([left.w, left.h, left.title], [300, 150, null]);
  await page.mouse.click(...at(left, 299, 0, 300, 150));
  await outputHas(page, 'click 299 0');

  await page.keyboard.press('Escape');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('one scale for every canvas, the largest at which they fit side by side; one window as before', async () => {
  const page = await h.openPage(browser);
  // Room for 3 x (200 + 300) pixels in a row, and 4 x 150 in height.
  await page.setViewport({width: 1600, height: 800});
  await page.goto(server.url + '?program=two_windows');
  await h.waitForRunning(page);
  await page.waitForFunction(() => document.querySelectorAll('canvas')[1]?.width === 300);
  const sizes = (await shownCanvases(page)).map((c) => [c.cw, c.ch]);
  const dpr = await page.evaluate(() => window.devicePixelRatio || 1);
  assert.deepEqual(sizes, [[600 / dpr, 300 / dpr], [900 / dpr, 450 / dpr]]);
  await page.keyboard.press('Escape');
  assert.equal((await h.waitForExit(page)).code, 0);
  await page.browserContext().close();

  // One window: its canvas where the page put it, no row, no title.
  const single = await h.openPage(browser);
  await single.goto(server.url + '?program=mouse_probe');
  await h.waitForRunning(single);
  await single.waitForFunction(() => document.getElementById('canvas').width === 300);
  const look = await single.evaluate(() => ({
    parent: document.getElementById('canvas').parentElement.id,
    rows: document.querySelectorAll('.regionfx-windows, .regionfx-window-title').length,
  }));
  assert.deepEqual(look, {parent: 'screen', rows: 0});
  assert.deepEqual(single.errors, []);
  await single.browserContext().close();
});
