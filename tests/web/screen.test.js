// The page around the game in Debian's chromium, as a landscape phone with
// a touch screen: touches anywhere on the screen, the settings file beside
// the page, and preference strings of any bytes across a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useBrowser, openGame, waitForFrames, phone, unexpectedErrors, tapAt, tapScreen, canvasBox, tapButton,
  report, waitForPage } =
  require('./browser');

const session = useBrowser(test);

const shots = (r) => (r.sounds && r.sounds['4']) || 0; // the rope's shoot sound

test('the picture fills the landscape screen, and a touch anywhere reaches the game at that point', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  const box = await canvasBox(page);
  // 844 x 390 CSS pixels: the canvas is the whole screen, the game's screen
  // is that size, and the stage (as high as the screen) lies in its middle.
  assert.deepStrictEqual([box.left, box.top, box.width, box.height], [0, 0, 844, 390]);
  assert.deepStrictEqual([box.screenW, box.screenH], [844, 390]);
  const r = await report(page);
  assert.deepStrictEqual([r.screen.width, r.screen.height], [844, 390]);
  const stage = r.screen.stage;
  assert.ok(Math.abs(stage[2] - 650) < 0.5 && Math.abs(stage[3] - 390) < 0.5 &&
            Math.abs(stage[0] - 97) < 0.5 && Math.abs(stage[1]) < 0.5, `stage ${stage}`);
  const cases = [
    { name: 'beside the stage, near the left edge', x: 4, y: 120 },
    { name: 'beside the stage, near the right edge', x: 840, y: 60 },
    { name: 'inside the stage', x: 600, y: 100 },
  ];
  for (const c of cases) {
    const before = shots(await report(page));
    await page.waitForTimeout(200);
    await page.touchscreen.tap(c.x, c.y);
    await page.waitForFunction((n) => (window.ropewick.report().sounds['4'] || 0) > n, before,
                               { timeout: 5000, polling: 50 }).catch(() => {});
    assert.ok(shots(await report(page)) > before, `${c.name}: the tap fired a rope`);
    const p = await page.evaluate(() => window.ropewick.lastPointer);
    assert.ok(Math.abs(p[0] - c.x) < 1.5 && Math.abs(p[1] - c.y) < 1.5, `${c.name}: screen point ${p}`);
  }
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

// The share of each column of a PNG's pixels that are black, read by the page.
async function blackColumns(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const black = [];
    for (let x = 0; x < c.width; x++) {
      let n = 0;
      for (let y = 0; y < c.height; y++) {
        const i = (y * c.width + x) * 4;
        if (d[i] < 8 && d[i + 1] < 8 && d[i + 2] < 8) n++;
      }
      if (n === c.height) black.push(x);
    }
    return { width: c.width, black };
  }, png.toString('base64'));
}

test('held sideways, no column of the screen is black: the menu and a run show the world to both edges', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  const shots = {};
  shots.menu = await page.screenshot();
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  await page.waitForTimeout(1500);  // the run's first steps: the camera has moved on
  shots.run = await page.screenshot();
  for (const [name, png] of Object.entries(shots)) {
    const got = await blackColumns(page, png);
    assert.strictEqual(got.width, 844 * 3, `${name}: the screenshot in device pixels`);
    assert.deepStrictEqual(got.black, [], `${name}: black columns`);
  }
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

// How many pixels of a PNG have about this colour, read by the page.
async function countColour(page, png, rgb) {
  return page.evaluate(async ([b64, want]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (Math.abs(d[i] - want[0]) < 12 && Math.abs(d[i + 1] - want[1]) < 12 &&
          Math.abs(d[i + 2] - want[2]) < 12) n++;
    }
    return { n, total: d.length / 4 };
  }, [png.toString('base64'), rgb]);
}

test('held upright, a large picture asks to turn the phone and the run waits; turned back it goes on', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  await tapButton(page, 'Go');
  await waitForPage(page, 'MainPage', 10000);
  await page.waitForTimeout(1000);
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => window.ropewick.report().screen.turn_phone === true, null,
                             { timeout: 5000, polling: 100 });
  let r = await report(page);
  assert.deepStrictEqual([r.screen.width, r.screen.height], [390, 844]);
  assert.strictEqual(r.open_windows, 1, 'the run waits in its pause window');
  const score = r.score;
  // The picture: its orange arrow and its white phone, large on the screen.
  const png = await page.screenshot();
  const arrow = await countColour(page, png, [0xf3, 0x9c, 0x32]);
  const white = await countColour(page, png, [255, 255, 255]);
  assert.ok(arrow.n > arrow.total * 0.005, `arrow: ${arrow.n} of ${arrow.total} pixels`);
  assert.ok(white.n > white.total * 0.01, `phone and words: ${white.n} of ${white.total} pixels`);
  // A touch upright reaches nothing under the picture.
  await page.touchscreen.tap(195, 600);
  await page.waitForTimeout(500);
  r = await report(page);
  assert.strictEqual(r.open_windows, 1);
  assert.strictEqual(r.score, score, 'the run stands still');
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => window.ropewick.report().screen.turn_phone === false, null,
                             { timeout: 5000, polling: 100 });
  r = await report(page);
  assert.strictEqual(r.open_windows, 1, 'turned back: the pause window, where the run was');
  assert.strictEqual(r.score, score);
  await page.waitForTimeout(300);
  await tapButton(page, 'Resume');
  await page.waitForFunction((s) => window.ropewick.report().open_windows === 0 &&
                                    window.ropewick.report().score > s, score,
                             { timeout: 10000, polling: 100 });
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
    // Hostile values: a megabyte, a NUL, an address that is a script.
    { name: 'a very long address', file: JSON.stringify({ sync_host: `http://${'a'.repeat(1 << 20)}.example` }),
      online: false, complaint: /setting sync_host: .{0,300}longer than 2048 characters/ },
    { name: 'a NUL in an address', file: JSON.stringify({ sync_host: `${service}\u0000x` }), online: false,
      complaint: /setting sync_host: / },
    { name: 'a script for an address', file: JSON.stringify({ sync_host: service, web_host: 'javascript:alert(1)' }),
      online: false, complaint: /setting web_host: .*no scheme/ },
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
  const box = await canvasBox(page);
  const scale = box.width / box.screenW;  // CSS pixels a screen pixel
  // A 44 CSS px target: 22 px each way from the centre; 20 px down and right.
  await page.waitForTimeout(300);
  await page.touchscreen.tap(box.left + pause.x * scale + 20, box.top + pause.y * scale + 20);
  await page.waitForFunction(() => window.ropewick.report().open_windows > 0, null,
                             { timeout: 5000, polling: 100 }).catch(() => {});
  assert.strictEqual((await report(page)).open_windows, 1, 'the pause window is open');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});

// The menu at rest (its figure has stopped swinging), as a screenshot.
async function menuAtRest(page) {
  await page.waitForFunction(() => window.ropewick.laterFiles, null, { timeout: 20000 });
  let before = await page.screenshot();
  for (let i = 0; ; i++) {
    await page.waitForTimeout(500);
    const again = await page.screenshot();
    if (again.equals(before)) return again;
    assert.ok(i < 20, 'the menu comes to rest');
    before = again;
  }
}

// A browser without WebGL 2 (older phones) draws through WebGL 1: its
// uploads take views of the module's memory; the picture is the same.
test('without WebGL 2 the game draws the same picture through WebGL 1', async (t) => {
  if (session.skip(t)) return;
  const shots = {};
  for (const gl2 of [true, false]) {
    const context = await session.env.browser.newContext(phone);
    if (!gl2) {
      await context.addInitScript(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return type === 'webgl2' ? null : get.call(this, type, ...rest);
        };
      });
    }
    const page = await openGame(session.env, context, 30);
    assert.strictEqual(await page.evaluate(() => window.ropewick.gl2), gl2);
    shots[gl2] = await menuAtRest(page);
    assert.deepStrictEqual(unexpectedErrors(page.errors), []);
    await context.close();
  }
  assert.ok(shots[true].equals(shots[false]), 'the same pixels through WebGL 1 and 2');
});

// The canvas's GL context taken away and given back (as a phone's browser
// does under memory pressure or when the GPU process restarts): the game
// keeps running while it is gone, and once it is back it uploads its images
// again and draws the same picture as before, pixel for pixel.
test('a lost GL context comes back with the same picture', async (t) => {
  if (session.skip(t)) return;
  const context = await session.env.browser.newContext(phone);
  const page = await openGame(session.env, context, 30);
  const before = await menuAtRest(page);
  await page.evaluate(() => {
    const canvas = document.querySelector('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    window.loseContext = gl.getExtension('WEBGL_lose_context');  // gone with the context: kept
    window.loseContext.loseContext();
  });
  const frames = await page.evaluate(() => window.ropewick.frames);
  await waitForFrames(page, frames + 20);
  await page.evaluate(() => window.loseContext.restoreContext());
  await waitForFrames(page, frames + 40);
  const after = await page.screenshot();
  assert.ok(after.equals(before), 'the picture after the context came back is the one before');
  assert.deepStrictEqual(unexpectedErrors(page.errors), []);
  await context.close();
});
