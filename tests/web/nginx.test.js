// The deployable site (build-web/dist, scripts/web-dist) on Debian's nginx
// with packaging/nginx-site.conf, nginx started by the test on 127.0.0.1:
// every file goes out as its precompressed copy (brotli, else gzip) with
// its type and cache rule, and the game plays from there in chromium as a
// phone. Skipped with the reason where nginx or its brotli module is not
// installed or nginx cannot listen here.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { start, openGame, phone, unexpectedErrors, tapButton, waitForPage } = require('./browser');

const repo = path.resolve(__dirname, '../..');
const dist = path.join(repo, 'build-web/dist');
const nginxExe = process.env.ROPEWICK_NGINX || '/usr/sbin/nginx';
const brotliModule = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Resolves to { url, stop, errors() } or { skip: reason }.
async function startNginx() {
  if (!fs.existsSync(nginxExe)) return { skip: `no ${nginxExe} (apt-get install nginx-light)` };
  if (!fs.existsSync(brotliModule)) {
    return { skip: `no ${brotliModule} (apt-get install libnginx-mod-http-brotli-static)` };
  }
  if (!fs.existsSync(path.join(dist, 'index.html'))) {
    throw new Error(`no site in ${dist}: run scripts/web --build-only first`);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rw-nginx-'));
  const port = await freePort();
  const site = fs.readFileSync(path.join(repo, 'packaging/nginx-site.conf'), 'utf8');
  const ours = site.replace(/^(\s*)listen 80;$/m, `$1listen 127.0.0.1:${port};`)
    .replace(/^(\s*)root \/var\/www\/ropewick;$/m, `$1root ${dist};`);
  assert.notStrictEqual(ours, site, 'the configuration has its listen and root lines');
  fs.writeFileSync(path.join(dir, 'site.conf'), ours);
  const errorLog = path.join(dir, 'error.log');
  fs.writeFileSync(path.join(dir, 'nginx.conf'), [
    `load_module ${brotliModule};`,
    'daemon off;', 'master_process off;', 'worker_processes 1;',
    `pid ${dir}/nginx.pid;`, `error_log ${errorLog} warn;`,
    'events { worker_connections 64; }',
    'http {',
    `  access_log ${dir}/access.log;`,
    ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((t) => `  ${t}_temp_path ${dir}/${t};`),
    `  include ${dir}/site.conf;`,
    '}', ''].join('\n'));
  const child = spawn(nginxExe, ['-e', errorLog, '-p', dir, '-c', path.join(dir, 'nginx.conf')],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  child.stderr.on('data', (d) => { said += d; });
  let ended = null;
  child.on('exit', (code) => { ended = code; });
  const log = () => said + (fs.existsSync(errorLog) ? fs.readFileSync(errorLog, 'utf8') : '');
  for (let i = 0; i < 100 && ended === null; i++) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); resolve(true); });
      c.on('error', () => resolve(false));
    });
    if (up) break;
    await new Promise((r) => setTimeout(r, 50));
  }
  if (ended !== null) {
    fs.rmSync(dir, { recursive: true, force: true });
    if (/Address already in use|Permission denied/.test(log())) return { skip: `nginx cannot listen: ${log()}` };
    throw new Error(`nginx ended (${ended}): ${log()}`);
  }
  return {
    url: `http://127.0.0.1:${port}/`,
    // Lines of nginx's own log above a warning ([error], [crit], [alert], [emerg]).
    errors: () => log().split('\n').filter((l) => /\[(error|crit|alert|emerg)\]/.test(l)),
    stop: () => new Promise((resolve) => {
      child.on('exit', () => { fs.rmSync(dir, { recursive: true, force: true }); resolve(); });
      child.kill('SIGQUIT');
    }),
  };
}

function get(url, encoding) {
  return new Promise((resolve, reject) => {
    const headers = encoding ? { 'Accept-Encoding': encoding } : {};
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

let nginx;
test.before(async () => { nginx = await startNginx(); });
test.after(async () => { if (nginx && nginx.stop) await nginx.stop(); });

const types = {
  '.html': /^text\/html; charset=utf-8$/, '.js': /^application\/javascript; charset=utf-8$/,
  '.wasm': /^application\/wasm$/, '.data': /^application\/octet-stream$/, '.png': /^image\/png$/,
  '.json': /^application\/json; charset=utf-8$/, '.webmanifest': /^application\/manifest\+json$/,
  '.txt': /^text\/plain; charset=utf-8$/,
};

test('nginx sends every file of the dist precompressed, with its type and cache rule', async (t) => {
  if (nginx.skip) {
    t.skip(nginx.skip);
    return;
  }
  const files = fs.readdirSync(dist).filter((f) => !/\.(gz|br)$/.test(f));
  const hashed = files.filter((f) => /^ropewick\.[0-9a-f]{12}\.(js|wasm|data|later\.data|later-1x\.data)$/.test(f));
  assert.strictEqual(hashed.length, 3, `the module and the later packages by hash: ${files}`);
  for (const f of files) {
    const url = nginx.url + f;
    const plain = await get(url, null);
    assert.strictEqual(plain.status, 200, f);
    assert.ok(plain.body.equals(fs.readFileSync(path.join(dist, f))), `${f}: the file itself`);
    assert.ok(types[path.extname(f)], `${f}: a file of a kind this test knows`);
    assert.match(plain.headers['content-type'], types[path.extname(f)], `${f}: type`);
    const cache = plain.headers['cache-control'];
    if (hashed.includes(f)) assert.strictEqual(cache, 'public, max-age=31536000, immutable', f);
    else if (f === 'sw.js') assert.strictEqual(cache, 'no-store', f);
    else assert.strictEqual(cache, 'no-cache', f);
    assert.strictEqual(plain.headers['x-content-type-options'], 'nosniff', f);
    // The operator's settings.json is sent as it is; every other file as its copy.
    for (const [accept, encoding] of [['br, gzip', 'br'], ['gzip', 'gzip']]) {
      const packed = await get(url, accept);
      if (f === 'settings.json') {
        assert.strictEqual(packed.headers['content-encoding'], undefined, f);
        continue;
      }
      assert.strictEqual(packed.headers['content-encoding'], encoding, `${f} for ${accept}`);
      const copy = fs.readFileSync(path.join(dist, `${f}.${encoding === 'br' ? 'br' : 'gz'}`));
      assert.ok(packed.body.equals(copy), `${f}: the ${encoding} copy`);
      assert.match(packed.headers.vary || '', /Accept-Encoding/, `${f}: Vary`);
    }
  }
  const root = await get(nginx.url, 'br');
  assert.strictEqual(root.headers['cache-control'], 'no-cache');
  assert.strictEqual((await get(nginx.url + 'ropewick.wasm', null)).status, 404, 'no unhashed module');
  assert.deepStrictEqual(nginx.errors(), []);
});

test('the game plays from nginx in a phone browser', async (t) => {
  if (nginx.skip) {
    t.skip(nginx.skip);
    return;
  }
  const env = await start();
  if (env.skip) {
    t.skip(`browser tests skipped: ${env.skip}`);
    return;
  }
  try {
    const context = await env.browser.newContext(phone);
    const got = [];
    context.on('response', (r) => got.push({ url: r.url(), status: r.status(), encoding: r.headers()['content-encoding'] }));
    const page = await openGame({ url: nginx.url }, context, 30);
    await waitForPage(page, 'MenuPage', 15000);
    await tapButton(page, 'Go');
    await waitForPage(page, 'MainPage', 15000);
    const module = got.find((r) => /\/ropewick\.[0-9a-f]{12}\.wasm(\?|$)/.test(r.url));
    assert.ok(module, `the module by hash: ${JSON.stringify(got)}`);
    assert.strictEqual(module.status, 200);
    assert.strictEqual(module.encoding, 'br', 'the module as its brotli copy');
    await page.waitForFunction(() => performance.getEntriesByType('resource')
      .some((e) => /ropewick\.[0-9a-f]{12}\.later\.data(\?|$)/.test(e.name)), null, { timeout: 15000 });
    assert.deepStrictEqual(got.filter((r) => r.status >= 400 && !/settings\.json$/.test(r.url)), []);
    assert.deepStrictEqual(unexpectedErrors(page.errors), []);
    assert.deepStrictEqual(nginx.errors(), []);
    await context.close();
  } finally {
    await env.close();
  }
});
