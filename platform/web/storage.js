// The program's folder: its data files, preloaded into /data and linked in, and what it writes
// (the score file), kept in the browser's IndexedDB across visits. Without IndexedDB the
// program runs on memory alone, as with a missing score file, and the page says so once.
// Included ahead of the program (--pre-js), where the file system is at hand.
Module.programFolder = '/polmekia';
Module.preRun = [].concat(Module.preRun || [], () => {
  const folder = Module.programFolder;
  let stored = true; // IndexedDB answered
  let loaded = false; // what IndexedDB held is in the folder: its own writes are no news
  let syncing = false;
  let again = false;

  function memoryOnly(error) {
    if (!stored) return;
    stored = false;
    console.warn('ポルメキア: the browser keeps no files for this page, so the best score lasts only until it is closed:', error);
  }

  // Writes what changed to IndexedDB, one sync at a time; a change meanwhile syncs again.
  function flush() {
    if (!stored) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) memoryOnly(error);
      if (again) {
        again = false;
        flush();
      }
    });
  }
  Module.flushStorage = flush;

  const inFolder = (path) => typeof path === 'string' && path.startsWith(`${folder}/`);
  let flushQueued = false;
  // After the program's turn: a file written then renamed into place is one sync.
  function flushSoon(path) {
    if (!loaded || !inFolder(path) || flushQueued) return;
    flushQueued = true;
    setTimeout(() => {
      flushQueued = false;
      flush();
    }, 0);
  }
  // The file system tells of writes only in its debugging build: its calls are wrapped.
  // (Emscripten's optimiser drops destructuring declarations here: one name at a time.)
  const closeFile = FS.close;
  const renameFile = FS.rename;
  const unlinkFile = FS.unlink;
  FS.close = (stream) => {
    const written = (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
    const path = stream.path;
    closeFile(stream);
    if (written) flushSoon(path);
  };
  FS.rename = (from, to) => {
    renameFile(from, to);
    flushSoon(PATH_FS.resolve(to));
  };
  FS.unlink = (path) => {
    unlinkFile(path);
    flushSoon(PATH_FS.resolve(path));
  };

  // The links to the data files are the page's, made anew on every visit: IndexedDB keeps
  // only what the program wrote.
  const localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = (mount, callback) =>
    localSet(mount, (error, set) => {
      if (!error)
        for (const path of Object.keys(set.entries))
          if (FS.isLink(FS.lstat(path).mode)) delete set.entries[path];
      callback(error, set);
    });

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  FS.mkdir(folder);
  // IDBFS ends the program where the browser has no IndexedDB at all: the folder stays in memory.
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    memoryOnly('no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, folder);
  addRunDependency('program folder');
  try {
    FS.syncfs(true, (error) => {
      if (error) memoryOnly(error);
      loaded = true;
      removeRunDependency('program folder');
    });
  } catch (error) {
    memoryOnly(error);
    removeRunDependency('program folder');
  }
});

// Before the program starts: a data file missing from the folder is linked in again; a file
// of that name that the folder holds already stays.
Module.openProgramFolder = () => {
  const folder = Module.programFolder;
  for (const name of FS.readdir('/data')) {
    if (name === '.' || name === '..') continue;
    const path = `${folder}/${name}`;
    let present = true;
    try {
      FS.lstat(path);
    } catch (error) {
      present = false;
    }
    if (!present) FS.symlink(`/data/${name}`, path);
  }
  FS.chdir(folder);
};
