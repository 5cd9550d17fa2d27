// A dense phone screen in Debian's chromium: the canvas's backing store is
// in device pixels, and the game paints its titles, buttons, digits and
// windows at the density that gives, without fetching any more files.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, phone, unexpectedErrors } = require('./browser');

const session = useBrowser(test);

test('the backing store is at device resolution and the images are painted at its density', async (t) => {
  if (session.skip(t)) return;
  // 844 x 390 CSS pixels, the whole screen; the stage is 650 x 390 of
  // them, and a density is device pixels a unit of it rounded up.
  const cases = [
    { scale: 2.2, width: 1857, height: 858, density: 2 },
    { scale: 2.75, width: 2321, height: 1073, density: 3 },
  ];
  for (const c of cases) {
    for (const k of Object.keys(session.env.sent)) delete session.env.sent[k];
    const context = await session.env.browser.newContext({ ...phone, deviceScaleFactor: c.scale });
    const page = await openGame(session.env, context, 30);
    const store = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const box = canvas.getBoundingClientRect();
      return { width: canvas.width, height: canvas.height, cssWidth: box.width, dpr: devicePixelRatio };
    });
    assert.ok(Math.abs(store.dpr - c.scale) < 1e-6, `device pixel ratio ${store.dpr}`);
    assert.strictEqual(store.cssWidth, 844, `${c.scale}: canvas width in CSS pixels`);
    assert.deepStrictEqual([store.width, store.height], [c.width, c.height], `${c.scale}: backing store`);
    const lines = page.lines.map((l) => l.text);
    assert.ok(lines.some((l) => l.includes(`images from '/assets/images' at density ${c.density}`)),
              `${c.scale}: ${JSON.stringify(lines)}`);
    assert.ok(lines.some((l) => /textures: \d+ images painted at density/.test(l) &&
                                l.endsWith(`density ${c.density}`)),
              `${c.scale}: ${JSON.stringify(lines)}`);
    // Painted, not fetched: no image file beyond the preloaded data.
    assert.deepStrictEqual(Object.keys(session.env.sent).filter((f) => /@\dx|\.png$/.test(f) &&
                                                                  !/icon/.test(f)), []);
    assert.deepStrictEqual(unexpectedErrors(page.errors), []);
    await context.close();
  }
});

// The menu's logo and buttons have no file on a phone: its first picture
// shows each painted at one texel a unit (a ninth of the work at three
// pixels a point), and the dense image replaces it a few pictures later.
// Seen in the sizes of the images the page uploads, and the picture each
// went up for.
test('the first picture shows the menu\'s images painted at one texel a unit, sharpened after it', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  await context.addInitScript(() => {
    window.uploads = [];
    for (const api of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
      if (!api) continue;
      const upload = api.prototype.texImage2D;
      api.prototype.texImage2D = function (...args) {
        if (args.length >= 9) {
          window.uploads.push({ w: args[3], h: args[4], picture: window.ropewick ? window.ropewick.pictures : 0 });
        }
        return upload.apply(this, args);
      };
    }
  });
  const page = await openGame(session.env, context, 1);
  // The logo is 440 x 120 units, the Play button 180 x 64.
  const images = [{ name: 'logo', w: 440, h: 120 }, { name: 'Play', w: 180, h: 64 }];
  await page.waitForFunction((list) => list.every((i) => window.uploads.some((u) => u.w === 3 * i.w && u.h === 3 * i.h)),
                             images, { timeout: 20000 });
  const uploads = await page.evaluate(() => window.uploads);
  for (const i of images) {
    const first = uploads.filter((u) => u.picture === 0);
    assert.ok(first.some((u) => u.w === i.w && u.h === i.h), `${i.name}: its draft in the first picture: ${JSON.stringify(first)}`);
    assert.ok(!first.some((u) => u.w === 3 * i.w && u.h === 3 * i.h), `${i.name}: no dense image in the first picture`);
    const dense = uploads.find((u) => u.w === 3 * i.w && u.h === 3 * i.h);
    assert.ok(dense.picture >= 1, `${i.name}: sharpened after the first picture`);
  }
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
