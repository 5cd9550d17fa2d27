// The site's service worker: after the first visit the game starts and
// plays without a network. The site's files are kept in one cache per
// build (@SITE_VERSION@, a hash of the files written by the build), taken
// whole at install so the script, module and data always match; the icons
// the game fetches from its web server are kept in a cache of their own
// that outlives visits and builds. The page itself comes from the network
// whenever there is one, and a page asks for the files of its own build
// (NAME?v=FILES_VERSION): an updated site reaches the player at the next
// visit, and no page ever runs with another build's files.
'use strict';
const SITE = 'ropewick-site-@SITE_VERSION@';
// The version a page of this build names its files with (NAME?v=...).
const FILES_VERSION = '@FILES_VERSION@';
// How long a visit waits for the page from the network before it takes
// the kept one (a network that answers nothing, say).
const PAGE_WAIT_MS = 3000;
const ICONS = 'ropewick-icons';
// The build's files under the names its page asks for (the same requests,
// so the first install takes them from the browser's HTTP cache), each
// once: the page as './', which answers a visit of 'index.html' too; of the
// icons only the tab's, the home-screen ones are the browser's to fetch
// when the site is added (they would be a tenth of the first visit's
// download).
const FILES = ['./', `ropewick.wasm?v=${FILES_VERSION}`,
               @LATER_FILE@ `audio-worklet.js?v=${FILES_VERSION}`, 'settings.json',
               'manifest.webmanifest', 'icon-32.png'];
// The files only some screens fetch (the images a screen of one pixel a
// point draws from file, which denser ones paint): kept when a page of
// this build names them (a message after its first visit), or when the
// cache of the build before held its own.
const SCREEN_FILES = [@LATER_1X_FILE@];
// The same file of any build: the deployed names hold their content's hash
// (ropewick.<hash>.later-1x.data).
const fileKind = (u) => new URL(u, self.location).pathname.replace(/\.[0-9a-f]{12}\./, '.');
const sameFile = (a, b) => fileKind(a) === fileKind(b);

// The first install keeps the files the page has just fetched (from the
// browser's HTTP cache: no second download) and takes over at once. An
// update asks the server again for every file (a revalidation, so that no
// stale copy from the HTTP cache joins the new version) and waits until no
// page of the old worker is open: a page still running the old build may
// yet ask for its later files, which only the old cache holds.
function screenFilesKeptBefore() {
  return caches.keys().then((keys) => Promise.all(keys.filter((k) => k.startsWith('ropewick-site-') &&
    k !== SITE).map((k) => caches.open(k).then((c) => c.keys()))))
    .then((lists) => SCREEN_FILES.filter((f) => lists.some((requests) =>
      requests.some((r) => sameFile(r.url, f)))));
}

self.addEventListener('install', (event) => {
  const update = Boolean(self.registration.active);
  event.waitUntil(screenFilesKeptBefore().then((more) => {
    const requests = FILES.concat(more).map((f) => new Request(f, { cache: update ? 'no-cache' : 'default' }));
    return caches.open(SITE).then((c) => c.addAll(requests));
  }).then(() => (update ? undefined : self.skipWaiting())));
});

// A page of this build names the files its screen fetched.
self.addEventListener('message', (event) => {
  const keep = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const files = SCREEN_FILES.filter((f) => keep.some((k) => typeof k === 'string' && k === f));
  if (files.length) event.waitUntil(caches.open(SITE).then((c) => c.addAll(files)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('ropewick-site-') && k !== SITE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function pageFromNetwork(request) {
  const kept = () => caches.open(SITE).then((c) => c.match(request, { ignoreSearch: true })
    .then((hit) => hit || c.match('./')));
  return new Promise((resolve) => {
    let settled = false;
    const fallBack = (response) => {
      if (settled) return;
      settled = true;
      resolve(kept().then((hit) => hit || response || fetch(request)));
    };
    const timer = setTimeout(() => fallBack(null), PAGE_WAIT_MS);
    fetch(request).then((response) => {
      clearTimeout(timer);
      if (!response.ok) {
        fallBack(response);
      } else if (!settled) {
        settled = true;
        resolve(response);
      }
    }, () => {
      clearTimeout(timer);
      fallBack(null);
    });
  });
}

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
  if (request.mode === 'navigate') {
    // The page comes from the network when there is one, so an updated site
    // reaches the player at the next visit; the kept page only offline.
    event.respondWith(pageFromNetwork(request));
    return;
  }
  const version = url.searchParams.get('v');
  // A page of another build (newer, from the network) gets its own files
  // from the network: never this cache's, which belong to another build.
  if (version !== null && version !== FILES_VERSION) return;
  if (url.pathname.endsWith('/settings.json')) {
    // The site's operator may change it: the network first.
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) caches.open(SITE).then((c) => c.put(request, response.clone()));
      return response.clone();
    }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit ||
      new Response('', { status: 404 }))));
    return;
  }
  // A file only some screens fetch is kept once it has been fetched here.
  const keep = SCREEN_FILES.some((f) => sameFile(f, request.url));
  event.respondWith(caches.open(SITE).then((c) => c.match(request, { ignoreSearch: true })
    .then((hit) => hit || fetch(request).then((response) => {
      if (keep && response.ok && version === FILES_VERSION) c.put(request, response.clone());
      return response;
    }))));
});
