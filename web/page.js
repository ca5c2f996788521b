'use strict';
// Runs one program in the page: its options from the address, its swap files in
// the browser's storage (IndexedDB, kept across reloads), and its end (the exit
// code, the "^C" or "BGI Error" line) shown below the canvas.
//
// The page names its programs in <body data-programs="a b ..."> (the first is
// the default) and how they take options in data-options: "arguments" for the
// toolkit's own programs, which read them from their command line, "environment"
// for classic programs, which read them as REGIONFX_OPTIONS. data-single-file: the
// program's script follows in the page itself.
(() => {
  const body = document.body;
  const programs = (body.dataset.programs || 'fxshow').split(/\s+/).filter((p) => p);
  const params = new URLSearchParams(location.search);
  const program = params.get('program') || programs[0];
  // Each program its own directory, as if each were installed in a folder of its own.
  const dir = '/files/' + program;
  const $ = (id) => document.getElementById(id);
  const status = $('status');
  const output = $('output');
  let running = false;
  let mounted = false;
  let syncing = null;
  let dirty = false;
  let started = 0;

  const nav = $('programs');
  if (programs.length > 1) {
    for (const name of programs) {
      const link = document.createElement('a');
      link.href = '?program=' + encodeURIComponent(name);
      link.textContent = name;
      if (name === program) link.classList.add('current');
      nav.appendChild(link);
    }
  } else {
    nav.textContent = program;
    nav.classList.add('single');
  }
  document.title = program + ' (regionfx)';
  if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(program)) {
    status.textContent = 'no such program: ' + program;
    return;
  }
  const singleFile = 'singleFile' in body.dataset;
  if (location.protocol === 'file:' && !singleFile) {
    status.textContent = 'opened as a file, this page cannot load its program: it needs a web ' +
        'server (scripts/web.sh serves the programs; for a page of your own, any server of ' +
        'its folder, or a page built with regionfx-web --single-file)';
    status.dataset.needsServer = 'yes';
    return;
  }

  // ?speed=max&scale=2 becomes --speed=max --scale=2; ?fullscreen becomes --fullscreen.
  // ?args= holds the program's own arguments, separated by spaces.
  const options = [];
  let programArgs = [];
  for (const [name, value] of params) {
    if (name === 'program') continue;
    if (name === 'args') programArgs = value.split(/\s+/).filter((a) => a);
    else options.push(value === '' ? '--' + name : '--' + name + '=' + value);
  }
  // Words for REGIONFX_OPTIONS, each quoted whole: quotes next to each other join.
  const quote = (word) => "'" + word.replace(/'/g, `'"'"'`) + "'";
  const byEnvironment = body.dataset.options === 'environment';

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
    dirty = false;
    syncing = new Promise((resolve) => {
      FS.syncfs(false, (err) => {
        if (err) show('storing the swap files failed: ' + err);
        syncing = null;
        resolve();
      });
    });
    return syncing;
  }

  // A change to the program's files is stored a second later (so a reload mid-run
  // finds them); nothing runs while nothing changes.
  let saveTimer = 0;
  function noteChange(path) {
    if (!mounted || typeof path !== 'string' || !path.startsWith(dir)) return;
    dirty = true;
    if (!saveTimer) {
      saveTimer = setTimeout(() => {
        saveTimer = 0;
        if (dirty) persist().then(listFiles);
      }, 1000);
    }
  }
  function watchFiles() {
    const wrap = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function(...args) {
        const result = original.apply(this, args);
        noteChange(pathOf(args));
        return result;
      };
    };
    const streamPath = (args) => args[0] && args[0].path;
    const absolute = (args) => (typeof args[0] === 'string' ? PATH_FS.resolve(args[0]) : '');
    wrap('write', streamPath);
    wrap('close', streamPath);
    wrap('ftruncate', () => dir);
    for (const name of ['unlink', 'rmdir', 'mkdir', 'rename', 'truncate']) wrap(name, absolute);
  }

  function removeTree(path) {
    const st = FS.stat(path);
    if (!FS.isDir(st.mode)) return FS.unlink(path);
    for (const n of FS.readdir(path)) {
      if (n !== '.' && n !== '..') removeTree(path + '/' + n);
    }
    FS.rmdir(path);
  }

  // The directory locks the program holds (another tab of it is refused them).
  const releaseLocks = () => {
    for (const release of Module.regionfxHeldLocks || []) release();
    Module.regionfxHeldLocks = [];
  };

  window.Module = {
    thisProgram: program,  // the name its messages begin with
    canvas: $('canvas'),
    arguments: byEnvironment ? programArgs : options.concat(programArgs),
    regionfxOptions: byEnvironment ? options.map(quote).join(' ') : undefined,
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
        body.dataset.found = listFiles().join(' ');
        watchFiles();
        removeRunDependency('swap-files');
      });
    }],
    onRuntimeInitialized: () => {
      running = true;
      started = performance.now();
      status.textContent = program + ' running';
      $('canvas').focus();
    },
    onExit: (code) => {
      running = false;
      releaseLocks();
      const seconds = ((performance.now() - started) / 1000).toFixed(2);
      status.textContent = program + ' ended after ' + seconds + ' s: exit code ' + code;
      status.dataset.exitCode = code;
      status.dataset.seconds = seconds;
      clearTimeout(saveTimer);
      persist().then(() => { listFiles(); body.dataset.ended = 'yes'; });
    },
    onAbort: (what) => {
      running = false;
      releaseLocks();
      clearTimeout(saveTimer);
      // A failed download of the program's .wasm arrives as an event.
      const why = typeof what === 'object' ? 'its .wasm could not be loaded' : String(what);
      status.textContent = program + ' stopped: ' + why;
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

  if (singleFile) return;
  const script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = () => { status.textContent = 'no such program: ' + program; };
  document.body.appendChild(script);
})();
