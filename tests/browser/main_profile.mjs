// Where a program's page spends its main thread: the sampling profiler of
// Chromium's DevTools over a stretch of a running page, each function's own
// time as a share of the stretch. Not a test: a measurement, for finding what
// to cut. The program's functions are named only in a build linked with
// --profiling-funcs (e.g. -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs); point
// REGIONFX_WEB_DIR at its bin folder.
//
// Usage: node tests/browser/main_profile.mjs [PROGRAM [SETTLE [SECONDS [TOP]]]]
//        (after npm ci here; defaults: winstack, 45, 10, 25)
import * as h from './harness.mjs';

const [program = 'winstack', settleArg = '45', secondsArg = '10', topArg = '25'] = process.argv.slice(2);
const settle = Number(settleArg);
const seconds = Number(secondsArg);
const top = Number(topArg);

const server = await h.serve();
const browser = await h.launch();
try {
  const page = await h.openPage(browser);
  await page.goto(server.url + '?program=' + program);
  await h.waitForRunning(page);
  await new Promise((resolve) => setTimeout(resolve, settle * 1000));
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 100});
  await cdp.send('Profiler.start');
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const {profile} = await cdp.send('Profiler.stop');
  await cdp.detach();

  // Each sample's node, weighted by the time to the next sample.
  const self = new Map();
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  for (let i = 0; i < profile.samples.length; ++i) {
    const node = nodes.get(profile.samples[i]);
    const dt = profile.timeDeltas[i + 1] ?? 0;
    const f = node.callFrame;
    const where = f.url ? f.url.replace(/^.*\//, '') : '';
    const name = `${f.functionName || '(anonymous)'}${where ? ' ' + where : ''}`;
    self.set(name, (self.get(name) || 0) + dt);
  }
  const total = (profile.endTime - profile.startTime);
  const rows = [...self.entries()].sort((a, b) => b[1] - a[1]);
  const busy = rows.filter(([name]) => !/^\((idle|program)\)/.test(name)).reduce((s, [, t]) => s + t, 0);
  console.log(`${program}: ${seconds} s after ${settle} s; sampled busy ${(busy / total * 100).toFixed(2)} % ` +
              `of the main thread (without (program) and (idle))`);
  for (const [name, t] of rows.slice(0, top)) {
    console.log(`${(t / total * 100).toFixed(3).padStart(8)} %  ${name}`);
  }
  await page.click('#break');
  await h.waitForExit(page);
} finally {
  await browser.close();
  await server.close();
}
