// The service worker of the browser build: keeps the page, the game (.js, .wasm, .data) and the icons in a
// cache of its own build, so that the game starts and plays without a network once it has been loaded.
// The build fills in BUILD (a hash of the files) and FILES (scripts/web/stamp-worker.mjs): a new build is
// a new worker with a new cache, and the old cache is deleted when the new worker takes over.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const PREFIX = 'swarmshot-';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // Straight from the server, past the browser's HTTP cache, so the cache holds this build's files.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    // The page that installed the first worker is served by it from now on, without a reload.
    await self.clients.claim();
  })());
});

// A newer build waits while a page of the older one may still be loading its files; the page says when it
// has all of them (the game is running), and from then on the new build serves the next load.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page under its folder's address or its own, with any query (the game's options), is one page.
  const page = request.mode === 'navigate'
    && (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  // Looked up by name, not opened: opening would make the cache again if a newer build has just deleted
  // it, and the empty copy would stay beside the newer cache.
  event.respondWith((async () => {
    const hit = await caches.match(page ? 'index.html' : request, { ignoreSearch: page, cacheName: CACHE });
    return hit ?? fetch(request);
  })());
});
