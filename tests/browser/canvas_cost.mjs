// What it costs the browser to show a canvas's pictures, apart from any program:
// a page that only draws a small rectangle into its canvas so many times a
// second, in the ways a page could, each measured in one run against the same
// page drawing nothing. Not a test: a measurement, which explains the figures
// of cpu.test.mjs (the renderer's cost per picture shown, whatever its size).
//
// Usage: node tests/browser/canvas_cost.mjs [SECONDS]   (after npm ci here)
import http from 'node:http';

import * as h from './harness.mjs';

const seconds = Number(process.argv[2] || 6);

// One case: the canvas's backing size, its CSS size (null: none given), the
// rectangle drawn, how often, and how.
const base = {w: 640, h: 480, css: [640, 480], rw: 32, rh: 32, hz: 60, how: 'putImageData', desync: true};
const cases = [
  ['nothing drawn', {hz: 0}],
  ['32 x 32 at 60/s, CSS size = backing size', {}],
  ['the same at 30/s', {hz: 30}],
  ['the same at 38/s (winstack\'s pictures)', {hz: 38}],
  ['no CSS size', {css: null}],
  ['CSS scale 2', {css: [1280, 960]}],
  ['64 x 48 canvas, 8 x 8', {w: 64, h: 48, css: [64, 48], rw: 8, rh: 8}],
  ['the whole 640 x 480 frame', {rw: 640, rh: 480}],
  ['not desynchronized', {desync: false}],
  ['drawImage of an ImageBitmap', {how: 'bitmap'}],
  ['in requestAnimationFrame', {how: 'raf'}],
  ['WebGL: 8-bit texture and a palette', {how: 'webgl'}],
];

// The page of a case; it shows in #info what the WebGL context runs on.
function pageOf(cfg) {
  const style = cfg.css ? `width:${cfg.css[0]}px;height:${cfg.css[1]}px;` : '';
  return `<!doctype html><html><body style="margin:0;background:#202020">
<canvas id="c" width="${cfg.w}" height="${cfg.h}" style="${style}image-rendering:pixelated"></canvas>
<p id="info"></p>
<script>
const cfg = ${JSON.stringify(cfg)};
const c = document.getElementById('c');
let n = 0;
const place = () => [(n * 7) % (cfg.w - cfg.rw + 1), (n * 3) % (cfg.h - cfg.rh + 1)];
let draw = null;
if (cfg.how === 'webgl') {
  const gl = c.getContext('webgl', {alpha: false, antialias: false, desynchronized: cfg.desync});
  const ext = gl && gl.getExtension('WEBGL_debug_renderer_info');
  document.getElementById('info').textContent =
      gl ? (ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER)) : 'no WebGL';
  if (gl) {
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
        'attribute vec2 p; varying vec2 t;' +
        'void main() { t = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0, 1); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
        'precision mediump float; varying vec2 t; uniform sampler2D img; uniform sampler2D pal;' +
        'void main() {' +
        '  gl_FragColor = texture2D(pal, vec2((texture2D(img, t).r * 255.0 + 0.5) / 16.0, 0.5));' +
        '}'));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    const texture = (unit, format, w, hh, data) => {
      gl.activeTexture(unit);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texImage2D(gl.TEXTURE_2D, 0, format, w, hh, 0, format, gl.UNSIGNED_BYTE, data);
      const set = (p, v) => gl.texParameteri(gl.TEXTURE_2D, p, v);
      for (const p of [gl.TEXTURE_MIN_FILTER, gl.TEXTURE_MAG_FILTER]) set(p, gl.NEAREST);
      for (const p of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) set(p, gl.CLAMP_TO_EDGE);
    };
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    texture(gl.TEXTURE1, gl.RGBA, 16, 1, new Uint8Array(64).map((_, i) => (i * 37) & 255));
    texture(gl.TEXTURE0, gl.LUMINANCE, cfg.w, cfg.h, new Uint8Array(cfg.w * cfg.h));
    gl.uniform1i(gl.getUniformLocation(program, 'img'), 0);
    gl.uniform1i(gl.getUniformLocation(program, 'pal'), 1);
    const rect = new Uint8Array(cfg.rw * cfg.rh);
    draw = () => {
      ++n;
      const [x, y] = place();
      rect.fill(n % 16);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, cfg.rw, cfg.rh, gl.LUMINANCE, gl.UNSIGNED_BYTE, rect);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    };
  }
} else {
  const ctx = c.getContext('2d', {alpha: false, desynchronized: cfg.desync});
  const image = new ImageData(cfg.w, cfg.h);
  const words = new Uint32Array(image.data.buffer);
  draw = () => {
    ++n;
    const [x, y] = place();
    for (let j = 0; j < cfg.rh; ++j) {
      const row = (y + j) * cfg.w + x;
      words.fill(0xff000000 | (n * 0x10305), row, row + cfg.rw);
    }
    if (cfg.how === 'bitmap') {
      createImageBitmap(image, x, y, cfg.rw, cfg.rh).then((b) => { ctx.drawImage(b, x, y); b.close(); });
    } else {
      ctx.putImageData(image, 0, 0, x, y, cfg.rw, cfg.rh);
    }
  };
}
if (draw && cfg.hz > 0) {
  if (cfg.how === 'raf') {
    let last = 0;
    const frame = (t) => {
      if (t - last >= 1000 / cfg.hz - 2) { last = t; draw(); }
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  } else {
    setInterval(draw, 1000 / cfg.hz);
  }
}
</script></body></html>`;
}

let html = '';
const server = http.createServer((req, res) => {
  res.writeHead(200, {'Content-Type': 'text/html'}).end(html);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await h.launch();
const pct = (v) => ((v || 0) * 100).toFixed(2).padStart(6);
try {
  console.log(`over ${seconds} s, shares of one core; ms: the renderer's and the GPU process's per picture`);
  console.log('case'.padEnd(44) + '  main  render    gpu  ms r  ms g  busiest threads');
  for (const [name, change] of cases) {
    const cfg = {...base, ...change};
    html = pageOf(cfg);
    const page = await h.openMeasuredPage(browser);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const threads = {};
    const s = await h.cpuShares(page, seconds, threads);
    const info = await page.evaluate(() => document.getElementById('info').textContent);
    const busy = Object.entries(threads).filter(([, v]) => v >= 0.001).sort((a, b) => b[1] - a[1]).slice(0, 4)
                     .map(([k, v]) => `${k} ${(v * 100).toFixed(2)}`).join(', ');
    const per = (v) => (cfg.hz > 0 ? ((v || 0) * 1000 / cfg.hz).toFixed(2) : '-').padStart(5);
    console.log(`${name.padEnd(44)}${pct(s.main)}${pct(s.renderer)}${pct(s.gpu)} ` +
                `${per(s.renderer)} ${per(s.gpu)}  ` +
                `${busy}${info ? ' (' + info + ')' : ''}`);
    await page.browserContext().close();
  }
} finally {
  await browser.close();
  server.close();
}
