// The page's tests themselves: where the browser cannot start, a file of them fails within
// seconds, its server closed, rather than waiting for ever.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

describe("the page's tests", () => {
  it('fail within seconds when the browser cannot start', () => {
    const started = Date.now();
    // A run of its own, not a part of this one's report.
    const env = { ...process.env, CHROMIUM: '/bin/false' };
    delete env.NODE_TEST_CONTEXT;
    const run = spawnSync(process.execPath, ['--test', resolve(here, 'glue_test.mjs')], {
      env,
      encoding: 'utf8',
      timeout: 60000,
    });
    assert.equal(run.signal, null, 'the tests hung until they were killed');
    assert.notEqual(run.status, 0, 'the tests passed without a browser');
    assert.ok(Date.now() - started < 30000, `${Date.now() - started} ms`);
  });
});
