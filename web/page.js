'use strict';
// Runs one of the programs in the page: its options from the address, its swap
// files in the browser's storage (IndexedDB, kept across reloads), and its end
// (the exit code, the "^C" or "BGI Error" line) shown below the canvas.
(() => {
  const params = new URLSearchParams(location.search);
  const program = params.get('program') || 'fxshow';
  // Each program its own directory, as if each were installed in a folder of its own.
  const dir = '/files/' + program;
  const $ = (id) => document.getElementById(id);
  const status = $('status');
  const output = $('output');
  let running = false;
  let mounted = false;
  let syncing = null;
  let started = 0;

  for (const link of document.querySelectorAll('#programs a')) {
    if (link.textContent === program) link.classList.add('current');
  }
  if (!/^[a-z_]+$/.test(program)) {
    status.textContent = 'no such program: ' + program;
    return;
  }
  // ?speed=max&scale=2 becomes --speed=max --scale=2; ?fullscreen becomes --fullscreen.
  const args = [];
  for (const [name, value] of params) {
    if (name !== 'program') args.push(value === '' ? '--' + name : '--' + name + '=' + value);
  }

  const show = (text) => { output.textContent += text + '\n'; };

  function listFiles() {
    const names = FS.readdir(dir).filter((n) => n !== '.' && n !== '..').sort();
    const described = names.map((n) => {
      const st = FS.stat(dir + '/' + n);
      return FS.isDir(st.mode) ? n + '/' : n + ' (' + st.size + ' bytes)';
    });
    $('files').textContent = described.length ? described.join(', ') : 'none';
    return names;
  }

  // Writes the files to the browser's storage; one write at a time.
  function persist() {
    if (!mounted) return Promise.resolve();
    if (syncing) return syncing.then(persist);
    syncing = new Promise((resolve) => {
      FS.syncfs(false, (err) => {
        if (err) show('storing the swap files failed: ' + err);
        syncing = null;
        resolve();
      });
    });
    return syncing;
  }

  function removeTree(path) {
    const st = FS.stat(path);
    if (!FS.isDir(st.mode)) return FS.unlink(path);
    for (const n of FS.readdir(path)) {
      if (n !== '.' && n !== '..') removeTree(path + '/' + n);
    }
    FS.rmdir(path);
  }

  let saver = null;
  window.Module = {
    canvas: $('canvas'),
    arguments: args,
    print: show,
    printErr: show,
    preRun: [() => {
      FS.mkdir('/files');
      FS.mkdir(dir);
      FS.mount(IDBFS, {}, dir);
      FS.chdir(dir);
      addRunDependency('swap-files');
      FS.syncfs(true, (err) => {
        if (err) show('reading the stored swap files failed: ' + err);
        mounted = true;
        document.body.dataset.found = listFiles().join(' ');
        removeRunDependency('swap-files');
      });
    }],
    onRuntimeInitialized: () => {
      running = true;
      started = performance.now();
      status.textContent = program + ' running';
      $('canvas').focus();
      // A reload mid-run finds the files too.
      saver = setInterval(() => persist().then(listFiles), 1000);
    },
    onExit: (code) => {
      running = false;
      clearInterval(saver);
      const seconds = ((performance.now() - started) / 1000).toFixed(2);
      status.textContent = program + ' ended after ' + seconds + ' s: exit code ' + code;
      status.dataset.exitCode = code;
      status.dataset.seconds = seconds;
      persist().then(() => { listFiles(); document.body.dataset.ended = 'yes'; });
    },
    onAbort: (what) => {
      running = false;
      clearInterval(saver);
      status.textContent = program + ' stopped: ' + what;
    },
  };

  $('break').addEventListener('click', () => {
    if (running) Module._regionfx_web_break();
  });
  // Leaving the page is the break key (the display's part); the files are stored
  // as far as the browser lets a leaving page finish.
  window.addEventListener('pagehide', () => { if (running) persist(); });
  $('restart').addEventListener('click', () => location.reload());
  $('clear').addEventListener('click', () => {
    if (!mounted) return;
    for (const n of FS.readdir(dir)) {
      if (n !== '.' && n !== '..') removeTree(dir + '/' + n);
    }
    persist().then(listFiles);
  });

  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => { status.textContent = 'no such program: ' + program; };
  document.body.appendChild(script);
})();
