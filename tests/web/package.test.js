// The site in packages: the first frame needs only the first (the module,
// its script and the menu's files); the images the menu does not draw on a
// phone come in ropewick.later.data, fetched after that frame, and the
// files of the images a dense screen paints itself in ropewick.later-1x.data,
// fetched only at one pixel a point. A page change waits for them, and a
// failed fetch is tried again.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { useBrowser, openGame, phone, unexpectedErrors, tapAt, tapButton, report, waitForPage, siteDir } =
  require('./browser');

const session = useBrowser(test);

// A phone paints the menu's logo and buttons itself (denser than their
// files) and never fetches the package of those files; a window of the
// stage's own size at one pixel a point draws their files, which come a
// moment after its first frame.
const screens = [
  { name: 'a phone', context: phone, menuWaits: false, fetches1x: false },
  { name: 'a small window at one pixel a point', menuWaits: true, fetches1x: true,
    context: { viewport: { width: 800, height: 480 }, deviceScaleFactor: 1, hasTouch: true } },
];

test('the menu draws whole before the later images, Play waits for them, a failed fetch is tried again', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const file = fs.readFileSync(path.join(siteDir, 'ropewick.later.data'));
  for (const screen of screens) {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let asked = 0;
    env.routes['/ropewick.later.data'] = () => {
      asked++;
      if (asked === 1) return { status: 503, body: 'busy' };
      return held.then(() => ({ type: 'application/octet-stream', body: file }));
    };
    const context = await env.browser.newContext(screen.context);
    const page = await openGame(env, context, 30);
    for (let i = 0; i < 50 && asked < 2; i++) await page.waitForTimeout(100);
    assert.strictEqual(asked, 2, `${screen.name}: the failed fetch was tried again`);
    assert.ok(page.lines.some((l) => /ropewick\.later\.data \(HTTP 503\), tried again/.test(l.text)));
    const timing = await page.evaluate(() => ({
      firstFrame: window.ropewick.firstFrameMs,
      later: performance.getEntriesByType('resource').filter((e) => /ropewick\.later\.data(\?|$)/.test(e.name))
        .map((e) => e.startTime),
      later1x: performance.getEntriesByType('resource').filter((e) => /ropewick\.later-1x\.data(\?|$)/.test(e.name))
        .map((e) => e.startTime),
    }));
    assert.ok(timing.later.length >= 1 && timing.later.every((s) => s >= timing.firstFrame),
              `${screen.name}: fetched after the first frame: ${JSON.stringify(timing)}`);
    assert.strictEqual(timing.later1x.length, screen.fetches1x ? 1 : 0,
                       `${screen.name}: the files of the images a dense screen paints: ${JSON.stringify(timing)}`);
    assert.ok(timing.later1x.every((s) => s >= timing.firstFrame), screen.name);

    // Play waits until the images are in.
    await waitForPage(page, 'MenuPage', 10000);
    const waited = await page.evaluate(() => window.ropewick.picturesWaiting || 0);
    assert.strictEqual(waited > 0, screen.menuWaits, `${screen.name}: ${waited} menu pictures left a sprite out`);
    await tapButton(page, 'Go');
    await page.waitForTimeout(1500);
    assert.strictEqual((await report(page)).page, 'MenuPage', `${screen.name}: the page change waits`);
    release();
    await waitForPage(page, 'MainPage', 10000);
    const left = () => page.evaluate(() => window.ropewick.picturesWaiting || 0);
    const before = await left();
    const frames = await page.evaluate(() => window.ropewick.frames);
    await page.waitForFunction((n) => window.ropewick.frames > n + 30, frames, { timeout: 10000 });
    assert.strictEqual(await page.evaluate(() => window.ropewick.waitingSprites), 0, screen.name);
    assert.strictEqual(await left(), before, `${screen.name}: no picture of the run left out a sprite`);
    if (!screen.menuWaits) assert.strictEqual(before, 0, `${screen.name}: no picture at all`);
    const errors = unexpectedErrors(page.errors).filter((e) => !/status of 503/.test(e));
    assert.deepStrictEqual(errors, [], screen.name);
    await context.close();
  }
  delete env.routes['/ropewick.later.data'];
});
