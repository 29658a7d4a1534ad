// The page's files kept by the browser, so that after one visit the game starts and plays
// without the server. The build writes its own version into the name of the cache: a new
// build is a new service worker, which fetches its files into a cache of its own and
// deletes the old ones. The database is not here: it lives in IndexedDB.
'use strict';
var Version = '@VERSION@';
var Cache = 'kvadrello-' + Version;
// The build puts in the names of the page's manifests in its other languages.
var Files = ['./', 'index.html', 'texts.js', 'kvadrello.js', 'kvadrello.wasm',
             'manifest.webmanifest', 'kvadrello-192.png', 'kvadrello-512.png'].concat(
            '@MANIFESTS@'.split(' ').filter(function(f) { return f && f[0] !== '@'; }));

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(Cache).then(function(cache) {
    // Each file checked with the server, so that a new build never keeps an old one from
    // the browser's HTTP cache; one it has just fetched comes back as "not modified".
    return cache.addAll(Files.map(function(f) { return new Request(f, {cache: 'no-cache'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(n) {
      return n.indexOf('kvadrello-') === 0 && n !== Cache;
    }).map(function(n) { return caches.delete(n); }));
  }).then(function() { return self.clients.claim(); }));
});

// The page's own files from the cache (the page for the folder's address and for
// index.html, with or without a query); anything else from the network.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var folder = new URL(self.registration.scope).pathname;
  var page = url.pathname === folder || url.pathname === folder + 'index.html';
  var key = request.mode === 'navigate' && page ? 'index.html' : request;
  event.respondWith(caches.open(Cache).then(function(cache) {
    return cache.match(key, {ignoreSearch: true}).then(function(hit) {
      return hit || fetch(request);
    });
  }));
});
