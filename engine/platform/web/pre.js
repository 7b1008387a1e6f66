// Runs before the game starts: the player's data folder (settings, events) is mounted on the page's
// IndexedDB and read back from it, so what a previous visit saved is there when the game opens it.
// Under Node (headless runs) there is no IndexedDB, and the folder stays in memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var dir = Module['swarmshotDataDir'];
  if (!dir || typeof indexedDB === 'undefined') return;
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  Module.swarmshotSaveMounted = true;
  addRunDependency('swarmshot-player-data');
  FS.syncfs(true, function(err) {
    if (err) console.warn('swarmshot: reading player data failed: ' + err);
    removeRunDependency('swarmshot-player-data');
  });
});
