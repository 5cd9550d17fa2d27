// The real game service (ropewick-service of the desktop build) as a
// throwaway process on a free port of 127.0.0.1, in a temporary folder of
// its own, for the browser tests.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');

const serviceExe = process.env.ROPEWICK_SERVICE_EXE ||
  path.resolve(__dirname, '../../build/service/ropewick-service');

// Starts the service with the configuration's lines; resolves to { url,
// port, stop, log }.
function startService(lines) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rw-web-service-'));
  fs.writeFileSync(path.join(dir, 'service.conf'), [...lines, ''].join('\n'));
  const child = spawn(serviceExe, ['--config', 'service.conf', '--port', '0', '--database',
                                   'sqlite:service.sqlite'], { cwd: dir });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/127\.0\.0\.1:(\d+))\//.exec(out);
      if (m) {
        resolve({
          url: m[1], port: Number(m[2]), log: () => log,
          stop: () => new Promise((done) => {
            child.on('exit', () => { fs.rmSync(dir, { recursive: true, force: true }); done(); });
            child.kill('SIGTERM');
          }),
        });
      }
    });
    child.on('exit', (code) => reject(new Error(`the service ended (${code}): ${log}`)));
  });
}

// Why the service cannot start here ("" when it can): the desktop build
// makes it.
function missingService() {
  return fs.existsSync(serviceExe) ? ''
    : `no ${serviceExe} (build the desktop build first: scripts/build build)`;
}

module.exports = { serviceExe, startService, missingService };
