// A static file server for the built site, on 127.0.0.1 only. Files are
// sent gzip-compressed when the browser accepts it (as a web host would),
// so what the benchmark counts is what a phone downloads; with the option
// brotli, brotli-compressed where the browser takes that (as the site's
// nginx sends the dist's .br copies, packaging/nginx-site.conf); with the
// option precompressed, a file's .gz or .br copy beside it where there is
// one (nginx's gzip_static and brotli_static: the dist's zopfli and brotli
// copies), compressed here only where there is none.
//   node tests/web/serve.js SITE_DIR [PORT]   (PORT 0 = any free port)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// Starts the server; resolves to { server, url, sent, fetched, routes, requests }:
// sent counts the bytes of every body sent, by path, and fetched the bodies
// (a 304 sends none); routes maps a path (or
// a prefix ending in '*') to a function (request, body) that returns
// { status, type, body, headers }, or a promise of it (the tests' stand-in files and
// service), served before the site's files; requests lists every request
// that reached a route as { method, path, body, at } (at: Date.now()).
function serve(root, port = 0, { brotli = false, precompressed = false } = {}) {
  root = path.resolve(root);
  const sent = {};
  const fetched = {};
  const routes = {};
  const requests = [];
  const cache = new Map(); // path and encoding -> compressed body, made once per file version
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    const route = routes[rel] ||
      routes[Object.keys(routes).find((k) => k.endsWith('*') && rel.startsWith(k.slice(0, -1)))];
    if (route) {
      const parts = [];
      req.on('data', (c) => parts.push(c));
      req.on('end', () => {
        const body = Buffer.concat(parts);
        requests.push({ method: req.method, path: rel, body, at: Date.now() });
        Promise.resolve(route(req, body)).then((reply) => {
          res.writeHead(reply.status || 200, { 'Content-Type': reply.type || 'text/plain',
                                               'Cache-Control': 'no-cache', ...reply.headers });
          res.end(reply.body === undefined ? '' : reply.body);
        });
      });
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const stat = fs.statSync(file);
    // Revalidated on every use, as a static host does with its ETags: an
    // unchanged file costs a 304 and no body.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: etag };
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    let body = fs.readFileSync(file);
    const accepts = req.headers['accept-encoding'] || '';
    const encoding = brotli && /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : null;
    if (encoding) {
      const key = file + ':' + stat.mtimeMs + ':' + stat.size + ':' + encoding;
      const copy = file + (encoding === 'br' ? '.br' : '.gz');
      if (!cache.has(key) && precompressed && fs.existsSync(copy)) cache.set(key, fs.readFileSync(copy));
      if (!cache.has(key)) {
        cache.set(key, encoding === 'br'
          ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
                                                      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } })
          : zlib.gzipSync(body, { level: 9 }));
      }
      body = cache.get(key);
      headers['Content-Encoding'] = encoding;
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    sent[rel] = (sent[rel] || 0) + body.length;
    fetched[rel] = (fetched[rel] || 0) + 1;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, sent, fetched, routes,
                requests });
    });
  });
}

module.exports = { serve, types };

if (require.main === module) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.js SITE_DIR [PORT]');
    process.exit(2);
  }
  serve(root, Number(port || 8080)).then(({ url }) => {
    console.log(`Ropewick: ${url} (Ctrl-C stops)`);
  }, (e) => {
    console.error(`cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
