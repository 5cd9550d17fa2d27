// The site in two packages: the first frame needs only the first (the
// module, its script and the menu's files); the images the menu does not
// draw come in ropewick.later.data, fetched after that frame. The menu never
// waits for them, a page change does, and a failed fetch is tried again.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { useBrowser, openGame, phone, unexpectedErrors, tapAt, report, waitForPage, siteDir } =
  require('./browser');

const session = useBrowser(test);

test('the menu draws whole before the later images, Play waits for them, a failed fetch is tried again', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const file = fs.readFileSync(path.join(siteDir, 'ropewick.later.data'));
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  let asked = 0;
  env.routes['/ropewick.later.data'] = () => {
    asked++;
    if (asked === 1) return { status: 503, body: 'busy' };
    return held.then(() => ({ type: 'application/octet-stream', body: file }));
  };
  const context = await env.browser.newContext(phone);
  const page = await openGame(env, context, 30);
  await page.waitForFunction(() => performance.getEntriesByType('resource')
    .filter((e) => /ropewick\.later\.data$/.test(e.name)).length >= 1, null, { timeout: 10000 });
  for (let i = 0; i < 50 && asked < 2; i++) await page.waitForTimeout(100);
  assert.strictEqual(asked, 2, 'the failed fetch was tried again');
  assert.ok(page.lines.some((l) => /ropewick\.later\.data \(HTTP 503\), tried again/.test(l.text)));
  const timing = await page.evaluate(() => ({
    firstFrame: window.ropewick.firstFrameMs,
    later: performance.getEntriesByType('resource').filter((e) => /ropewick\.later\.data$/.test(e.name))
      .map((e) => e.startTime),
  }));
  assert.ok(timing.later.every((s) => s >= timing.firstFrame),
            `fetched after the first frame: ${JSON.stringify(timing)}`);

  // The menu has everything it draws; Play waits until the images are in.
  await waitForPage(page, 'MenuPage', 10000);
  const go = (await report(page)).buttons.find((b) => b.name === 'Go');
  await tapAt(page, go.x, go.y);
  await page.waitForTimeout(1500);
  assert.strictEqual((await report(page)).page, 'MenuPage', 'the page change waits');
  release();
  await waitForPage(page, 'MainPage', 10000);
  const frames = await page.evaluate(() => window.ropewick.frames);
  await page.waitForFunction((n) => window.ropewick.frames > n + 30, frames, { timeout: 10000 });
  assert.strictEqual(await page.evaluate(() => window.ropewick.picturesWaiting || 0), 0,
                     'no picture left out a sprite for its image');
  const errors = unexpectedErrors(page.errors).filter((e) => !/status of 503/.test(e));
  assert.deepStrictEqual(errors, []);
  await context.close();
  delete env.routes['/ropewick.later.data'];
});
