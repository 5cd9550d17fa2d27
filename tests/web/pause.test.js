// Leaving the page during a run, in Debian's chromium as a landscape phone
// with touch: the run stops with its pause window open, stays so when the
// page shows again, and a tap on the window goes on.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, waitForFrames, phone, tapAt, report } = require('./browser');

const session = useBrowser(test);

async function until(page, what, check, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const r = await report(page);
    if (check(r)) return r;
    if (Date.now() > end) assert.fail(`${what}: ${JSON.stringify(r)}`);
    await page.waitForTimeout(100);
  }
}

test('a page hidden during a run comes back paused, and a tap on the pause window goes on', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 60);
  await tapAt(page, 400, 290);  // the menu's play button
  await until(page, 'the run starts', (r) => r.page === 'MainPage' && r.score !== null);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
    return window.ropewick.frames;
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(300);
  const shown = await setHidden(false);
  await waitForFrames(page, shown + 30);
  const paused = await report(page);
  assert.strictEqual(paused.page, 'MainPage');
  assert.strictEqual(paused.open_windows, 1, 'the pause window is open');
  await waitForFrames(page, shown + 60);
  const later = await report(page);
  assert.deepStrictEqual(later.head, paused.head, 'the game step stands still');
  await tapAt(page, 400, 240);  // the pause window's surface
  await until(page, 'the run goes on', (r) => r.open_windows === 0 &&
    JSON.stringify(r.head) !== JSON.stringify(paused.head));
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});
