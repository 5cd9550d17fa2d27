// The browser's own faults, in Debian's chromium as a landscape phone with
// touch: local storage that fills up during a run, site data the browser
// cleared between visits, and a page hidden for an hour.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, waitForFrames, waitForPage, phone, tapButton, report,
        unexpectedErrors } = require('./browser');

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

// From the menu into a run; left alone, the figure falls and the run ends
// with its score as the best.
async function playToABest(page) {
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  await waitForPage(page, 'OverPage', 60000);
  const over = await report(page);
  assert.ok(over.last_score > 0 && over.high_score === over.last_score, JSON.stringify(over));
  return over.high_score;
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
