// The switches and the vibration in Debian's chromium as a landscape phone
// with touch: a rope that sticks vibrates the phone (on by default where
// the browser can vibrate), and the menu's switches are remembered across
// a reload. (That a switched-off vibration is not asked for is tested
// through the desktop game, which sends the same command.)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, phone, unexpectedErrors, tapAt, tapButton, report, waitForPage, waitForFrames } =
  require('./browser');

const session = useBrowser(test);

test('a rope that sticks vibrates the phone; the switches turn it and the music off, across a reload', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  // Counts the vibrations the game asks for.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
  });
  const page = await openGame(session.env, context, 30);
  let r = await report(page);
  assert.strictEqual(r.switches.vibrate, true, 'on where the browser vibrates');
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  // Taps on the first segment's middle anchor until a rope sticks there.
  for (let i = 0; i < 6; i++) {
    await page.waitForTimeout(400);
    await tapAt(page, 375, 200);
    const felt = await page.waitForFunction(() => window.vibrations.length > 0, null,
                                            { timeout: 1500, polling: 50 }).catch(() => null);
    if (felt) break;
  }
  const felt = await page.evaluate(() => window.vibrations);
  assert.ok(felt.length > 0, 'a vibration when a rope stuck');
  assert.ok(felt.every((ms) => ms === 30), `short ones: ${felt}`);

  // Back on the menu: the vibration and music switches off, then a reload.
  await page.reload();
  await waitForFrames(page, 30);
  await tapButton(page, 'VibrateSwitch');
  await page.waitForTimeout(300);
  await tapButton(page, 'MusicSwitch');
  await page.waitForFunction(() => !window.ropewick.report().switches.music, null, { timeout: 5000 });
  await page.reload();
  await waitForFrames(page, 30);
  r = await report(page);
  assert.strictEqual(r.switches.vibrate, false);
  assert.strictEqual(r.switches.music, false);
  assert.strictEqual(r.switches.music_heard, false);
  assert.strictEqual(r.switches.sound, true);
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
