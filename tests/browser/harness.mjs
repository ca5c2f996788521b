// What the browser tests share: a static server for the built page, Debian's
// chromium driven headless, the page's state read back, and the native programs'
// screenshots to compare the canvas with.
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '../..');
export const webDir = process.env.REGIONFX_WEB_DIR || path.join(root, 'build-wasm/bin');
export const nativeDir = process.env.REGIONFX_NATIVE_BIN || path.join(root, 'build/bin');
// A classic program's pages, one folder for each way of building them
// (scripts/browser-test.sh).
export const userPagesDir =
    process.env.REGIONFX_USER_PAGES || path.join(root, 'build-wasm/user-pages');
// The test-only programs, served as if they sat beside the page.
export const testDir = process.env.REGIONFX_WEB_TEST_DIR || path.join(root, 'build-wasm/test-bin');

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// The file a request names in the first of dirs that holds it, or null.
function servedFile(dirs, name) {
  for (const dir of dirs) {
    const file = path.join(dir, path.normalize(name === '/' ? '/index.html' : name));
    if (file.startsWith(dir + path.sep) && fs.existsSync(file) && fs.statSync(file).isFile()) {
      return file;
    }
  }
  return null;
}

// Serves dirs (the page's, then the test programs') on 127.0.0.1 at a free
// port; resolves to {url, close}.
export function serve(dirs = [webDir, testDir]) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = servedFile(dirs, name);
    if (!file) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

export function launch() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  const args = ['--autoplay-policy=no-user-gesture-required', '--disable-gpu'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath, headless: true, args});
}

// A page of its own storage (a fresh browser context), with every console error
// and uncaught exception collected in page.errors.
export async function openPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('requestfailed', (r) => page.errors.push('request failed: ' + r.url()));
  await page.setViewport({width: 1000, height: 800});
  return page;
}

// The canvas's pixel at x, y as hex RGB.
export async function canvasPixel(page, x, y) {
  return page.evaluate((px, py) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(px, py, 1, 1).data;
    return [d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('');
  }, x, y);
}

async function processList(browser) {
  const cdp = await browser.target().createCDPSession();
  const list = (await cdp.send('SystemInfo.getProcessInfo')).processInfo;
  await cdp.detach();
  return list;
}

// A page of its own renderer process, for cpuShares: the renderers that ran
// before it (the browser's first tab, pages already closed) are not its own.
export async function openMeasuredPage(browser) {
  const earlier = (await processList(browser)).filter((p) => p.type === 'renderer');
  const page = await openPage(browser);
  page.earlierRenderers = new Set(earlier.map((p) => p.id));
  return page;
}

// The CPU time so far of each thread of the processes (pid to a label), in
// seconds by "label thread-name"; a process's main thread goes by "main".
function threadSeconds(processes) {
  const times = {};
  for (const [pid, label] of processes) {
    let tasks = [];
    try {
      tasks = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;  // not on this machine's /proc, or gone
    }
    for (const task of tasks) {
      try {
        const dir = `/proc/${pid}/task/${task}`;
        const name = String(task) === String(pid) ? 'main' : fs.readFileSync(`${dir}/comm`, 'utf8').trim();
        const ns = Number(fs.readFileSync(`${dir}/schedstat`, 'utf8').split(' ')[0]);
        times[`${label} ${name}`] = (times[`${label} ${name}`] || 0) + ns / 1e9;
      } catch {
        // a thread that ended meanwhile
      }
    }
  }
  return times;
}

// The share of one core a page costs over a stretch of real time: its main
// thread's tasks (CDP metrics) and the CPU of each kind of browser process (the
// renderer, the GPU process, the browser) from the process list. For a page
// from openMeasuredPage, "renderer" is its own; the others are "other renderers".
// Given an object threads, fills it with the shares of the threads of the
// page's renderer and of the GPU process, by name ("renderer main", "gpu
// VizCompositorThread", ...): where each process's time goes.
export async function cpuShares(page, seconds, threads = null) {
  const cdp = await page.browser().target().createCDPSession();
  const processes = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo;
  const earlier = page.earlierRenderers || new Set();
  const before = await page.metrics();
  const start = await processes();
  const watched = start.filter((p) => p.type === 'GPU' || (p.type === 'renderer' && !earlier.has(p.id)))
                      .map((p) => [p.id, p.type === 'GPU' ? 'gpu' : 'renderer']);
  const threadsBefore = threadSeconds(watched);
  const t0 = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await page.metrics();
  const end = await processes();
  const threadsAfter = threadSeconds(watched);
  const elapsed = (performance.now() - t0) / 1000;
  await cdp.detach();
  const shares = {main: (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp)};
  for (const p of end) {
    const was = start.find((q) => q.id === p.id);
    const kind = p.type === 'GPU' ? 'gpu' : earlier.has(p.id) ? 'other renderers' : p.type;
    shares[kind] = (shares[kind] || 0) + (p.cpuTime - (was ? was.cpuTime : 0)) / elapsed;
  }
  if (threads) {
    for (const [name, t] of Object.entries(threadsAfter)) {
      threads[name] = (t - (threadsBefore[name] || 0)) / elapsed;
    }
  }
  return shares;
}

export async function waitForRunning(page) {
  await page.waitForFunction(() => /running/.test(document.getElementById('status').textContent));
}

// The exit code shown below the canvas, once the page has stored the files.
export async function waitForExit(page, timeout = 30000) {
  await page.waitForFunction(() => document.body.dataset.ended === 'yes', {timeout});
  return page.evaluate(() => ({
    code: Number(document.getElementById('status').dataset.exitCode),
    seconds: Number(document.getElementById('status').dataset.seconds),
    status: document.getElementById('status').textContent,
    output: document.getElementById('output').textContent,
    files: document.getElementById('files').textContent,
  }));
}

// The canvas as RGB triples, read back from its 640 x 480 backing store.
export async function canvasRgb(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// Runs a native program headless in a fresh directory; mkdirs are created there
// first. Returns the screenshot as RGB triples.
export function nativeScreenshot(program, args, mkdirs = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'regionfx-browser-'));
  try {
    for (const d of mkdirs) fs.mkdirSync(path.join(dir, d));
    const shot = path.join(dir, 'shot.png');
    const r = spawnSync(path.join(nativeDir, program),
                        ['--video=headless', `--screenshot=${shot}`, ...args], {cwd: dir});
    if (r.status !== 0) throw new Error(`${program} ended with ${r.status}: ${r.stderr}`);
    return decodePng(fs.readFileSync(shot));
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// A palette PNG (bit depth 1..8, not interlaced) to RGB triples.
export function decodePng(data) {
  let pos = 8;
  let width = 0, height = 0, depth = 0, type = 0;
  let palette = null;
  const idat = [];
  while (pos < data.length) {
    const len = data.readUInt32BE(pos);
    const kind = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      if (body[12] !== 0) throw new Error('interlaced PNG');
    } else if (kind === 'PLTE') {
      palette = body;
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  if (type !== 3 || !palette) throw new Error('not a palette PNG');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = Math.ceil(width * depth / 8);
  const rows = Buffer.alloc(stride * height);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i > 0 ? line[i - 1] : 0, b = prev[i], c = i > 0 ? prev[i - 1] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    line.copy(rows, y * stride);
    prev = line;
  }
  const rgb = Buffer.alloc(width * height * 3);
  const perByte = 8 / depth, mask = (1 << depth) - 1;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const byte = rows[y * stride + Math.floor(x / perByte)];
      const index = (byte >> (8 - depth * (x % perByte + 1))) & mask;
      palette.copy(rgb, (y * width + x) * 3, index * 3, index * 3 + 3);
    }
  }
  return rgb;
}

// The first pixel where two RGB pictures of 640 x 480 differ, or null.
export function firstDifference(a, b) {
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      const p = i / 3;
      return `pixel ${p % 640},${Math.floor(p / 640)}: ${a.subarray(i, i + 3).toString('hex')} ` +
             `against ${b.subarray(i, i + 3).toString('hex')}`;
    }
  }
  return null;
}

// The CPU time of a whole process so far, in seconds (the run time of each of
// its threads, in nanoseconds: clock ticks are too coarse for a program that
// takes under 1 % of a core), or null once it has gone.
function processSeconds(pid) {
  try {
    let ns = 0;
    for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
      try {
        ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // a thread that ended meanwhile
      }
    }
    return ns / 1e9;
  } catch {
    return null;
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A virtual X server (no window manager) for nativeWindowShares; resolves to
// {display, pid, close}.
export async function startXServer() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 10000);
    server.on('error', (e) => { clearTimeout(timer); reject(e); });
    server.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(':' + text.trim());
      }
    });
  });
  return {
    display,
    pid: server.pid,
    close: async () => {
      server.kill('SIGTERM');
      await new Promise((resolve) => (server.exitCode !== null ? resolve() : server.on('exit', resolve)));
    },
  };
}

// The share of one core a native program takes in its window on the X server
// x, and the server's own, over seconds of real time once settle seconds have
// passed: the page's counterparts (its main thread and renderer) measured on
// the same machine in the same run. The program ends with the break key (SIGTERM).
export async function nativeWindowShares(x, program, args, seconds, settle = 2) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'regionfx-window-'));
  const child = spawn(path.join(nativeDir, program), ['--video=window', ...args],
                      {cwd: dir, env: {...process.env, DISPLAY: x.display, WAYLAND_DISPLAY: ''},
                       stdio: 'ignore'});
  try {
    await sleep(settle * 1000);
    const start = [processSeconds(child.pid), processSeconds(x.pid), performance.now()];
    await sleep(seconds * 1000);
    const end = [processSeconds(child.pid), processSeconds(x.pid), performance.now()];
    if (start[0] === null || end[0] === null) throw new Error(`${program} ended in its window`);
    const elapsed = (end[2] - start[2]) / 1000;
    return {program: (end[0] - start[0]) / elapsed, x: (end[1] - start[1]) / elapsed};
  } finally {
    child.kill('SIGTERM');
    const gone = new Promise((resolve) => (child.exitCode !== null ? resolve() : child.on('exit', resolve)));
    if (await Promise.race([gone.then(() => true), sleep(3000).then(() => false)]) === false) {
      child.kill('SIGKILL');
      await gone;
    }
    fs.rmSync(dir, {recursive: true, force: true});
  }
}
