// The browser's own faults, in Debian's chromium as a landscape phone with
// touch: local storage that fills up during a run, site data the browser
// cleared between visits, a site updated on the server while the service
// worker keeps the old one, and a page hidden for an hour.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { useBrowser, openGame, waitForFrames, waitForPage, phone, tapButton, report,
        unexpectedErrors, siteDir } = require('./browser');
const { types } = require('./serve');

const session = useBrowser(test);

// Waits until check() holds, looking every 100 ms.
async function until(what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const got = await check();
    if (got) return got;
    if (Date.now() > end) assert.fail(what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const lines = (page, pattern) => page.lines.filter((l) => pattern.test(l.text));

// From the menu into a run, left by the pause window's Menu once it has a
// score: the run's score becomes the best, as at a run's end.
async function playToABest(page) {
  await tapButton(page, 'Go');
  await until('the run has a score', async () => (await report(page)).score > 0);
  await tapButton(page, 'Gamepause');
  await until('the pause window opens', async () => (await report(page)).open_windows === 1);
  // Its buttons take a tap once its opening (a scale from small) is over:
  // the Menu button stands still.
  const menuButton = async () => JSON.stringify((await report(page)).buttons.find((b) => b.name === 'Menu'));
  let was = await menuButton();
  await until('the pause window has opened', async () => {
    await new Promise((r) => setTimeout(r, 150));
    const now = await menuButton();
    const still = now === was;
    was = now;
    return still;
  });
  await tapButton(page, 'Menu');
  await waitForPage(page, 'MenuPage', 10000);
  const menu = await report(page);
  assert.ok(menu.last_score > 0 && menu.high_score === menu.last_score, JSON.stringify(menu));
  return menu.high_score;
}

test('local storage full during a run: the best stays in memory and is stored when space returns', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  // The browser's quota, as a full storage meets it: every write refused.
  await context.addInitScript(() => {
    const setItem = Storage.prototype.setItem;
    window.storageFull = false;
    Storage.prototype.setItem = function (key, value) {
      if (window.storageFull) throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
      return setItem.call(this, key, value);
    };
  });
  const page = await openGame(session.env, context, 30);
  await page.evaluate(() => { window.storageFull = true; });
  const best = await playToABest(page);
  const stored = () => page.evaluate(() => localStorage.getItem('ropewick:HIGHSCORES_0'));
  assert.strictEqual(await stored(), null, 'nothing could be written');
  assert.strictEqual(lines(page, /refused to store preferences/).length, 1, 'one console line');

  await page.evaluate(() => { window.storageFull = false; });
  await until('the best is stored once space returns', async () => (await stored()) === `i${best}`);
  assert.strictEqual(lines(page, /stores preferences again/).length, 1);
  await page.reload();
  await waitForFrames(page, 10);
  assert.strictEqual((await report(page)).high_score, best, 'the best survived the reload');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

test('site data cleared by the browser between visits: the game starts afresh and plays', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const context = await env.browser.newContext(phone);
  let page = await openGame(env, context, 30);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.evaluate(() => localStorage.setItem('ropewick:HIGHSCORES_0', 'i777'));
  await page.reload();
  await waitForFrames(page, 10);
  assert.strictEqual((await report(page)).high_score, 777);
  await page.close();

  const cdp = await context.newCDPSession(await context.newPage());
  await cdp.send('Storage.clearDataForOrigin', { origin: env.url.replace(/\/$/, ''), storageTypes: 'all' });
  page = await openGame(env, context, 30);
  const fresh = await report(page);
  assert.strictEqual(fresh.page, 'MenuPage');
  assert.strictEqual(fresh.high_score, 0, 'the old best went with the site\'s data');
  await tapButton(page, 'Go');
  await until('a run starts', async () => (await report(page)).score !== null);
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

test('an updated site reaches the player at the next visit, never mixed with the old one', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  // The site's files through a route, each marked with the build it is
  // from; the second build is this one under another version (the version
  // changes with the files of a build).
  let build = 'v1';
  const pageVersion = /\?v=([0-9a-f]{16})/.exec(fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8'))[1];
  env.routes['/*'] = (req) => {
    let rel = new URL(req.url, 'http://x').pathname;
    if (rel === '/') rel = '/index.html';
    const file = path.join(siteDir, path.normalize(rel));
    if (!file.startsWith(siteDir + path.sep) || !fs.existsSync(file)) return { status: 404 };
    let body = fs.readFileSync(file);
    if (build === 'v2' && (rel === '/index.html' || rel === '/sw.js')) {
      body = Buffer.from(body.toString().split(pageVersion).join(`${pageVersion}2`)
        .replace("'ropewick-site-", "'ropewick-site-2"));
    }
    return { type: types[path.extname(file)], body, headers: { 'X-Site': build } };
  };
  const context = await env.browser.newContext(phone);
  // The build each file of the game came from, as the page loaded it (the
  // page holds the game's script).
  const visit = async () => {
    const page = await context.newPage();
    page.files = {};
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    page.on('response', (r) => {
      const name = new URL(r.url()).pathname;
      if ((/\.(js|wasm|data)$/.test(name) && name !== '/sw.js') || name === '/') {
        page.files[name] = r.headers()['x-site'];
      }
    });
    await page.goto(env.url);
    await waitForFrames(page, 10);
    await until('the later images arrive', () => page.files['/ropewick.later.data']);
    return page;
  };
  const builds = (page) => [...new Set(Object.values(page.files))];

  let page = await visit();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  assert.deepStrictEqual(builds(page), ['v1']);
  await page.close();

  build = 'v2';
  page = await visit();
  assert.deepStrictEqual(builds(page), ['v2'], JSON.stringify(page.files));
  assert.ok(Object.keys(page.files).length >= 3, JSON.stringify(page.files));
  assert.deepStrictEqual(page.errors, []);
  await page.close();

  // Offline the kept site starts, one build whole, whichever worker keeps it.
  await context.setOffline(true);
  page = await visit();
  assert.strictEqual(builds(page).length, 1, JSON.stringify(page.files));
  assert.deepStrictEqual(page.errors, []);
  await context.close();
  delete env.routes['/*'];
});

test('a page hidden for an hour comes back paused and keeps its pace', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  // The page's clocks (performance, frame times, the date) move an hour on
  // while it is hidden, as after a phone locked for an hour.
  await context.addInitScript(() => {
    let offset = 0;
    const now = performance.now.bind(performance);
    performance.now = () => now() + offset;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => raf((ts) => f(ts + offset));
    const dateNow = Date.now;
    Date.now = () => dateNow() + offset;
    window.skipClocks = (ms) => { offset += ms; };
  });
  const page = await openGame(session.env, context, 30);
  await tapButton(page, 'Go');
  await until('the run starts', async () => (await report(page)).score !== null);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
    return window.ropewick.frames;
  }, hidden);
  await setHidden(true);
  await page.evaluate(() => window.skipClocks(3600 * 1000));
  const shown = await setHidden(false);
  await waitForFrames(page, shown + 30);
  const paused = await report(page);
  assert.strictEqual(paused.page, 'MainPage');
  assert.strictEqual(paused.open_windows, 1, 'the pause window is open');
  // The hour is not caught up in steps: the run stands still, the pictures go on.
  await waitForFrames(page, shown + 60);
  assert.deepStrictEqual((await report(page)).head, paused.head);
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
