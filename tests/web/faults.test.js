// What goes wrong from outside, in the browser as on the desktop: a service
// reply of the wrong shape is set aside and the game goes on; a broken page
// file among the site's preloaded assets stops the start with the file's
// name, and the page says the game stopped; a broken image draws as flat
// colour with a warning that names it.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { useBrowser, openGame, phone, unexpectedErrors, tapAt, tapScreen, report, waitForPage, siteDir } =
  require('./browser');

const session = useBrowser(test);

test('service replies of the wrong shape are set aside: the game plays on, its leaderboard window shows the player\'s own scores', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  // Valid JSON, but no field is what the game reads: each handler gives up
  // on its reply part way through.
  env.routes['/svc*'] = (req) => (/leaderboard/.test(req.url)
    ? { type: 'application/json', body: '{"state":"success","top":[{"rank":"first","score":1}]}' }
    : { type: 'application/json', body: '{"state":7,"type":"two","data":[]}' });
  env.routes['/settings.json'] = () => ({
    type: 'application/json', body: JSON.stringify({ sync_host: `${env.url}svc`, web_host: env.url }),
  });
  env.requests.length = 0;
  const context = await env.browser.newContext(phone);
  const page = await openGame(env, context, 10);
  const posts = () => env.requests.filter((r) => r.method === 'POST' && r.path.startsWith('/svc')).length;
  // The first contact's reply: the network is there, the reply is not read.
  await page.waitForFunction(() => window.ropewick.report().net_available === 1, null,
                             { timeout: 10000, polling: 100 });
  assert.ok(posts() >= 1, 'the first contact was posted');
  await waitForPage(page, 'MenuPage', 10000);
  const rank = (await report(page)).buttons.find((b) => b.name === 'Rank');
  await tapScreen(page, rank.x, rank.y);
  const refused = () => page.lines.some((l) => /the leaderboard is not readable/.test(l.text));
  for (let i = 0; i < 100 && !refused(); i++) await page.waitForTimeout(100);
  assert.ok(refused(), 'the leaderboard reply was read and refused');
  // The window falls back on this player's own scores.
  assert.strictEqual((await report(page)).host_window.lines[0], 'Your best scores');
  const frames = await page.evaluate(() => window.ropewick.frames);
  // (The whole phone screen is drawn in software here, beside the other
  // test files' browsers: on a busy machine 20 frames can take seconds.)
  await page.waitForFunction((n) => window.ropewick.frames > n + 20, frames, { timeout: 15000 });
  assert.strictEqual(await page.evaluate(() => document.getElementById('loading').style.display), 'none');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
  delete env.routes['/svc*'];
  delete env.routes['/settings.json'];
});

// The page's first package (in the page beside the game's script with the
// package's file table: its JSON files as text, its images in base64, the
// rest a character a byte, and the table of those parts) and where a file
// lies in it; and the page with another package in its place, as the
// server would send it.
const pageText = () => fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
const textPart = /(<script type="text\/plain" id="ropewick-text">)([\s\S]*?)(<\/script>)/;
const dataPart = /(<script type="application\/octet-stream" id="ropewick-data" data-parts="([^"]*)">)([A-Za-z0-9+/=]*)(<\/script>)/;
const bytesPart = /(<script type="text\/plain" id="ropewick-bytes">)([\s\S]*?)(<\/script>)/;
const fromChars = (s) => Buffer.from(Array.from(s, (c) => c.charCodeAt(0) & 0xff));
const toChars = (b) => Array.from(b, (x) => ((x >= 0x20 && x < 0x7f && x !== 0x3c) ? String.fromCharCode(x)
  : String.fromCharCode(0x100 + x))).join('');
function firstPackage() {
  const page = pageText();
  const text = textPart.exec(page), data = dataPart.exec(page), chars = bytesPart.exec(page);
  assert.ok(text && data && chars, 'the page holds the first package');
  const kinds = { 1: Buffer.from(text[2], 'utf8'), 0: Buffer.from(data[3], 'base64'), 2: fromChars(chars[2]) };
  const parts = JSON.parse(data[2]);
  const out = [];
  const at = { 0: 0, 1: 0, 2: 0 };
  for (const [kind, n] of parts) out.push(kinds[kind].subarray(at[kind], at[kind] += n));
  return { bytes: Buffer.concat(out), parts };
}
function packedFile(name) {
  const gap = '\\s*';
  const m = new RegExp(`"?filename"?:"${name}",${gap}"?start"?:${gap}(\\d+),${gap}"?end"?:${gap}(\\d+)`).exec(pageText());
  assert.ok(m, `${name} is preloaded`);
  return { start: Number(m[1]), end: Number(m[2]) };
}
function servePackage(env, { bytes, parts }) {
  const kinds = { 0: [], 1: [], 2: [] };
  let at = 0;
  for (const [kind, n] of parts) kinds[kind].push(bytes.subarray(at, at += n));
  const page = pageText().replace(textPart, (all, open, old, close) => open + Buffer.concat(kinds[1]).toString('utf8') + close)
    .replace(dataPart, (all, open, table, old, close) => open + Buffer.concat(kinds[0]).toString('base64') + close)
    .replace(bytesPart, (all, open, old, close) => open + toChars(Buffer.concat(kinds[2])) + close);
  env.routes['/'] = () => ({ type: 'text/html; charset=utf-8', body: page });
}

test('a broken page file in the site stops the start with the file\'s name, as on the desktop', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const cases = [
    { name: 'a page file that is not JSON', file: '/assets/pages/menu_page.json', at: 0,
      says: /ropewick: \/assets\/pages\/menu_page\.json: .*JSON/ },
  ];
  const original = firstPackage();
  for (const c of cases) {
    const data = { bytes: Buffer.from(original.bytes), parts: original.parts };
    data.bytes[packedFile(c.file).start + c.at] = '#'.charCodeAt(0);
    servePackage(env, data);
    const context = await env.browser.newContext(phone);
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(env.url);
    await page.waitForFunction(() => /stopped/.test(document.getElementById('status').textContent),
                               null, { timeout: 20000 });
    assert.ok(lines.some((l) => c.says.test(l)), `${c.name}: ${JSON.stringify(lines)}`);
    assert.match(await page.evaluate(() => document.getElementById('status').textContent),
                 /The game stopped \(exit code 2\)/, c.name);
    assert.strictEqual(await page.evaluate(() => window.ropewick.frames), 0, `${c.name}: no frame`);
    await context.close();
  }
  delete env.routes['/'];
});

test('a broken image in the site draws as flat colour with a warning naming it, as on the desktop', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const data = firstPackage();
  data.bytes[packedFile('/assets/images/bg_sky.png').start + 1] = '#'.charCodeAt(0);
  servePackage(env, data);
  const context = await env.browser.newContext(phone);
  const page = await openGame(env, context, 10);
  await page.waitForFunction(() => window.ropewick.frames > 20, null, { timeout: 10000 });
  const says = /textures: '\/assets\/images\/bg_sky\.png' is not a usable PNG image \(no PNG header\); it draws as flat colour/;
  assert.ok(page.lines.some((l) => says.test(l.text)), JSON.stringify(page.lines.map((l) => l.text)));
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
  delete env.routes['/'];
});

// The browser build reads a number that a double cannot take digit for
// digit (more than 15 digits, a power of ten beyond 10^22) through the
// browser's own exact reading (web_number.cpp): the menu's High button
// written so stands where its plain numbers put it.
test('long and far-scaled numbers in a page file are read exactly in the browser', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const where = async () => {
    const context = await env.browser.newContext(phone);
    const page = await openGame(env, context, 10);
    const high = (await report(page)).buttons.find((b) => b.name === 'High');
    assert.deepStrictEqual(unexpectedErrors(page.errors), []);
    await context.close();
    return high && { x: high.x, y: high.y };
  };
  delete env.routes['/'];
  const plain = await where();
  assert.ok(plain, 'the menu has its High button');
  const data = firstPackage();
  const file = packedFile('/assets/pages/menu_page.json');
  const text = data.bytes.subarray(file.start, file.end).toString('utf8');
  const menu = JSON.stringify(JSON.parse(text)).replace('"position":[-140,140]',
    '"position":[-1.40000000000000000000000e2,14000000000000000000000000e-23]');
  assert.ok(menu.includes('e-23') && menu.length <= text.length, 'the High button\'s position is rewritten');
  data.bytes.write(menu.padEnd(text.length, ' '), file.start, 'utf8');
  servePackage(env, data);
  assert.deepStrictEqual(await where(), plain);
  delete env.routes['/'];
});

// The module's static data travels in the page (written into its memory
// before it runs): a page whose data is cut short, reaches past the
// memory or holds a character no byte is written as does not start the
// game and says so.
test('a page whose static data for the module is broken says it cannot start the game and runs nothing', async (t) => {
  if (session.skip(t)) return;
  const env = session.env;
  const memoryPart = /(<script type="text\/plain" id="ropewick-memory">)([\s\S]*?)(<\/script>)/;
  const original = memoryPart.exec(pageText());
  assert.ok(original && original[2].length > 1000, 'the page holds the module\'s static data');
  const lines = original[2].split('\n');
  const cases = [
    { name: 'a line without its address', edit: (l) => ['x' + l[0], ...l.slice(1)],
      says: /does not fit its memory/ },
    { name: 'a line past the end of the memory', edit: (l) => [...l, '4294967000 abc'],
      says: /does not fit its memory/ },
    { name: 'a character outside the encoding', edit: (l) => [l[0] + '\u00e9', ...l.slice(1)],
      says: /is not readable/ },
  ];
  for (const c of cases) {
    const page = pageText().replace(memoryPart, (all, open, old, close) => open + c.edit(lines).join('\n') + close);
    env.routes['/'] = () => ({ type: 'text/html; charset=utf-8', body: page });
    const context = await env.browser.newContext(phone);
    const tab = await context.newPage();
    const said = [];
    tab.on('console', (m) => said.push(m.text()));
    await tab.goto(env.url);
    await tab.waitForFunction(() => /Cannot start/.test(document.getElementById('status').textContent),
                              null, { timeout: 20000 });
    const status = await tab.evaluate(() => document.getElementById('status').textContent);
    assert.match(status, c.says, c.name);
    assert.ok(said.some((l) => /^ropewick: Cannot start the game/.test(l)), `${c.name}: ${JSON.stringify(said)}`);
    assert.strictEqual(await tab.evaluate(() => (window.ropewick || {}).frames || 0), 0,
                       `${c.name}: the game did not run`);
    await context.close();
  }
  delete env.routes['/'];
});
