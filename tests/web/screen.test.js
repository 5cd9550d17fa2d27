// The page around the game in Debian's chromium, as a landscape phone with
// a touch screen: touches anywhere on the screen, the settings file beside
// the page, and preference strings of any bytes across a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, waitForFrames, phone, unexpectedErrors, tapAt, tapButton, report, waitForPage } =
  require('./browser');

const session = useBrowser(test);

const shots = (r) => (r.sounds && r.sounds['4']) || 0; // the rope's shoot sound

test('a touch anywhere on the screen reaches the game, bars included, through the picture\'s transform', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  // 844 x 390 CSS pixels: the picture is 650 wide, with 97 px bars each side.
  assert.ok(box.left > 60, `bars of ${box.left} px`);
  const cases = [
    { name: 'left bar, near the edge', x: 4, y: 120 },
    { name: 'right bar, near the edge', x: 840, y: 60 },
    { name: 'right bar, by the picture', x: box.left + box.width + 10, y: 300 },
    { name: 'inside the picture', x: box.left + box.width * 0.75, y: 100 },
  ];
  for (const c of cases) {
    const before = shots(await report(page));
    await page.waitForTimeout(200);
    await page.touchscreen.tap(c.x, c.y);
    await page.waitForFunction((n) => (window.ropewick.report().sounds['4'] || 0) > n, before,
                               { timeout: 5000, polling: 50 }).catch(() => {});
    assert.ok(shots(await report(page)) > before, `${c.name}: the tap fired a rope`);
    const p = await page.evaluate(() => window.ropewick.lastPointer);
    const want = [(c.x - box.left) / box.width * 800, (c.y - box.top) / box.height * 480];
    assert.ok(Math.abs(p[0] - want[0]) < 1.5 && Math.abs(p[1] - want[1]) < 1.5,
              `${c.name}: stage point ${p} for ${want}`);
  }
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

test('the service and web-server addresses come from settings.json beside the page', async (t) => {
  if (session.skip(t)) return;
  // A stand-in service on this server: the game posts to sync_host, whose port is this server's.
  session.env.routes['/svc*'] = () => ({ type: 'application/json', body: '{"state":"error","error_type":0}' });
  const service = `${session.env.url}svc`;
  const cases = [
    { name: 'absent', file: null, online: false, complaint: /no settings\.json/,
      browserSays: /Failed to load resource.*404/ },
    { name: 'the service address', file: JSON.stringify({ sync_host: service, web_host: session.env.url }),
      online: true, complaint: null },
    { name: 'not JSON', file: '{"sync_host": ', online: false, complaint: /settings\.json/ },
    { name: 'not an object', file: '["sync_host"]', online: false, complaint: /settings\.json/ },
    { name: 'an unknown name', file: JSON.stringify({ sync_host: service, sink_host: 'x' }),
      online: false, complaint: /sink_host/ },
    { name: 'a value that is not text', file: JSON.stringify({ sync_host: 7 }), online: false,
      complaint: /sync_host/ },
    { name: 'an address without a scheme', file: JSON.stringify({ sync_host: '127.0.0.1:8081' }),
      online: false, complaint: /setting sync_host: .*no scheme/ },
    { name: 'a port out of range', file: JSON.stringify({ sync_host: service, web_host: 'http://127.0.0.1:99999/' }),
      online: false, complaint: /setting web_host: .*port/ },
  ];
  for (const c of cases) {
    session.env.routes['/settings.json'] = () => (c.file === null
      ? { status: 404, body: 'not found' } : { type: 'application/json', body: c.file });
    session.env.requests.length = 0;
    const context = await session.env.browser.newContext(phone);
    const page = await openGame(session.env, context, 30);
    const posted = () => session.env.requests.filter((r) => r.path.startsWith('/svc')).length;
    if (c.online) {
      for (let i = 0; i < 100 && posted() === 0; i++) await page.waitForTimeout(100);
    } else {
      await page.waitForTimeout(1500);
    }
    assert.strictEqual(posted() > 0, c.online, `${c.name}: service contacted`);
    const lines = page.lines.filter((l) => /settings\.json/.test(l.text));
    if (c.complaint) {
      assert.strictEqual(lines.length, 1, `${c.name}: one console line, got ${JSON.stringify(lines)}`);
      assert.match(lines[0].text, c.complaint);
    } else {
      assert.deepStrictEqual(lines, [], `${c.name}: nothing to say`);
    }
    const errors = unexpectedErrors(page.errors).filter((e) => !(c.browserSays && c.browserSays.test(e)));
    assert.deepStrictEqual(errors, [], c.name);
    await context.close();
  }
  delete session.env.routes['/settings.json'];
  delete session.env.routes['/svc*'];
});

test('preference strings keep every byte across a reload', async (t) => {
  if (session.skip(t)) return;
  const bytes = (s) => Array.from(Buffer.from(s, 'latin1'));
  const values = {
    Plain: bytes('hello'),
    Empty: [],
    Nul: bytes('a\0b'),
    LeadingNul: bytes('\0\0x'),
    TrailingNul: bytes('x\0'),
    Utf8: Array.from(Buffer.from('café ✓', 'utf8')),
    NotUtf8: [0xff, 0xfe, 0x80, 0x41, 0xc3],
    AllBytes: Array.from({ length: 256 }, (_, i) => i),
  };
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 10);
  await page.evaluate((v) => {
    for (const [k, b] of Object.entries(v)) window.ropewick.setPrefString('Probe' + k, b);
  }, values);
  await page.reload();
  await waitForFrames(page, 10);
  const back = await page.evaluate((keys) => {
    const out = {};
    for (const k of keys) out[k] = window.ropewick.prefString('Probe' + k);
    return out;
  }, Object.keys(values));
  assert.deepStrictEqual(back, values);
  // Text stays text in the browser's storage (older visits wrote it so).
  assert.strictEqual(await page.evaluate(() => localStorage.getItem('ropewick:ProbePlain')), 'shello');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

test('the pause button takes a finger: a touch 20 CSS px off its centre pauses the run', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  await page.waitForFunction(() => window.ropewick.report().buttons.some((b) => b.name === 'Gamepause'),
                             null, { timeout: 5000, polling: 100 });
  const pause = (await report(page)).buttons.find((b) => b.name === 'Gamepause');
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 800 };
  });
  // A 44 CSS px target: 22 px each way from the centre; 20 px down and right.
  await page.waitForTimeout(300);
  await page.touchscreen.tap(box.left + pause.x * box.scale + 20, box.top + pause.y * box.scale + 20);
  await page.waitForFunction(() => window.ropewick.report().open_windows > 0, null,
                             { timeout: 5000, polling: 100 }).catch(() => {});
  assert.strictEqual((await report(page)).open_windows, 1, 'the pause window is open');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
