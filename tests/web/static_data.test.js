// The module's static data as the page carries it: tools/wasm_memory.py
// takes it out of a module, the page's own writer (writeStaticData in
// web_shell.html) puts it into the instance's memory, and the memory is
// then the one the whole module makes, byte for byte; a module whose data
// the page could not write so is refused with the reason.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const tool = path.join(root, 'tools', 'wasm_memory.py');

function python() {
  for (const name of ['python3', 'python']) {
    try {
      execFileSync(name, ['--version'], { stdio: 'ignore' });
      return name;
    } catch (e) {
      // next name
    }
  }
  return null;
}

// A module by hand: sections as [id, bytes].
const leb = (n) => {
  const out = [];
  do {
    let b = n & 0x7f;
    n = Math.floor(n / 128);
    if (n) b |= 0x80;
    out.push(b);
  } while (n);
  return out;
};
const vec = (items) => [...leb(items.length), ...items.flat()];
const section = (id, bytes) => [id, ...leb(bytes.length), ...bytes];
const wasmModule = (...sections) => Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...sections.flat()]);
const memorySection = section(5, vec([[0, 1]])); // one memory, 1 page
const exportMemory = section(7, vec([[6, ...Buffer.from('memory'), 2, 0]]));
const active = (at, bytes) => [0, 0x41, ...leb(at), 0x0b, ...leb(bytes.length), ...bytes];
const dataSection = (...segments) => section(11, vec(segments));

// The page's writer, taken from the page itself.
function pageWriter() {
  const page = fs.readFileSync(path.join(root, 'src', 'platform', 'web', 'web_shell.html'), 'utf8');
  const m = /var writeStaticData = (function \(memory, text\) \{[\s\S]*?\n {2}\});/.exec(page);
  assert.ok(m, 'web_shell.html has writeStaticData');
  return new Function(`return ${m[1]};`)();
}

function split(wasm) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rw-static-data-'));
  fs.writeFileSync(path.join(dir, 'in.wasm'), wasm);
  const run = spawnSync(python(), [tool, path.join(dir, 'in.wasm'), path.join(dir, 'out.wasm'),
                                   path.join(dir, 'out.memory')], { encoding: 'utf8' });
  const out = run.status === 0
    ? { code: fs.readFileSync(path.join(dir, 'out.wasm')),
        text: fs.readFileSync(path.join(dir, 'out.memory'), 'utf8') }
    : { status: run.status, stderr: run.stderr };
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

test('the static data taken out of a module and written by the page makes the module\'s own memory', async (t) => {
  if (!python()) {
    t.skip('no python3 here');
    return;
  }
  // Every byte value, the page's own markup characters, short zero gaps
  // inside a run and a long one between runs, and a segment at an address
  // of more than one LEB byte.
  const every = Array.from({ length: 256 }, (_, i) => i);
  const markup = [...Buffer.from('</script><!-- \r\n \u0000 -->')];
  const gaps = [1, 0, 0, 2, ...new Array(15).fill(0), 3, ...new Array(40).fill(0), 4, 0];
  const wasm = wasmModule(memorySection, exportMemory,
                      dataSection(active(16, every), active(300, markup), active(40000, gaps), active(65530, [9, 8])));
  const whole = new Uint8Array((await WebAssembly.instantiate(wasm)).instance.exports.memory.buffer);
  const out = split(wasm);
  assert.strictEqual(out.status, undefined, out.stderr);
  assert.ok(!/[\r<]/.test(out.text), 'the text holds nothing the page cannot hold');
  const instance = (await WebAssembly.instantiate(out.code)).instance;
  const written = new Uint8Array(instance.exports.memory.buffer);
  assert.ok(written.every((b) => b === 0), 'the module without its data leaves its memory zero');
  pageWriter()(instance.exports.memory, out.text);
  assert.deepStrictEqual(Buffer.from(written), Buffer.from(whole));
  assert.ok(out.code.length < wasm.length - 256, 'the data went out of the module');
});

test('a module whose data the page could not write before it runs is refused with the reason', (t) => {
  if (!python()) {
    t.skip('no python3 here');
    return;
  }
  const cases = [
    { name: 'a passive segment', wasm: wasmModule(memorySection, dataSection([1, 1, 7])), says: /passive/ },
    { name: 'an address that is not a constant',
      wasm: wasmModule(memorySection, dataSection([0, 0x23, 0, 0x0b, 1, 7])), says: /not an i32 constant/ },
    { name: 'a start function', wasm: wasmModule(section(1, vec([[0x60, 0, 0]])), section(3, vec([[0]])),
                                             memorySection, section(8, [0]), section(10, vec([[2, 0, 0x0b]])),
                                             dataSection(active(0, [1]))),
      says: /start function/ },
    { name: 'a data count section', wasm: wasmModule(memorySection, section(12, [1]), dataSection(active(0, [1]))),
      says: /data count/ },
    { name: 'a segment longer than the module', wasm: wasmModule(memorySection, section(11, [1, 0, 0x41, 0, 0x0b, 50, 1])),
      says: /out of bounds/ },
    { name: 'not a module', wasm: Buffer.from('<!doctype html>'), says: /not a WebAssembly module/ },
  ];
  for (const c of cases) {
    const out = split(c.wasm);
    assert.notStrictEqual(out.status, undefined, `${c.name}: refused`);
    assert.match(out.stderr, c.says, c.name);
    assert.doesNotMatch(out.stderr, /Traceback/, `${c.name}: a message, not a crash`);
  }
});
