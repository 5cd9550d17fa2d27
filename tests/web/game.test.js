// The browser build in Debian's chromium, as a phone held sideways with a
// touch screen: the page loads clean, the canvas fits the screen, the game
// runs, stops while hidden, and keeps its preferences across a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { useBrowser, openGame, waitForFrames, phone, unexpectedErrors, tapAt, tapScreen, report, waitForPage } =
  require('./browser');

const shotDir = path.resolve(__dirname, '../../build-web/screenshots');

// 8 x 8 samples (RGBA bytes) of a screenshot, decoded by the page itself.
function samplePng(page, png) {
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const probe = document.createElement('canvas');
    probe.width = 8;
    probe.height = 8;
    const g = probe.getContext('2d');
    g.drawImage(img, 0, 0, 8, 8);
    return Array.from(g.getImageData(0, 0, 8, 8).data);
  }, 'data:image/png;base64,' + png.toString('base64'));
}

const session = useBrowser(test);

test('the page loads clean and the canvas fills the landscape screen, sharp', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  const box = await page.evaluate(() => {
    const c = document.querySelector('canvas');
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, pw: c.width, ph: c.height,
             loading: getComputedStyle(document.getElementById('loading')).display,
             touch: getComputedStyle(c).touchAction };
  });
  // 844 x 390 screen: the canvas is the whole screen (the game shows more
  // world beside the 5:3 stage).
  assert.deepStrictEqual([box.x, box.y, box.w, box.h], [0, 0, 844, 390]);
  assert.strictEqual(box.pw, Math.round(box.w * 3), 'backing store in device pixels');
  assert.strictEqual(box.ph, Math.round(box.h * 3));
  assert.strictEqual(box.loading, 'none', 'the loading screen goes at the first frame');
  assert.strictEqual(box.touch, 'none');
  fs.mkdirSync(shotDir, { recursive: true });
  const png = await page.locator('canvas').screenshot({ path: path.join(shotDir, 'start.png') });
  assert.ok(png.length > 0);
  const colours = await samplePng(page, png);
  assert.ok(colours.some((v, i) => i % 4 !== 3 && v > 0), 'the canvas shows the scene, not black');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

test('a hidden page stops the game and showing it again resumes it', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 10);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
    return window.ropewick.frames;
  }, hidden);
  const atHide = await setHidden(true);
  await page.waitForTimeout(300);
  const whileHidden = await page.evaluate(() => window.ropewick.frames);
  assert.strictEqual(whileHidden, atHide, 'no frames while hidden');
  await setHidden(false);
  await waitForFrames(page, whileHidden + 10);
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

test('the preferences survive a reload', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 10);
  // The game makes a device identifier at its first start and keeps it.
  const first = await page.evaluate(() => localStorage.getItem('ropewick:DeviceUUID'));
  assert.match(first || '', /^s[0-9a-f]{32}$/);
  await page.reload();
  await waitForFrames(page, 10);
  const second = await page.evaluate(() => localStorage.getItem('ropewick:DeviceUUID'));
  assert.strictEqual(second, first, 'the game read the stored identifier back');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

const shots = (r) => (r.sounds && r.sounds['4']) || 0; // the rope's shoot sound

test('a run from the play button to the game-over page, and its best score after a reload', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  const menu = await report(page);
  assert.strictEqual(menu.page, 'MenuPage');
  const go = menu.buttons.find((b) => b.name === 'Go');
  assert.ok(go, 'the menu has its play button');
  await tapScreen(page, go.x, go.y);
  await waitForPage(page, 'MainPage', 10000);

  // Each tap fires a rope toward the touched point.
  const before = shots(await report(page));
  for (let i = 0; i < 3; i++) {
    await page.waitForTimeout(150);
    await tapAt(page, 600, 80);
  }
  await page.waitForFunction((n) => (window.ropewick.report().sounds['4'] || 0) >= n, before + 3,
                             { timeout: 5000, polling: 50 });
  fs.mkdirSync(shotDir, { recursive: true });
  await page.locator('canvas').screenshot({ path: path.join(shotDir, 'play.png') });

  // Left alone, the figure falls and the run ends.
  await waitForPage(page, 'OverPage', 60000);
  const over = await report(page);
  assert.ok(over.last_score > 0, `score ${over.last_score}`);
  assert.strictEqual(over.high_score, over.last_score);
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);

  await page.reload();
  await waitForFrames(page, 10);
  const again = await report(page);
  assert.strictEqual(again.page, 'MenuPage');
  assert.strictEqual(again.high_score, over.high_score, 'the best score was kept');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
