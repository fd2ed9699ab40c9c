// Emscripten's own GLUT browser tests, from Debian's emscripten source package (the folder that
// ZELM3D_EMSCRIPTEN_TESTS names, its tests/), each built twice, plainly and with the page's glue
// linked as the project links it, and judged as Emscripten's harness judges them: by what the
// test reports to the harness's server, which these tests stand in for, with one more try for a
// test that reports something else. With the glue each passes as it does plainly, but touch
// events, which the glue takes for the middle button where Emscripten's GLUT takes the left.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os, { tmpdir } from 'node:os';
import { dirname, extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { launch, pause } from './browser.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const sources = process.env.ZELM3D_EMSCRIPTEN_TESTS;

// A text that the harness's Python writes out for a test, read from the harness itself: the
// string that follows `opening` in `file`.
function harnessText(file, opening) {
  const python = readFileSync(join(sources, file), 'utf8');
  const start = python.indexOf(`${opening}'''`);
  assert.notEqual(start, -1, `${file} has no ${opening}`);
  const text = python.slice(start + opening.length + 3);
  return text.slice(0, text.indexOf("'''"));
}

// The harness's reftest.js for the picture `reference`: run after main, it reports the mean
// difference from the picture, per channel.
function reftest(reference) {
  const parts = [readFileSync(join(sources, 'browser_reporting.js'), 'utf8'), reference, 0];
  return harnessText('common.py', "write_file('reftest.js', ").replace(/%s/g, () => parts.shift());
}

// What the harness adds to a page whose program draws in a worker, before its reftest
// (post_manual_reftest): the reftest runs a second after the program closes the window.
function manualReftestPage(html, reference) {
  return html.replace('</body>', `<script>
function assert(x, y) { if (!x) throw 'assertion failed ' + y }
${reftest(reference)}
var windowClose = window.close;
window.close = function() {
  setTimeout(function() {
    doReftest();
    setTimeout(windowClose, 5000);
  }, 1000);
};
</script>
</body>`);
}

const gles = ['-DHAVE_BUILTIN_SINCOS', '-lGL', '-lglut'];
const attributes = ['-DAA_ACTIVATED', '-DDEPTH_ACTIVATED', '-DSTENCIL_ACTIVATED', '-DALPHA_ACTIVATED'];
const contextAttributes = (flags) => ({
  source: 'test_webgl_context_attributes_glut.c', exit: 0,
  flags: ['--js-library', 'check_webgl_attributes_support.js', ...flags, '-lGL', '-lglut', '-lGLEW'],
  prepare(folder) {
    copyFileSync(join(sources, 'test_webgl_context_attributes_common.c'),
      join(folder, 'test_webgl_context_attributes_common.c'));
    writeFileSync(join(folder, 'check_webgl_attributes_support.js'),
      harnessText('test_browser.py', "create_file('check_webgl_attributes_support.js', "));
  },
});

// Every build of test_browser.py's tests that link GLUT, as it makes them: the source and its
// flags, and what the harness expects. `exit` is btest_exit's status; `reports`, what btest
// expects reported; `reference` and `slack`, the picture that btest's reftest compares with and
// the mean difference it allows; `prepare` and `page` what the test writes beside the build.
// `withTheGlue` is what a build reports with the glue where the glue differs on purpose.
const tests = [
  { name: 'test_glut_touchevents', source: 'glut_touchevents.c', flags: ['-lglut'], exit: 0,
    withTheGlue: /^\/report_result\?abort:Assertion failed: touch_started_button == 0/ },
  { name: 'test_glut_wheelevents', source: 'glut_wheelevents.c', flags: ['-lglut'], exit: 0 },
  { name: 'test_glut_glutget', source: 'glut_glutget.c', flags: ['-lglut', '-lGL'], exit: 0 },
  { name: 'test_glut_glutget, all attributes', source: 'glut_glutget.c',
    flags: ['-lglut', '-lGL', ...attributes], exit: 0 },
  { name: 'test_glut_glutget_no_antialias', source: 'glut_glutget.c',
    flags: ['-lglut', '-lGL', ...attributes.slice(1)], exit: 0 },
  { name: 'test_cpuprofiler_memoryprofiler', source: 'hello_world_gles.c', exit: 0,
    flags: ['-DLONGTEST=1', '-DTEST_MEMORYPROFILER_ALLOCATIONS_MAP=1', '--cpuprofiler',
      '--memoryprofiler', '-lGL', '-lglut', '-DANIMATE'] },
  { name: 'test_webgl_context_attributes, glut', ...contextAttributes(attributes) },
  { name: 'test_webgl_context_attributes, glut without them', ...contextAttributes([]) },
  { name: 'test_fulles2_sdlproc', source: 'full_es2_sdlproc.c', exit: 1,
    flags: ['-sGL_TESTING', '-DHAVE_BUILTIN_SINCOS', '-sFULL_ES2', '-lGL', '-lSDL', '-lglut'] },
  { name: 'test_glshaderinfo', source: 'glshaderinfo.cpp', flags: ['-lGL', '-lglut'], reports: ['1'] },
  { name: 'test_glgears_long', source: 'hello_world_gles.c', flags: [...gles, '-DLONGTEST', '-DANIMATE'],
    reports: ['0'] },
  { name: 'test_glgears_long, proxied', source: 'hello_world_gles.c',
    flags: [...gles, '-DLONGTEST', '-DANIMATE', '--proxy-to-worker'], reports: ['0'] },
  { name: 'test_glgears', source: 'hello_world_gles.c', flags: gles, reference: 'gears.png', slack: 3 },
  { name: 'test_glgears_pthreads', source: 'hello_world_gles.c', flags: [...gles, '-sUSE_PTHREADS'],
    reference: 'gears.png', slack: 3 },
  { name: 'test_glgears_deriv', source: 'hello_world_gles_deriv.c', flags: gles, reference: 'gears.png',
    slack: 2 },
  { name: 'test_float_tex', source: 'float_tex.cpp', flags: ['-lGL', '-lglut'], reference: 'float_tex.png' },
  { name: 'test_subdata', source: 'gl_subdata.cpp', flags: ['-lGL', '-lglut'], reference: 'float_tex.png' },
  { name: 'test_glgears_proxy_jstarget', source: 'hello_world_gles_proxy.c', output: 'test.js',
    flags: ['--proxy-to-worker', '-sGL_TESTING', '-lGL', '-lglut'], reports: ['0'],
    prepare: (folder) => copyFileSync(join(sources, 'gears.png'), join(folder, 'gears.png')),
    page: () => manualReftestPage(readFileSync(join(sources, '../src/shell_minimal.html'), 'utf8')
      .replace('{{{ SCRIPT }}}', '<script src="test.js"></script>'), 'gears.png') },
  ...['hello_world_gles.c', 'hello_world_gles_full.c', 'hello_world_gles_full_944.c'].map((source) => ({
    name: `test_glgears_animation, ${source}`, source, output: 'something.html', glReport: 'true',
    flags: [...gles, '-sGL_TESTING', '--shell-file', join(sources, 'hello_world_gles_shell.html'),
      ...(source.includes('full') ? ['-sFULL_ES2=1'] : [])],
  })),
];

// The flags that the harness adds to a test's own, and what it waits for: btest_exit reports
// from JavaScript alone, btest from C too, and a reftest's picture is drawn for the test.
function harnessed(t, folder) {
  const reporting = ['-sIN_TEST_HARNESS', '-DEMTEST_PORT_NUMBER=8888', '--pre-js',
    join(sources, 'browser_reporting.js')];
  if (t.glReport) return { flags: ['-sIN_TEST_HARNESS'], expected: [`/report_gl_result?${t.glReport}`] };
  if (t.exit !== undefined) {
    return { flags: ['-sEXIT_RUNTIME', ...reporting], expected: [`/report_result?exit:${t.exit}`] };
  }
  const full = [...reporting, `-I${sources}`, '-include', join(sources, 'report_result.h'),
    join(sources, 'report_result.c')];
  if (!t.reference) return { flags: full, expected: t.reports.map((r) => `/report_result?${r}`) };
  copyFileSync(join(sources, t.reference), join(folder, t.reference));
  writeFileSync(join(folder, 'reftest.js'), reftest(t.reference));
  return { flags: ['--pre-js', 'reftest.js', '-sGL_TESTING', ...full],
    expected: Array.from({ length: (t.slack ?? 0) + 1 }, (_, i) => `/report_result?${i}`) };
}

// The harness's server for the builds under `folder`: their files, with the headers that let a
// page share memory with its threads, and the reports that reach it, which go to `report`.
function harnessServer(folder, report) {
  const types = { '.html': 'text/html', '.js': 'application/javascript', '.wasm': 'application/wasm',
    '.png': 'image/png' };
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    if (url.pathname.startsWith('/report_')) {
      // Decoded as the harness decodes it, whatever its escapes.
      report(unescape(url.pathname + url.search));
      response.writeHead(200, { 'Access-Control-Allow-Origin': '*' }).end();
      return;
    }
    let path, body;
    try {
      path = resolve(folder, `.${decodeURIComponent(url.pathname)}`);
      if (!path.startsWith(folder + sep)) throw new Error('outside');
      body = readFileSync(path);
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream',
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'cross-origin', 'Cache-Control': 'no-cache, no-store' });
    response.end(body);
  });
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

describe("Emscripten's own GLUT tests, plainly and with the page's glue", { skip: !sources &&
  'ZELM3D_EMSCRIPTEN_TESTS names no tests/ folder of the emscripten source package' }, () => {
  let work, server, browser;
  let result = null;
  const report = (r) => {
    if (result === null) result = r;
  };
  const builds = new Map();

  // Builds every test both ways, a few at a time, and starts the browser, which takes the
  // harness's address, localhost:8888, for its server's.
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'zelm3d emscripten tests '));
    server = await harnessServer(work, report);
    const jobs = [];
    tests.forEach((t, i) => {
      for (const glue of [false, true]) {
        const name = `${i}-${glue ? 'glue' : 'plain'}`;
        const folder = join(work, name);
        mkdirSync(folder);
        t.prepare?.(folder);
        const { flags, expected } = harnessed(t, folder);
        const output = t.output ?? 'test.html';
        builds.set(`${t.name} ${glue}`, { expected, page: `${name}/${t.page ? 'test.html' : output}` });
        jobs.push(async () => {
          await promisify(execFile)('emcc', [...t.flags, ...flags, join(sources, t.source), '-o', output,
            ...(glue ? ['--js-library', join(tree, 'web/glut_glue.js')] : [])],
          { cwd: folder, env: { ...process.env, NODE_PATH: process.env.NODE_PATH ?? '/usr/share/nodejs' } });
          if (t.page) writeFileSync(join(folder, 'test.html'), t.page());
        });
      }
    });
    // JOBS builds at once, as the scripts take it, else one for each processor.
    const parallel = /^[1-9]\d*$/.test(process.env.JOBS ?? '') ? Number(process.env.JOBS)
      : os.availableParallelism?.() ?? os.cpus().length;
    let next = 0;
    await Promise.all(Array.from({ length: Math.min(parallel, jobs.length) }, async () => {
      while (next < jobs.length) await jobs[next++]();
    }));
    browser = await launch([`--host-resolver-rules=MAP localhost 127.0.0.1:${server.address().port}`]);
  });

  after(async () => {
    await browser?.close();
    server?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  // What the build reports to its harness: the path and query of its first report, or null if it
  // reports nothing within 60 seconds.
  async function reported({ page: file }) {
    const page = await browser.newPage();
    try {
      result = null;
      await page.goto(`http://localhost:8888/${file}`);
      const deadline = Date.now() + 60000;
      while (result === null && Date.now() < deadline) await pause(100);
      return result;
    } finally {
      await page.close();
    }
  }

  // As the harness judges: what was reported holds one of the expected reports, at a second try.
  async function judged(build) {
    let result;
    for (let tries = 0; tries < 2; tries++) {
      result = await reported(build);
      if (result !== null && build.expected.some((e) => result.includes(e))) return { passed: true, result };
    }
    return { passed: false, result };
  }

  for (const t of tests) {
    it(`${t.name}: passes plainly, and with the glue`, async () => {
      const plain = await judged(builds.get(`${t.name} false`));
      const glue = t.withTheGlue ? { result: await reported(builds.get(`${t.name} true`)) }
        : await judged(builds.get(`${t.name} true`));
      console.log(`${t.name}: plainly ${plain.result}, with the glue ${glue.result}`);
      assert.ok(plain.passed, `plainly: ${plain.result}`);
      if (t.withTheGlue) assert.match(glue.result ?? '', t.withTheGlue);
      else assert.ok(glue.passed, `with the glue: ${glue.result}`);
    });
  }
});
