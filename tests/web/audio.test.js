// The game's sound in Debian's chromium as a landscape phone with touch:
// after the first tap the music is heard, through the audio worklet where
// the browser has one and through the script processor where it has not,
// and a hidden page is silent until it shows again.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, phone, unexpectedErrors, tapAt } = require('./browser');

const session = useBrowser(test);

// An analyser on the game's output node, read by peak().
async function listen(page) {
  await page.evaluate(() => {
    const rw = window.ropewick;
    rw.testAnalyser = rw.audio.createAnalyser();
    rw.testAnalyser.fftSize = 2048;
    rw.audioNode.connect(rw.testAnalyser);
  });
}

// The loudest sample of the output's latest 2048 frames.
const peak = (page) => page.evaluate(() => {
  const samples = new Float32Array(2048);
  window.ropewick.testAnalyser.getFloatTimeDomainData(samples);
  return samples.reduce((m, s) => Math.max(m, Math.abs(s)), 0);
});

// Waits until the output is louder than `level`; resolves to the peak heard.
async function heard(page, level, timeout = 10000) {
  const end = Date.now() + timeout;
  let loudest = 0;
  while (Date.now() < end) {
    loudest = Math.max(loudest, await peak(page));
    if (loudest > level) break;
    await page.waitForTimeout(50);
  }
  return loudest;
}

const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

const outputs = [
  { name: 'with audio worklets', init: null, output: 'worklet' },
  { name: 'without audio worklets', init: () => { delete window.AudioWorkletNode; }, output: 'script' },
];

for (const c of outputs) {
  test(`${c.name} the music plays after the first tap and a hidden page is silent`, async (t) => {
    if (session.skip(t)) return;
    const context = await session.env.browser.newContext(phone);
    if (c.init) await context.addInitScript(c.init);
    const page = await openGame(session.env, context, 10);
    assert.strictEqual(await page.evaluate(() => window.ropewick.audio || null), null,
                       'no sound before a tap');
    await tapAt(page, 400, 460);  // below the menu's buttons
    await page.waitForFunction(() => window.ropewick.audioNode, null, { timeout: 10000 });
    assert.strictEqual(await page.evaluate(() => window.ropewick.audioOutput), c.output);
    assert.strictEqual(await page.evaluate(() => window.ropewick.audio.state), 'running');
    await listen(page);
    assert.ok(await heard(page, 0.01) > 0.01, 'the music is heard');

    await setHidden(page, true);
    await page.waitForTimeout(400);  // what was queued before has played
    let loudest = 0;
    for (let i = 0; i < 6; i++) {
      loudest = Math.max(loudest, await peak(page));
      await page.waitForTimeout(50);
    }
    assert.ok(loudest < 1e-4, `a hidden page is silent (peak ${loudest})`);
    const blocks = await page.evaluate(() => window.ropewick.audioBlocks);
    await page.waitForTimeout(200);
    assert.ok(await page.evaluate(() => window.ropewick.audioBlocks) > blocks,
              'the output keeps running while hidden');

    await setHidden(page, false);
    assert.ok(await heard(page, 0.01) > 0.01, 'the music is heard again once the page shows');
    assert.deepStrictEqual(unexpectedErrors(page.errors), []);
    await context.close();
  });
}
