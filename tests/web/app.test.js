// The site as a phone app, in Debian's chromium as a landscape phone with
// touch: its manifest and icons, the service worker that lets the game start
// and play offline after the first visit (its sound's worklet and the icons
// the game fetched included),
// and full screen asked for at the first tap.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, waitForFrames, phone, unexpectedErrors, tapAt, tapButton, report, waitForPage } =
  require('./browser');

const session = useBrowser(test);

test('the manifest makes a full-screen landscape app with the game\'s icons', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 10);
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const response = await fetch(link.href);
    const manifest = await response.json();
    const icons = [];
    for (const icon of manifest.icons) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      icons.push({ sizes: icon.sizes, w: img.naturalWidth, h: img.naturalHeight });
    }
    const tab = document.querySelector('link[rel=icon]');
    const tabIcon = await fetch(tab.href);
    return { type: response.headers.get('Content-Type'), manifest, icons,
             tab: tabIcon.ok && tabIcon.headers.get('Content-Type') };
  });
  assert.strictEqual(found.type, 'application/manifest+json');
  assert.strictEqual(found.manifest.display, 'fullscreen');
  assert.strictEqual(found.manifest.orientation, 'landscape');
  assert.strictEqual(found.manifest.start_url, './');
  assert.ok(found.manifest.name && found.manifest.short_name);
  // Home screens want 192 and 512 pixel icons; each is the size it says.
  assert.deepStrictEqual(found.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
  for (const i of found.icons) assert.strictEqual(`${i.w}x${i.h}`, i.sizes);
  assert.strictEqual(found.tab, 'image/png');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

// A phone paints most of its images; a screen of one pixel a point fetches
// their files in a package of their own, which the worker keeps for it.
const offlineScreens = [
  { name: 'a phone', context: phone, screenFiles: false },
  { name: 'a small window at one pixel a point', screenFiles: true,
    context: { viewport: { width: 800, height: 480 }, deviceScaleFactor: 1, hasTouch: true } },
];

test('after the first visit the game starts and plays offline, with the icons it fetched', async (t) => {
  if (session.skip(t)) return;
  session.env.routes['/images/icon/*'] = () => ({ type: 'image/png', body: Buffer.from('icon of this visit') });
  for (const screen of offlineScreens) await playOffline(screen);
  delete session.env.routes['/images/icon/*'];
});

async function playOffline(screen) {
  const context = await session.env.browser.newContext(screen.context);
  const page = await openGame(session.env, context, 10);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const fetched1x = () => page.evaluate(() => performance.getEntriesByType('resource')
    .some((e) => /ropewick\.later-1x\.data/.test(e.name)));
  await page.waitForFunction(() => window.ropewick.laterFiles, null, { timeout: 10000 });
  assert.strictEqual(await fetched1x(), screen.screenFiles, `${screen.name}: its own images fetched or painted`);
  // The worker keeps what this screen fetched.
  await page.waitForFunction((want) => caches.keys().then((keys) => Promise.all(keys.map((k) => caches.open(k)
    .then((c) => c.keys())))).then((lists) => lists.flat().some((r) => /later-1x/.test(r.url)) === want),
  screen.screenFiles, { timeout: 10000, polling: 100 });
  // An icon as the game fetches one from its web server.
  const icon = `${session.env.url}images/icon/probe.png`;
  const online = await page.evaluate((u) => fetch(u, { cache: 'no-store' }).then((r) => r.text()), icon);
  assert.strictEqual(online, 'icon of this visit');

  await context.setOffline(true);
  await page.reload();
  await waitForFrames(page, 30);
  const menu = await report(page);
  assert.strictEqual(menu.page, 'MenuPage', screen.name);
  const offline = await page.evaluate((u) => fetch(u, { cache: 'no-store' }).then((r) => r.text()), icon);
  assert.strictEqual(offline, 'icon of this visit', 'the icon cache outlived the visit');
  // It plays: a run starts and a tap fires a rope.
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  const before = (await report(page)).sounds['4'] || 0;
  await page.waitForTimeout(200);
  await tapAt(page, 600, 80);
  await page.waitForFunction((n) => (window.ropewick.report().sounds['4'] || 0) > n, before,
                             { timeout: 5000, polling: 50 });
  // The sound's worklet module came from the cache too.
  await page.waitForFunction(() => window.ropewick.audioNode, null, { timeout: 5000 });
  assert.strictEqual(await page.evaluate(() => window.ropewick.audioOutput), 'worklet');
  // Offline, the browser logs the failed fetches of the game's service and
  // the background check of the worker; nothing of the game's own.
  const errors = unexpectedErrors(page.errors).filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e));
  assert.deepStrictEqual(errors, [], screen.name);
  assert.strictEqual(await page.evaluate(() => window.ropewick.waitingSprites), 0, screen.name);
  await context.close();
}

test('the first tap asks for full screen in landscape, once', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  await context.addInitScript(() => {
    window.fullscreenAsks = [];
    Element.prototype.requestFullscreen = function (options) {
      window.fullscreenAsks.push({ element: this.tagName, navigationUI: options && options.navigationUI });
      return Promise.reject(new TypeError('not in this test'));
    };
  });
  const page = await openGame(session.env, context, 10);
  assert.deepStrictEqual(await page.evaluate(() => window.fullscreenAsks), [], 'not before a tap');
  await tapAt(page, 400, 400);
  await page.waitForTimeout(200);
  await tapAt(page, 400, 400);
  await page.waitForTimeout(200);
  assert.deepStrictEqual(await page.evaluate(() => window.fullscreenAsks),
                         [{ element: 'HTML', navigationUI: 'hide' }]);
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
