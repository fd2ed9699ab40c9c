// Emscripten's own GLUT browser tests, from Debian's emscripten source package (the folder that
// ZELM3D_EMSCRIPTEN_TESTS names, its tests/), each built twice, plainly and with the page's glue
// linked as the project links it, and judged as Emscripten's harness judges them: by the result
// the test reports to its harness's server, which these tests stand in for. Those that report
// by their exit status are here; with the glue each passes as it does plainly, but touch events,
// which the glue takes for the middle button where Emscripten's GLUT takes the left.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { launch, pause } from './browser.mjs';
import { serve } from '../../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const sources = process.env.ZELM3D_EMSCRIPTEN_TESTS;

// Each test as Emscripten's test_browser.py builds it with btest_exit: its source and flags.
const tests = [
  { name: 'test_glut_wheelevents', source: 'glut_wheelevents.c', flags: ['-lglut'] },
  { name: 'test_glut_touchevents', source: 'glut_touchevents.c', flags: ['-lglut'] },
  { name: 'test_glut_glutget', source: 'glut_glutget.c', flags: ['-lglut', '-lGL'] },
  { name: 'test_glut_glutget, all attributes', source: 'glut_glutget.c',
    flags: ['-lglut', '-lGL', '-DAA_ACTIVATED', '-DDEPTH_ACTIVATED', '-DSTENCIL_ACTIVATED', '-DALPHA_ACTIVATED'] },
  { name: 'test_glut_glutget_no_antialias', source: 'glut_glutget.c',
    flags: ['-lglut', '-lGL', '-DDEPTH_ACTIVATED', '-DSTENCIL_ACTIVATED', '-DALPHA_ACTIVATED'] },
  { name: 'test_cpuprofiler_memoryprofiler', source: 'hello_world_gles.c', seconds: 40,
    flags: ['-DLONGTEST=1', '-DTEST_MEMORYPROFILER_ALLOCATIONS_MAP=1', '--cpuprofiler',
      '--memoryprofiler', '-lGL', '-lglut', '-DANIMATE'] },
];

// What each reports with the glue, where that is not what it reports plainly.
const withTheGlue = {
  test_glut_touchevents: /^abort:Assertion failed: touch_started_button == 0/,
};

describe("Emscripten's own GLUT tests, plainly and with the page's glue", { skip: !sources &&
  'ZELM3D_EMSCRIPTEN_TESTS names no tests/ folder of the emscripten source package' }, () => {
  let work, browser;
  const builds = new Map();

  // Builds every test both ways, a few at a time, as the harness does: exit status reported,
  // -sEXIT_RUNTIME, the harness's own reporting code before the program.
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'zelm3d emscripten tests '));
    const jobs = [];
    tests.forEach((t, i) => {
      for (const glue of [false, true]) {
        const folder = join(work, `${i}-${glue ? 'glue' : 'plain'}`);
        mkdirSync(folder);
        builds.set(`${t.name} ${glue}`, folder);
        jobs.push(() => promisify(execFile)('emcc', [join(sources, t.source), '-o', join(folder, 'test.html'),
          '-sEXIT_RUNTIME', '-sIN_TEST_HARNESS', '--pre-js', join(sources, 'browser_reporting.js'),
          ...t.flags, ...(glue ? ['--js-library', join(tree, 'web/glut_glue.js')] : [])],
        { env: { ...process.env, NODE_PATH: process.env.NODE_PATH ?? '/usr/share/nodejs' } }));
      }
    });
    for (let i = 0; i < jobs.length; i += 4) await Promise.all(jobs.slice(i, i + 4).map((j) => j()));
    browser = await launch();
  });

  after(async () => {
    await browser?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  // The result that the test at `folder` reports to its harness, which it asks for at
  // localhost:8888; null if it reports none within `seconds`.
  async function reported(folder, seconds) {
    const server = await serve(folder);
    const page = await browser.newPage();
    try {
      let result = null;
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        const url = new URL(r.url());
        if (url.hostname !== 'localhost' || url.port !== '8888') return r.continue();
        if (url.pathname === '/report_result' && result === null) result = decodeURIComponent(url.search.slice(1));
        return r.respond({ status: 200, headers: { 'Access-Control-Allow-Origin': '*' }, body: '' });
      });
      await page.goto(`http://127.0.0.1:${server.address().port}/test.html`);
      const deadline = Date.now() + seconds * 1000;
      while (result === null && Date.now() < deadline) await pause(100);
      return result;
    } finally {
      await page.close();
      server.close();
    }
  }

  for (const t of tests) {
    it(`${t.name}: passes plainly, and with the glue`, async () => {
      const plain = await reported(builds.get(`${t.name} false`), t.seconds ?? 15);
      const glue = await reported(builds.get(`${t.name} true`), t.seconds ?? 15);
      console.log(`${t.name}: plainly ${plain}, with the glue ${glue}`);
      assert.equal(plain, 'exit:0');
      if (withTheGlue[t.name]) assert.match(glue ?? '', withTheGlue[t.name]);
      else assert.equal(glue, 'exit:0');
    });
  }
});
