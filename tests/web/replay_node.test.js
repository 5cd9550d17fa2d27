// The browser build's simulation ends the golden runs where the native
// build does: replay_golden.js (tests/web/replay_golden.cpp, compiled by
// emscripten with the simulation alone, as the game's module compiles it)
// replays each recorded run under node and compares its score and end
// state with the golden values of the native tests.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const program = path.resolve(__dirname, '../../build-web/replay_golden.js');
const runs = path.resolve(__dirname, '../game/runs');

test('the browser build replays the recorded runs to their golden end states', (t) => {
  if (!fs.existsSync(program)) {
    t.skip(`no ${program} (scripts/web-test builds it)`);
    return;
  }
  const r = spawnSync(process.execPath, [program, runs], { encoding: 'utf8', timeout: 120000 });
  assert.strictEqual(r.stderr, '', 'nothing on standard error');
  assert.strictEqual(r.status, 0, r.stdout);
  const lines = r.stdout.trim().split('\n');
  assert.strictEqual(lines.length, fs.readdirSync(runs).length, r.stdout);
  for (const line of lines) assert.match(line, /: step \d+, score \d+, end state [0-9a-f]{16}$/);
});
