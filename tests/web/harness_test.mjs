// The page's tests themselves: where the browser cannot start, a file of them fails within
// seconds, its server closed, rather than waiting for ever; and a test that fails leaves no
// browser running.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// Runs a file of tests in a node of its own, not as a part of this run's report, with `env` added.
function runTests(file, env) {
  const environment = { ...process.env, ...env };
  delete environment.NODE_TEST_CONTEXT;
  return spawnSync(process.execPath, ['--test', resolve(here, file)], {
    env: environment,
    encoding: 'utf8',
    timeout: 60000,
  });
}

// Whether process `pid` has ended.
function gone(pid) {
  try {
    process.kill(pid, 0);
    return false;
  } catch (error) {
    return error.code === 'ESRCH';
  }
}

describe("the page's tests", () => {
  it('fail within seconds when the browser cannot start', () => {
    const started = Date.now();
    const run = runTests('glue_test.mjs', { CHROMIUM: '/bin/false' });
    assert.equal(run.signal, null, 'the tests hung until they were killed');
    assert.notEqual(run.status, 0, 'the tests passed without a browser');
    assert.ok(Date.now() - started < 30000, `${Date.now() - started} ms`);
  });

  it('leave no browser running when one fails', (t) => {
    const folder = mkdtempSync(resolve(tmpdir(), 'zelm3d-owned-'));
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    const pids = resolve(folder, 'pids');
    const run = runTests('fixtures/fails_on_purpose.mjs', { ZELM3D_OWNED_PIDS: pids });
    assert.equal(run.signal, null, 'the failing test hung');
    assert.notEqual(run.status, 0, 'the test that fails on purpose passed');
    const browser = Number(readFileSync(pids, 'utf8'));
    assert.ok(browser > 0, 'the failing test started no browser');
    const left = !gone(browser);
    if (left) process.kill(browser, 'SIGKILL');
    assert.ok(!left, `its browser, ${browser}, still runs`);
  });
});
