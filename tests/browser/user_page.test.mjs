// A classic C program of a user's own in its web page, built from the installed
// wasm build the ways a user would (scripts/browser-test.sh builds them): the
// arguments and options from the address reach it as on the command line and
// in REGIONFX_OPTIONS, keys reach its getch, its picture is on the canvas, one
// self-contained file runs from file://, and a page that needs a server says so.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';

const routes = ['tool', 'pkg-config', 'cmake'];
const servers = {};
let browser;

before(async () => {
  for (const route of routes) servers[route] = await h.serve([path.join(h.userPagesDir, route)]);
  servers.toolkit = await h.serve([h.webDir]);
  browser = await h.launch();
});

after(async () => {
  await browser?.close();
  for (const server of Object.values(servers)) await server.close();
});

const open = async (url) => {
  const page = await h.openPage(browser);
  await page.goto(url);
  return page;
};

const close = async (page) => {
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
};

// What classic_probe.c draws: a yellow frame, a blue bar, black elsewhere.
async function assertProbePicture(page, what) {
  assert.equal(await h.canvasPixel(page, 20, 20), 'ffff55', `${what}: the frame`);
  assert.equal(await h.canvasPixel(page, 100, 80), '0000aa', `${what}: the bar`);
  assert.equal(await h.canvasPixel(page, 10, 10), '000000', `${what}: outside`);
}

test('each way of building it gives a page that runs the program with its arguments and keys', async () => {
  for (const route of routes) {
    // Two keys typed ahead, then one from the page while it waits in getch.
    const page = await open(servers[route].url + '?args=one%20two&keys=ab');
    await h.waitForRunning(page);
    await page.waitForFunction(() => /key 98/.test(document.getElementById('output').textContent));
    await page.keyboard.press('Escape');
    const end = await h.waitForExit(page);
    assert.equal(end.code, 0, `${route}: ${end.status}`);
    assert.equal(end.output, 'arg one\narg two\nkey 97\nkey 98\n', route);
    await assertProbePicture(page, route);
    assert.equal(await page.evaluate(() => document.getElementById('programs').textContent),
                 'classic_probe', route);
    await close(page);
  }
});

test('the options in the address reach a classic program as REGIONFX_OPTIONS would', async () => {
  const cases = [
    {query: '?speed=fast', code: 2, output: /^classic_probe: --speed takes .*\(try --help\)\n$/},
    {query: '?help', code: 0, output: /Options come from REGIONFX_OPTIONS\./},
    {query: '?keys=a%27b%20%22%5Ce', code: 0, output: /^key 97\nkey 39\nkey 98\nkey 32\nkey 34\n$/},
    {query: '?keys=%5Cc', code: 255, output: /^\^C\n$/},
    {query: '?stop-after=0.3', code: 0, output: /^$/},
    // The platform starts, and reads its options, at the program's first call.
    {query: '?args=x&bogus=1', code: 2,
     output: /^arg x\nclassic_probe: unknown option: --bogus=1 \(try --help\)\n$/},
  ];
  for (const c of cases) {
    const page = await open(servers.tool.url + c.query);
    const end = await h.waitForExit(page);
    assert.equal(end.code, c.code, `${c.query}: ${end.status}`);
    assert.match(end.output, c.output, c.query);
    await close(page);
  }
  const page = await open(servers.cmake.url + '?scale=2&keys=%5Ce');
  assert.equal((await h.waitForExit(page)).code, 0);
  assert.deepEqual(await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('canvas'));
    return [style.width, style.height];
  }), ['1280px', '960px']);
  await close(page);
});

test('keys typed on the page reach its getch', async () => {
  const page = await open(servers.tool.url);
  await h.waitForRunning(page);
  await page.keyboard.press('x');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Escape');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.equal(end.output, 'key 120\nkey 13\n');
  await close(page);
});

test('the single-file page runs from file:// with no server', async () => {
  const file = path.join(h.userPagesDir, 'single', 'classic_probe.html');
  assert.deepEqual(fs.readdirSync(path.dirname(file)), ['classic_probe.html'], 'one file');
  const page = await open('file://' + file + '?args=solo&keys=z%5Ce');
  const end = await h.waitForExit(page);
  assert.equal(end.code, 0, end.status);
  assert.equal(end.output, 'arg solo\nkey 122\n');
  await assertProbePicture(page, 'single file');
  await close(page);
});

test('opened as a file, a page that loads its program says it needs a web server', async () => {
  for (const file of [path.join(h.webDir, 'index.html'),
                      path.join(h.userPagesDir, 'tool', 'index.html')]) {
    const page = await open('file://' + file);
    await page.waitForFunction(() => document.getElementById('status').dataset.needsServer);
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    assert.match(status, /needs a web server \(scripts\/web\.sh .*--single-file\)/, file);
    await close(page);
  }
});

test('the page offers its three programs and not the test-only key probe', async () => {
  const page = await open(servers.toolkit.url + '?program=keys_probe');
  await page.waitForFunction(() => /no such program/.test(document.getElementById('status').textContent));
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#programs a')].map((a) => a.textContent)),
                   ['fxshow', 'winstack', 'recall_demo']);
  assert.equal(fs.existsSync(path.join(h.webDir, 'keys_probe.js')), false);
  await page.browserContext().close();  // the missing script is the point here
});
