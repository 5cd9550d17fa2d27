// The browser build against the real game service (ropewick-service of the
// desktop build, on 127.0.0.1, allowing the site's origin by CORS): the
// first visit registers, the next gets the configuration and the banner's
// icon, a run's best score is posted when it ends, is verified by the
// service replaying the run with the desktop build's game (the same run
// on both builds), and shows in the leaderboard window of a second
// install (another browser profile),
// and the network state follows the browser's online and offline events.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { missingService, startService } = require('./service_process');
const { start, openGame, waitForFrames, phone, tapAt, tapScreen, report } = require('./browser');

const icons = path.resolve(__dirname, '../../service/example/icons');
// The native service replays the browser's runs with the simulation it
// links: a score counts only when the replay of the run the browser played
// ends with it.

// The service, allowing the site's origin by CORS.
function startSiteService(origin) {
  return startService([
    `icons = ${icons}`,
    `cors_origin = ${origin}`,
    'banner_app_id = com.example.winterswing',
    'banner_icon = winter_swing',
    'config_version = 2',
    'welcome_gems = 5',
  ]);
}

let env;
let service;
test.before(async () => {
  env = await start();
  if (env.skip) return;
  if (missingService()) {
    env.skip = missingService();
    return;
  }
  service = await startSiteService(new URL(env.url).origin);
});
test.after(async () => {
  if (service) await service.stop();
  if (env && env.close) await env.close();
});

// The settings.json README shows for the browser, with the service's port
// for its 8081.
function readmeSettings() {
  const readme = fs.readFileSync(path.resolve(__dirname, '../../README.md'), 'utf8');
  const line = readme.split('\n').map((l) => l.trim()).find((l) => l.startsWith('{"sync_host"'));
  assert.ok(line, 'README shows a settings.json with sync_host');
  return line.replaceAll(':8081', `:${service.port}`);
}

// A browser profile of its own; the site's settings.json names the service,
// port included, as README shows it.
async function install() {
  const context = await env.browser.newContext(phone);
  const settings = readmeSettings();
  env.routes['/settings.json'] = () => ({ type: 'application/json', body: settings });
  return context;
}

const stored = (page, key) => page.evaluate((k) => localStorage.getItem('ropewick:' + k), key);
async function until(page, fn, arg, timeout = 15000) {
  await page.waitForFunction(fn, arg, { timeout, polling: 100 });
}
async function press(page, name) {
  const b = (await report(page)).buttons.find((x) => x.name === name);
  assert.ok(b, `no button ${name} on ${JSON.stringify((await report(page)).buttons)}`);
  await tapScreen(page, b.x, b.y);
}
async function waitForPage(page, name, timeout = 15000) {
  await until(page, (n) => window.ropewick.report().page === n && window.ropewick.report().buttons.length > 0,
              name, timeout);
}

test('the web build registers, gets its configuration and banner, and its best score reaches the leaderboard of a second install', async (t) => {
  if (env.skip) {
    t.skip(`browser tests skipped: ${env.skip}`);
    return;
  }
  const a = await install();
  const page = await openGame(env, a, 10);
  await until(page, () => localStorage.getItem('ropewick:activate') === 'i1');
  assert.strictEqual(await stored(page, 'GemNum'), 'i5', 'the welcome gems');
  await page.reload();
  await waitForFrames(page, 10);
  await until(page, () => localStorage.getItem('ropewick:flowtujian_icon') === 'swinter_swing');
  assert.strictEqual(await stored(page, 'flowtui_appleId'), 'scom.example.winterswing');

  // The first page entry loads the icon from the service, the next shows it.
  await waitForPage(page, 'MenuPage');
  await press(page, 'High');
  await waitForPage(page, 'HighPage');
  await page.waitForTimeout(500);
  await press(page, 'Menu');
  await until(page, () => window.ropewick.report().buttons.some((b) => b.name === 'FlowAds'));

  // A run: the figure falls; hiding the page posts the new best score.
  await press(page, 'Go');
  await waitForPage(page, 'OverPage', 60000);
  const best = (await report(page)).high_score;
  assert.ok(best > 0, `best ${best}`);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(1000);
  assert.deepStrictEqual(page.errors, []);
  await a.close();

  // Another profile is another install: its leaderboard has the score.
  const b = await install();
  const second = await openGame(env, b, 10);
  await waitForPage(second, 'MenuPage');
  await until(second, () => window.ropewick.report().net_available === 1);
  await press(second, 'Rank');
  await until(second, () => {
    const w = window.ropewick.report().host_window;
    return w && w.lines[0] === 'Leaderboard' && w.lines.length > 3;
  });
  const lines = (await report(second)).host_window.lines;
  assert.strictEqual(lines[1], '1.');
  assert.strictEqual(lines[3], String(best));
  assert.ok(!lines.includes('You'), 'the best run is the other install\'s');
  const shotDir = path.resolve(__dirname, '../../build-web/screenshots');
  fs.mkdirSync(shotDir, { recursive: true });
  await second.locator('canvas').screenshot({ path: path.join(shotDir, 'leaderboard.png') });

  // The network state follows the browser.
  await b.setOffline(true);
  await until(second, () => window.ropewick.report().net_available === 0);
  await b.setOffline(false);
  await until(second, () => window.ropewick.report().net_available === 1);
  assert.deepStrictEqual(second.errors, []);
  await b.close();
  assert.doesNotMatch(service.log(), /\[error\]/);
});
