// The site's service worker: after the first visit the game starts and
// plays without a network. The site's files are kept in one cache per
// build (@SITE_VERSION@, a hash of the files written by the build), taken
// whole at install so the script, module and data always match; the icons
// the game fetches from its web server are kept in a cache of their own
// that outlives visits and builds.
'use strict';
const SITE = 'ropewick-site-@SITE_VERSION@';
const ICONS = 'ropewick-icons';
// With the icons the page names; the largest home-screen icon is left to
// the browser, which fetches it when the site is added (it would be a
// sixteenth of the first visit's download).
const FILES = ['./', 'index.html', 'ropewick.js', 'ropewick.wasm', 'ropewick.data', @LATER_FILE@
               'audio-worklet.js', 'settings.json', 'manifest.webmanifest', 'icon-32.png',
               'icon-192.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(SITE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('ropewick-site-') && k !== SITE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

const isIcon = (url) => /\/images\/icon\/[^/]+\.png$/.test(url.pathname);

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (isIcon(url)) {
    // Once fetched, an icon comes from here (the game fetches it again on
    // every visit: its own icon folder lives in memory).
    event.respondWith(caches.open(ICONS).then((c) => c.match(request.url).then((hit) => hit ||
      fetch(request).then((response) => {
        if (response.ok) c.put(request.url, response.clone());
        return response;
      }))));
    return;
  }
  if (url.origin !== self.location.origin) return;
  if (url.pathname.endsWith('/settings.json')) {
    // The site's operator may change it: the network first.
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) caches.open(SITE).then((c) => c.put(request, response.clone()));
      return response.clone();
    }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit ||
      new Response('', { status: 404 }))));
    return;
  }
  event.respondWith(caches.open(SITE).then((c) => c.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
