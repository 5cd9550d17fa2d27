// Prints the browser build's figures: what a phone downloads (every file the
// first visit fetches, gzip-compressed as served) and the time from
// navigation to the first picture on screen (drawn, and taken by the
// browser: window.ropewick.firstFrameMs), in headless chromium as a landscape
// phone, each load in a fresh context so nothing comes from a cache: on the
// local network and under Chromium's "Fast 3G" profile (median of 5 each;
// target at most 2.5 s on Fast 3G, 0.4 s on loopback), Fast 3G both gzip and
// brotli (as the site's nginx sends it), with where the time went. Also the
// time of the sound's first mix on the main thread, and the game's own work
// in each picture of a run at 1x and 4x CPU throttling (target p99 at most
// 4 ms at 4x). The first
// visit's files are also counted as the deployable site sends them: their
// gzip and brotli copies in build-web/dist (scripts/web-dist), as nginx's
// gzip_static and brotli_static serve them (targets 350 and 300 KB).
'use strict';
const os = require('os');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { start, waitForFrames, throttle, phone, tapAt, tapButton, siteDir } = require('./browser');

// The bytes of a site file (by its path on the server) as the dist's
// precompressed copies: { gz, br } (a file without copies counts whole, as
// it goes out), or null when the dist lacks it. The script, module and
// packages carry the hash of their content in the dist's names.
function distSizes(dist, rel) {
  let name = rel.replace(/^\//, '') || 'index.html';
  const m = /^ropewick\.(.+)$/.exec(name);
  if (m && fs.existsSync(path.join(siteDir, name))) {
    const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(siteDir, name)))
      .digest('hex').slice(0, 12);
    name = `ropewick.${hash}.${m[1]}`;
  }
  const file = path.join(dist, name);
  if (!fs.existsSync(file)) return null;
  const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : fs.statSync(file).size);
  return { gz: size(file + '.gz'), br: size(file + '.br') };
}

// Where each load's time went: when the page's last byte came, how many
// requests went out before the first picture (each costs a round trip on
// a slow network), when the last of their bytes came; median over the
// loads (ms after navigation).
async function loadSteps(page) {
  return page.evaluate(() => {
    const first = window.ropewick.firstFrameMs;
    const nav = performance.getEntriesByType('navigation')[0];
    const before = performance.getEntriesByType('resource').filter((e) => e.startTime < first);
    return { page: nav.responseEnd, requests: 1 + before.length,
             lastByte: Math.max(nav.responseEnd, ...before.map((e) => e.responseEnd)), first };
  });
}

async function firstFrames(env, loads, slow) {
  const times = [];
  const steps = [];
  let bytes = null;
  let fetched = null;
  for (let i = 0; i < loads; i++) {
    for (const k of Object.keys(env.sent)) delete env.sent[k];
    for (const k of Object.keys(env.fetched)) delete env.fetched[k];
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    if (slow) await throttle(page);
    await page.goto(env.url);
    await waitForFrames(page, 1, 60000);
    times.push(await page.evaluate(() => window.ropewick.firstFrameMs));
    steps.push(await loadSteps(page));
    // What the first visit fetched, with whatever it fetches in the background.
    await page.waitForTimeout(slow ? 3000 : 500);
    if (bytes === null) bytes = { ...env.sent };
    if (fetched === null) fetched = { ...env.fetched };
    await context.close();
  }
  times.sort((a, b) => a - b);
  const mid = (key) => steps.map((st) => st[key]).sort((a, b) => a - b)[(loads - 1) >> 1];
  const step = { page: mid('page'), requests: mid('requests'), lastByte: mid('lastByte'),
                 afterLastByte: mid('first') - mid('lastByte') };
  return { times, bytes, fetched, median: times[(loads - 1) >> 1], step };
}

const stepsText = (r) => `(page in at ${Math.round(r.step.page)} ms, ${r.step.requests} requests before it, ` +
  `their last byte at ${Math.round(r.step.lastByte)} ms, then ${Math.round(r.step.afterLastByte)} ms to the picture)`;

// How long the sound's first mix takes on the main thread when the first
// tap comes right after the first frame and when it comes 2 s later (the
// clips are made between frames meanwhile).
async function firstMix(env) {
  const out = {};
  for (const wait of [0, 2000]) {
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(env.url);
    await waitForFrames(page, 1, 60000);
    await page.waitForTimeout(wait);
    await tapAt(page, 400, 460);
    await page.waitForFunction(() => window.ropewick.audioBlocks > 0, null, { timeout: 10000 });
    out[wait] = await page.evaluate(() => window.ropewick.audioFirstMixMs);
    await context.close();
  }
  return out;
}

// The game's own work in each animation frame during a run (its callback,
// the WebGL calls it makes), at three pixels a point with Chromium's CPU
// throttling at `rate`: median and 99th percentile over `pictures`
// pictures, in ms; the textures uploaded meanwhile, and the WebGL calls a
// picture after. The wrapper around the page's requestAnimationFrame makes
// nothing per frame itself, so that the collector's pauses it measures are
// the game's.
async function frameWork(env, rate, pictures = 600) {
  const context = await env.browser.newContext(phone);
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    const work = new Float64Array(100000);
    let n = 0, due = [], next = [], asked = false;
    const tick = (ts) => {
      const run = due;
      due = next;
      next = run;
      asked = false;
      const start = performance.now();
      window.inFrame = true;
      for (let i = 0; i < run.length; i++) run[i](ts);
      window.inFrame = false;
      run.length = 0;
      if (n < work.length) work[n++] = performance.now() - start;
    };
    window.requestAnimationFrame = (f) => {
      due.push(f);
      if (!asked) {
        asked = true;
        raf(tick);
      }
      return 1;
    };
    window.frameWork = { count: () => n, reset: () => { n = 0; }, values: () => Array.from(work.subarray(0, n)) };
    // Texture uploads in the animation frames while the pictures are timed.
    window.uploads = 0;
    for (const type of ['WebGLRenderingContext', 'WebGL2RenderingContext']) {
      const proto = window[type] && window[type].prototype;
      for (const name of proto ? ['texImage2D', 'texSubImage2D'] : []) {
        const f = proto[name];
        proto[name] = function (...args) {
          if (window.inFrame) window.uploads++;
          return f.apply(this, args);
        };
      }
    }
  });
  const page = await context.newPage();
  await page.goto(env.url);
  await waitForFrames(page, 30, 60000);
  await tapButton(page, 'Go');
  await page.waitForFunction(() => window.ropewick.report().score !== null, null,
                             { timeout: 30000, polling: 100 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(() => {
    window.frameWork.reset();
    window.uploads = 0;
  });
  // Taps keep the figure swinging (and the run going) while the pictures are counted.
  for (let i = 0; ; i++) {
    const n = await page.evaluate(() => window.frameWork.count());
    if (n >= pictures) break;
    await tapAt(page, 600, 80 + (i % 3) * 60);
    await page.waitForTimeout(200);
  }
  const work = (await page.evaluate(() => window.frameWork.values())).sort((a, b) => a - b);
  const uploads = await page.evaluate(() => window.uploads);
  // Then every WebGL call of a second of pictures, by name (a wrapper
  // around each: not while the pictures are timed).
  const calls = await page.evaluate(async () => {
    const counts = {};
    for (const type of ['WebGLRenderingContext', 'WebGL2RenderingContext']) {
      const proto = window[type] && window[type].prototype;
      for (const name of proto ? Object.getOwnPropertyNames(proto) : []) {
        const d = Object.getOwnPropertyDescriptor(proto, name);
        if (typeof d.value !== 'function' || name === 'constructor') continue;
        const f = d.value;
        proto[name] = function (...args) {
          counts[name] = (counts[name] || 0) + 1;
          return f.apply(this, args);
        };
      }
    }
    const p0 = window.ropewick.pictures;
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const n = window.ropewick.pictures - p0;
    return { perPicture: Object.values(counts).reduce((a, b) => a + b, 0) / n, draws: (counts.drawElements || 0) / n };
  });
  await context.close();
  const at = (q) => work[Math.min(work.length - 1, Math.floor(q * work.length))];
  return { median: at(0.5), p99: at(0.99), pictures: work.length, uploads, calls, load: os.loadavg()[0] };
}

// The same throttling on a page whose animation frames each do a fixed
// amount of plain script work, `ms` at 1x: the spread that the machine's
// load and the throttling give on their own (the throttled thread runs in
// slices; a frame that waits for the next one is late by a slice, longer
// when the machine is busy). Median and p99 in ms.
async function frameFloor(env, rate, ms, pictures = 600) {
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  await page.setContent('<canvas></canvas>');
  // Steps of a small generator in `ms`, measured before the throttling.
  const steps = await page.evaluate((want) => {
    const run = (n, x) => {
      for (let i = 0; i < n; i++) x = (x * 1103515245 + 12345) | 0;
      return x;
    };
    window.sink = run(2e6, 1);  // compiled before it is timed
    const start = performance.now();
    window.sink = run(2e7, window.sink);
    return Math.round(2e7 * want / (performance.now() - start));
  }, ms);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const work = await page.evaluate(([n, count]) => new Promise((resolve) => {
    const out = new Float64Array(count);
    const run = (m, x) => {
      for (let i = 0; i < m; i++) x = (x * 1103515245 + 12345) | 0;
      return x;
    };
    let k = 0;
    window.sink = run(2e6, 1);
    const frame = () => {
      const start = performance.now();
      window.sink = run(n, window.sink);
      out[k++] = performance.now() - start;
      if (k < count) requestAnimationFrame(frame); else resolve(Array.from(out));
    };
    requestAnimationFrame(frame);
  }), [steps, pictures]);
  await context.close();
  work.sort((a, b) => a - b);
  const at = (q) => work[Math.min(work.length - 1, Math.floor(q * work.length))];
  return { median: at(0.5), p99: at(0.99), load: os.loadavg()[0] };
}

(async () => {
  const env = await start();
  if (env.skip) {
    console.log(`web: skipped (${env.skip})`);
    return;
  }
  const printWork = (work) => {
    for (const rate of [1, 4]) {
      const w = work[rate];
      console.log(`web: game work per picture at ${rate}x CPU throttling ${w.median.toFixed(2)} ms median, ` +
                  `${w.p99.toFixed(2)} ms p99 over ${w.pictures} pictures` +
                  `${rate === 4 ? ' (target p99 <= 4 ms)' : ''}, load average ${w.load.toFixed(1)}`);
      const f = work.floor[rate];
      console.log(`web:   beside it, a fixed script loop of ${work[1].median.toFixed(2)} ms a frame at 1x: ` +
                  `${f.median.toFixed(2)} ms median, ${f.p99.toFixed(2)} ms p99, load average ${f.load.toFixed(1)}`);
    }
    const c = work[1].calls;
    console.log(`web: WebGL calls per picture in a run ${c.perPicture.toFixed(1)}, of them draws ` +
                `${c.draws.toFixed(1)}; texture uploads in the animation frames: ${work[1].uploads} in the ${work[1].pictures} pictures ` +
                `timed at 1x, ${work[4].uploads} at 4x`);
  };
  const frames = async () => {
    const work = { 1: await frameWork(env, 1), 4: await frameWork(env, 4) };
    work.floor = { 1: await frameFloor(env, 1, work[1].median), 4: await frameFloor(env, 4, work[1].median) };
    return work;
  };
  // BENCH_ONLY=web-frame: the frame figures alone.
  if (process.env.BENCH_ONLY === 'web-frame') {
    const work = await frames();
    await env.close();
    printWork(work);
    return;
  }
  // BENCH_ONLY=web-first: the first picture's figures and the bytes alone.
  const firstOnly = process.env.BENCH_ONLY === 'web-first';
  const sound = firstOnly ? null : await firstMix(env);
  const local = await firstFrames(env, 5, false);
  const work = firstOnly ? null : await frames();
  await env.close();
  // On Fast 3G the deployable site as its nginx sends it: the dist's zopfli
  // (.gz) copies to a browser that takes gzip alone, its .br copies to one
  // that takes brotli (chromium asks for brotli on 127.0.0.1 too).
  const envGz = await start({ dist: true });
  const slow = await firstFrames(envGz, 5, true);
  await envGz.close();
  const envBr = await start({ dist: true, brotli: true });
  const slowBr = await firstFrames(envBr, 5, true);
  await envBr.close();
  const bytes = local.bytes;
  const total = Object.values(bytes).reduce((a, b) => a + b, 0);
  for (const [file, n] of Object.entries(bytes)) {
    console.log(`web: transfer ${file.padEnd(24)} ${(n / 1000).toFixed(1).padStart(8)} KB (gzip)`);
  }
  // (Compressed here with gzip -9 as a host that compresses as it sends
  // would; the target is the dist's figure below, as the site's nginx
  // sends its zopfli copies.)
  console.log(`web: transfer total ${(total / 1000).toFixed(1)} KB, gzip -9 as sent on the fly`);
  const dist = path.join(siteDir, '..', 'dist');
  const twice = Object.entries(local.fetched).filter(([, n]) => n > 1).map(([f, n]) => `${f} ${n} times`);
  const sizes = Object.keys(bytes).map((f) => [f, distSizes(dist, f)]);
  const missing = sizes.filter(([, s]) => !s).map(([f]) => f);
  if (missing.length) {
    console.log(`web: dist first visit not counted: ${missing.join(', ')} not in ${dist} (scripts/web-dist)`);
  } else {
    for (const [file, s] of sizes) {
      console.log(`web: dist ${file.padEnd(28)} ${(s.gz / 1000).toFixed(1).padStart(8)} KB gzip ` +
                  `${(s.br / 1000).toFixed(1).padStart(8)} KB brotli`);
    }
    const sum = (k) => sizes.reduce((a, [, s]) => a + s[k], 0) / 1000;
    console.log(`web: dist first visit ${sizes.length} files, ` +
                `${twice.length ? 'fetched twice: ' + twice.join(', ') : 'each fetched once'}: ` +
                `${sum('gz').toFixed(1)} KB gzip (target <= 350 KB), ` +
                `${sum('br').toFixed(1)} KB brotli (target <= 300 KB)`);
  }
  const range = (r) => `${Math.round(r.times[0])}-${Math.round(r.times[r.times.length - 1])} ms`;
  console.log(`web: first frame after navigation ${Math.round(local.median)} ms median, ${range(local)} range ` +
              `(target <= 400 ms at three pixels a point) ${stepsText(local)}`);
  if (sound) {
    console.log(`web: first sound mix ${sound[0].toFixed(1)} ms at a tap right after the first frame, ` +
                `${sound[2000].toFixed(1)} ms 2 s later`);
  }
  console.log(`web: first frame on Fast 3G ${(slow.median / 1000).toFixed(2)} s median, ${range(slow)} range ` +
              `(target <= 2.5 s), gzip ${stepsText(slow)}`);
  console.log(`web: first frame on Fast 3G ${(slowBr.median / 1000).toFixed(2)} s median, ${range(slowBr)} range ` +
              `(target <= 2.5 s), brotli ${stepsText(slowBr)}`);
  if (work) printWork(work);
})().catch((e) => {
  console.error(`web: benchmark failed: ${e.message}`);
  process.exit(1);
});
