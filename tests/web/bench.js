// Prints the browser build's figures: what a phone downloads (the page, the
// script, the module and its preloaded files, gzip-compressed as served)
// and the time from navigation to the first frame drawn, in headless
// chromium as a landscape phone (median of 5 loads, each in a fresh context
// so nothing comes from the cache). Targets: at most 1.5 MB, at most 1 s.
'use strict';
const { start, waitForFrames, phone } = require('./browser');

(async () => {
  const env = await start();
  if (env.skip) {
    console.log(`web: skipped (${env.skip})`);
    return;
  }
  const times = [];
  let bytes = null;
  for (let i = 0; i < 5; i++) {
    for (const k of Object.keys(env.sent)) delete env.sent[k];
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(env.url);
    await waitForFrames(page, 1);
    times.push(await page.evaluate(() => window.ropewick.firstFrameMs));
    if (bytes === null) bytes = { ...env.sent };
    await context.close();
  }
  await env.close();
  times.sort((a, b) => a - b);
  const total = Object.values(bytes).reduce((a, b) => a + b, 0);
  for (const [file, n] of Object.entries(bytes)) {
    console.log(`web: transfer ${file.padEnd(16)} ${(n / 1024).toFixed(1).padStart(8)} KiB (gzip)`);
  }
  console.log(`web: transfer total              ${(total / 1e6).toFixed(3)} MB (target <= 1.5 MB)`);
  console.log(`web: first frame after navigation ${Math.round(times[2])} ms median, ` +
              `${Math.round(times[0])}-${Math.round(times[4])} ms range (target <= 1000 ms)`);
})().catch((e) => {
  console.error(`web: benchmark failed: ${e.message}`);
  process.exit(1);
});
