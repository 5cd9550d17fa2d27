// Shared set-up of the browser tests and the benchmark: the built site on a
// local server and Debian's chromium (found on PATH, or ROPEWICK_CHROMIUM)
// driven by playwright-core, in a landscape phone with touch.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { serve } = require('./serve');

// ROPEWICK_WEB_SITE points at another build's site (to compare builds).
const siteDir = path.resolve(process.env.ROPEWICK_WEB_SITE || path.join(__dirname, '../../build-web/site'));

function findChromium() {
  if (process.env.ROPEWICK_CHROMIUM) return process.env.ROPEWICK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // next name
    }
  }
  return null;
}

// A phone held sideways: 844 x 390 CSS pixels at 3 device pixels each.
const phone = {
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/156.0 Mobile Safari/537.36',
};

// Starts the server and the browser. Resolves to { browser, url, sent,
// close } or to { skip: reason } when chromium cannot start here. `serving`
// goes to serve() (brotli: true sends brotli where chromium takes it); with
// `dist: true` the server sends the deployable site (build-web/dist, beside
// the site) as its nginx does: the files' own compressed copies.
async function start(serving = {}) {
  const { dist, ...options } = serving;
  const root = dist ? path.join(siteDir, '..', 'dist') : siteDir;
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no site in ${root}: run scripts/web --build-only first`);
  }
  const exe = findChromium();
  if (!exe) return { skip: 'no chromium on PATH (apt-get install chromium, or set ROPEWICK_CHROMIUM)' };
  let chromium;
  try {
    ({ chromium } = require('playwright-core'));
  } catch (e) {
    return { skip: 'playwright-core is not installed (scripts/deps-web)' };
  }
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: exe,
      // Without these chromium reaches for the network at start.
      args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', '--disable-quic', '--disable-gpu', '--enable-unsafe-swiftshader',
             '--autoplay-policy=user-gesture-required'],
    });
  } catch (e) {
    return { skip: `chromium (${exe}) cannot start here: ${e.message.split('\n')[0]}` };
  }
  const { server, url, sent, fetched, routes, requests } =
    await serve(root, 0, dist ? { ...options, precompressed: true } : options);
  return {
    browser, url, sent, fetched, routes, requests,
    close: async () => {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Opens the page in a new phone context; records console errors and page
// errors in page.errors. Resolves once the game has run `frames` frames.
async function openGame(env, context, frames = 10) {
  const page = await context.newPage();
  page.errors = [];
  page.lines = []; // every console line as { type, text }
  page.on('console', (m) => {
    page.lines.push({ type: m.type(), text: m.text() });
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(env.url);
  await waitForFrames(page, frames);
  return page;
}

// Chromium's "Fast 3G" network profile (its developer tools' preset):
// 1.44 Mbit/s down, 675 kbit/s up, 562.5 ms latency on every request.
const fast3g = { offline: false, latency: 562.5, downloadThroughput: 180000, uploadThroughput: 84375 };

// Emulates the network profile for the page (before it navigates).
async function throttle(page, profile = fast3g) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', profile);
  return cdp;
}

async function waitForFrames(page, frames, timeout = 20000) {
  await page.waitForFunction((n) => window.ropewick && window.ropewick.frames >= n, frames, { timeout });
}

// Engine errors about a template whose asset is not in the tree yet are
// the game's, not the browser build's (the desktop build logs them too).
const assetsDir = path.resolve(__dirname, '../../assets');
function assetText() {
  const out = [];
  const walk = (dir) => {
    if (!fs.existsSync(dir)) return;
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.json')) out.push(fs.readFileSync(p, 'utf8'));
    }
  };
  walk(assetsDir);
  return out.join('\n');
}
function unexpectedErrors(errors) {
  const assets = assetText();
  return errors.filter((e) => {
    const m = /no template named '([^']+)'/.exec(e);
    return !(m && !assets.includes(`"${m[1]}"`));
  });
}

// The game's screen (CSS pixels of the canvas) as the page shows it.
async function canvasBox(page) {
  return page.evaluate(() => {
    const b = document.querySelector('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height,
             screenW: window.ropewick.width, screenH: window.ropewick.height };
  });
}

// Taps the game's screen at (x, y) of its pixels (where the report puts
// buttons), with a finger.
async function tapScreen(page, x, y) {
  const r = await canvasBox(page);
  await page.touchscreen.tap(r.left + (x / r.screenW) * r.width, r.top + (y / r.screenH) * r.height);
}

// Taps the canvas at a point of the 800 x 480 stage, with a finger: the
// stage lies where the game's report says (more world beside it on a wide
// screen).
async function tapAt(page, x, y) {
  const stage = (await report(page)).screen.stage;
  await tapScreen(page, stage[0] + (x / 800) * stage[2], stage[1] + (y / 480) * stage[3]);
}

const report = (page) => page.evaluate(() => window.ropewick.report());

// Taps the button of that name where the page's report puts it.
async function tapButton(page, name) {
  const r = await report(page);
  const button = r.buttons.find((b) => b.name === name);
  if (!button) throw new Error(`no button '${name}' on ${r.page}`);
  await tapScreen(page, button.x, button.y);
}

async function waitForPage(page, name, timeout) {
  await page.waitForFunction((n) => window.ropewick.report().page === n, name,
                             { timeout, polling: 100 });
}

// Starts chromium before a test file's tests and closes it after them.
// `session.env` is what start() gave; `session.skip(t)` marks a test skipped
// and returns true where chromium could not start.
function useBrowser(test) {
  const session = { env: null };
  test.before(async () => {
    session.env = await start();
  });
  test.after(async () => {
    if (session.env && session.env.close) await session.env.close();
  });
  session.skip = (t) => {
    if (!session.env.skip) return false;
    t.skip(`browser tests skipped: ${session.env.skip}`);
    return true;
  };
  return session;
}

module.exports = {
  unexpectedErrors, tapAt, tapScreen, canvasBox, tapButton, report, waitForPage, start, useBrowser, openGame, waitForFrames, throttle, fast3g, phone, siteDir };
