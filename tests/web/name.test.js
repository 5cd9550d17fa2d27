// The display name changed in the Rank window of the browser build, on a
// landscape phone with touch, against the real game service: a tap on the
// name field focuses the page's text box over it (a phone's keyboard comes
// up), the keys typed reach the game's own field, Enter (or the keyboard
// closed) sends the name and the board the service answers with shows it;
// the text box goes with the window.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { missingService, startService } = require('./service_process');
const { start, openGame, phone, tapAt, tapButton, report, waitForPage } = require('./browser');

let env;
let service;
test.before(async () => {
  env = await start();
  if (env.skip) return;
  if (missingService()) {
    env.skip = missingService();
    return;
  }
  // Scores count unreplayed here: the run is only the way onto the board.
  service = await startService([`cors_origin = ${new URL(env.url).origin}`, 'verified_only = 0']);
});
test.after(async () => {
  if (service) await service.stop();
  if (env && env.close) await env.close();
});

const lines = async (page) => ((await report(page)).host_window || { lines: [] }).lines;
// Generous: a loaded machine (CI's two cores) starts the page slowly.
async function until(page, fn, arg, timeout = 30000) {
  await page.waitForFunction(fn, arg, { timeout, polling: 100 });
}
const boardName = async () =>
  (await (await fetch(`${service.url}/leaderboard`)).json()).top.map((r) => r.name);

test('a name typed on a phone in the Rank window is the one the board shows', async (t) => {
  if (env.skip) {
    t.skip(`browser tests skipped: ${env.skip}`);
    return;
  }
  const context = await env.browser.newContext(phone);
  env.routes['/settings.json'] = () => ({
    type: 'application/json', body: JSON.stringify({ sync_host: service.url }),
  });
  const page = await openGame(env, context, 10);
  await until(page, () => localStorage.getItem('ropewick:ServiceSecret') !== null);
  // A run with no taps: the figure falls, the new best is posted at its end.
  await waitForPage(page, 'MenuPage', 30000);
  await tapButton(page, 'Go');
  await waitForPage(page, 'OverPage', 120000);
  await tapButton(page, 'Rank');
  await until(page, () => {
    const w = window.ropewick.report().host_window;
    return w && w.lines[0] === 'Leaderboard' && w.lines.includes('Your name');
  });
  const old = (await lines(page))[2];
  assert.deepStrictEqual(await boardName(), [old], JSON.stringify(await lines(page)));

  // The text box lies over the field: the tap focuses it and edits the field.
  await tapAt(page, 450, 330);
  await until(page, () => window.ropewick.report().host_window.lines.includes(
    'Enter to save, tap outside to cancel'));
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'rw-text');
  for (let i = 0; i < 20; ++i) await page.keyboard.press('Backspace');
  await page.keyboard.type('Phone Ace 5');
  await until(page, () => window.ropewick.report().host_window.lines.includes('Phone Ace 5'));
  const shotDir = path.resolve(__dirname, '../../build-web/screenshots');
  fs.mkdirSync(shotDir, { recursive: true });
  await page.screenshot({ path: path.join(shotDir, 'name_field.png') });
  await page.keyboard.press('Enter');
  await until(page, () => window.ropewick.report().host_window.lines[2] === 'Phone Ace 5');
  assert.deepStrictEqual(await boardName(), ['Phone Ace 5']);
  assert.strictEqual(await page.evaluate(() => localStorage.getItem('ropewick:PlayerName')),
                     'sPhone Ace 5');
  assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), 'rw-text');
  await page.screenshot({ path: path.join(shotDir, 'name_saved.png') });

  // The keyboard closed by its own Done (the box loses the focus) saves too.
  await tapAt(page, 450, 330);
  await until(page, () => document.activeElement && document.activeElement.id === 'rw-text');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('6');
  await until(page, () => window.ropewick.report().host_window.lines.includes('Phone Ace 6'));
  await page.evaluate(() => document.activeElement.blur());
  await until(page, () => window.ropewick.report().host_window.lines[2] === 'Phone Ace 6');
  assert.deepStrictEqual(await boardName(), ['Phone Ace 6']);

  // Closed, the window takes its text box with it.
  await tapAt(page, 400, 200);
  await until(page, () => window.ropewick.report().host_window === null);
  assert.strictEqual(await page.evaluate(() => document.getElementById('rw-text').style.display),
                     'none');
  assert.deepStrictEqual(page.errors, []);
  await context.close();
  assert.doesNotMatch(service.log(), /\[error\]/, service.log());
});
