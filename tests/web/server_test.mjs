// The page's server (web/serve.mjs) under the requests a browser, a mistyped address or a
// hostile client sends, on a small folder of its own beside a file that must never be served:
// malformed escapes, every way of climbing out of the folder (into a folder beside it whose name
// begins with the folder's too), symbolic links, HEAD and other methods, a burst of requests, the
// folder given as `build-web/` or `.`, the program started through a symbolic link to the tree,
// bad ports, and an address other than 127.0.0.1.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';

import { serve } from '../../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const secret = 'the secret beside the folder';

// One request for `path` exactly as written, not normalised by a URL parser, with `headers`;
// resolves to its status, headers and body (its bytes in `bytes`), and fails after 5 s without an
// answer.
function ask(port, path, method = 'GET', headers = {}) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks).toString(), bytes: Buffer.concat(chunks) }));
    });
    r.setTimeout(5000, () => r.destroy(new Error(`no answer to ${method} ${path} in 5 s`)));
    r.on('error', fail);
    r.end();
  });
}

// `node web/serve.mjs FOLDER 0` in `cwd`, from the tree at `from`; resolves to its port and the
// process.
function serveProgram(folder, cwd, from = tree) {
  return new Promise((done, fail) => {
    const child = spawn(process.execPath, [join(from, 'web/serve.mjs'), folder, '0'], { cwd });
    child.stdout.on('data', (d) => {
      const port = String(d).match(/127\.0\.0\.1:(\d+)\//);
      if (port) done({ port: Number(port[1]), child, said: String(d).trim() });
    });
    child.on('exit', (code) => fail(new Error(`the server ended with status ${code}`)));
  });
}

describe("the page's server", () => {
  let top, folder, server, port;

  before(async () => {
    // top/secret.html, top/outside/secret.html and top/site-old/secret.html, which nothing may
    // serve; top/site is served, with a link to each of the first two and a page of its own in a
    // subfolder.
    top = mkdtempSync(join(tmpdir(), 'zelm3d serve '));
    folder = join(top, 'site');
    mkdirSync(join(folder, 'sub'), { recursive: true });
    mkdirSync(join(top, 'outside'));
    writeFileSync(join(top, 'secret.html'), secret);
    writeFileSync(join(top, 'outside', 'secret.html'), secret);
    mkdirSync(join(top, 'site-old'));
    writeFileSync(join(top, 'site-old', 'secret.html'), secret);
    writeFileSync(join(folder, 'zelm3d.html'), '<title>Zelm 3D </title>');
    writeFileSync(join(folder, 'zelm3d.js'), 'x'.repeat(200000));
    writeFileSync(join(folder, 'sub', 'page.html'), 'sub');
    writeFileSync(join(folder, 'notes.txt'), 'no type');
    symlinkSync(join(top, 'secret.html'), join(folder, 'link.html'));
    symlinkSync(join(top, 'outside'), join(folder, 'outside'));
    server = await serve(folder);
    port = server.address().port;
  });

  after(() => {
    server?.close();
    rmSync(top, { recursive: true, force: true });
  });

  it('serves the page, its files and its subfolders with their types', async () => {
    const page = await ask(port, '/');
    assert.equal(page.status, 200);
    assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(page.body, '<title>Zelm 3D </title>');
    assert.equal((await ask(port, '/sub/page.html')).body, 'sub');
    assert.equal((await ask(port, '/sub/%70age.html')).body, 'sub');
    assert.equal((await ask(port, '/notes.txt')).status, 404);
    assert.equal((await ask(port, '/missing.html')).status, 404);
    assert.equal((await ask(port, '/sub')).status, 404);
  });

  it('answers a malformed escape with 400, and goes on serving', async () => {
    for (const path of ['/%E0%A4%A', '/%', '/zelm3d.html%', '/%ZZ.html', '/%C0%AF.html']) {
      assert.equal((await ask(port, path)).status, 400, path);
    }
    assert.equal((await ask(port, '/zelm3d.html')).status, 200);
  });

  it('answers HEAD with the headers alone, and other methods with 405', async () => {
    const head = await ask(port, '/zelm3d.js', 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.headers['content-length'], '200000');
    assert.equal(head.body, '');
    for (const method of ['POST', 'PUT', 'DELETE']) {
      const answer = await ask(port, '/zelm3d.html', method);
      assert.equal(answer.status, 405, method);
      assert.equal(answer.headers.allow, 'GET, HEAD');
    }
  });

  it('serves nothing outside its folder, by any encoding of a climb or by a symbolic link', async () => {
    const climbs = [
      '/../secret.html', '/%2e%2e/secret.html', '/%2E%2E/secret.html', '/..%2fsecret.html',
      '/..%2Fsecret.html', '/%2e%2e%2fsecret.html', '/sub/..%2f..%2fsecret.html',
      '/sub/%2e%2e%2f%2e%2e%2fsecret.html', '/.%2e/secret.html', '/..%5csecret.html',
      '/%252e%252e%252fsecret.html', '//../secret.html', '/%2fsecret.html',
      `/${'..%2f'.repeat(12)}${relative('/', join(top, 'secret.html')).split('/').map(encodeURIComponent).join('%2f')}`,
      '/link.html', '/outside/secret.html', '/%00.html', '/zelm3d.html%00.txt',
      '/../site-old/secret.html', '/%2e%2e/site-old/secret.html', '/..%2fsite-old%2fsecret.html',
      '/%2e%2e%2fsite-old%2fsecret.html', '/sub/..%2f..%2fsite-old/secret.html',
      '/-old/secret.html', '/..%2f..%2fsite-old/secret.html',
    ];
    for (const path of climbs) {
      const answer = await ask(port, path);
      assert.ok(answer.status === 404 || answer.status === 400, `${path}: ${answer.status}`);
      assert.ok(!answer.body.includes(secret), `${path} served the secret`);
    }
  });

  // Text goes gzipped to a client that takes gzip, and as it is to one that does not, with Vary
  // telling a cache that the two differ; the PNG, compressed already, goes as it is. gzip's own
  // weight counts before that of *, and 0 refuses, with blanks about the parts.
  it('gzips text for a client that accepts it, with Vary, and nothing else', async () => {
    writeFileSync(join(folder, 'icon.png'), 'png'.repeat(1000));
    for (const [path, accept, gzipped] of [
      ['/zelm3d.js', 'gzip, deflate, br', true], ['/zelm3d.html', 'br;q=1, gzip;q=0.5', true],
      ['/zelm3d.js', 'gzip;q=0', false], ['/zelm3d.js', undefined, false],
      ['/zelm3d.js', 'br , gzip ;q=1.0', true], ['/zelm3d.js', 'br;q=1, *', true],
      ['/zelm3d.js', '*;q=0.5, gzip;q=0', false], ['/zelm3d.js', 'gzip;q=0.000, *;q=1', false],
      ['/zelm3d.js', 'GZIP; Q=0.3', true], ['/zelm3d.js', '*;q=0', false],
      ['/zelm3d.js', 'gzip;q=high', false], ['/zelm3d.js', 'x-gzip', true], ['/zelm3d.js', '', false],
      ['/icon.png', 'gzip', false],
    ]) {
      const answer = await ask(port, path, 'GET', accept === undefined ? {} : { 'Accept-Encoding': accept });
      const original = path === '/icon.png' ? 'png'.repeat(1000) : path === '/zelm3d.js' ? 'x'.repeat(200000) : '<title>Zelm 3D </title>';
      assert.equal(answer.headers['content-encoding'], gzipped ? 'gzip' : undefined, `${path} ${accept}`);
      assert.equal(answer.headers.vary, path === '/icon.png' ? undefined : 'Accept-Encoding', `${path} ${accept}`);
      assert.equal(Number(answer.headers['content-length']), answer.bytes.length);
      assert.equal((gzipped ? gunzipSync(answer.bytes) : answer.bytes).toString(), original);
    }
  });

  // The program announces the viewer's page where the folder has it, and the folder where not.
  it('names what it serves when it starts', async () => {
    for (const [served, announced] of [[folder, /^Zelm 3D is at http:\/\/127\.0\.0\.1:\d+\/zelm3d\.html /],
      [join(folder, 'sub'), /^Serving .*site\/sub at http:\/\/127\.0\.0\.1:\d+\/ /]]) {
      const { child, said } = await serveProgram(served, top);
      child.kill();
      assert.match(said, announced);
    }
  });

  it('serves every one of a burst of 200 requests at once', async () => {
    const answers = await Promise.all(Array.from({ length: 200 }, () => ask(port, '/zelm3d.js')));
    assert.equal(answers.filter((a) => a.status === 200 && a.body.length === 200000).length, 200);
  });

  it('listens on 127.0.0.1 alone: another address of the machine is refused', async () => {
    const refused = await new Promise((done) => {
      const r = request({ host: '127.0.0.2', port, path: '/zelm3d.html' }, () => done(false));
      r.setTimeout(5000, () => r.destroy(new Error('no answer in 5 s')));
      r.on('error', (error) => done(error.code === 'ECONNREFUSED'));
      r.end();
    });
    assert.ok(refused, 'a request to 127.0.0.2 was answered or not refused');
  });

  it('serves when started through a symbolic link to the tree', async () => {
    const link = join(top, 'tree link');
    symlinkSync(tree, link);
    const { port: p, child } = await serveProgram(folder, top, link);
    try {
      assert.equal((await ask(p, '/zelm3d.html')).status, 200);
    } finally {
      child.kill();
    }
  });

  // The program's status and standard error for `args`, once it has ended within 5 s.
  function ended(args) {
    return new Promise((done, fail) => {
      const child = spawn(process.execPath, [join(tree, 'web/serve.mjs'), ...args]);
      let errors = '';
      child.stderr.on('data', (d) => { errors += d; });
      const timer = setTimeout(() => { child.kill(); fail(new Error(`${args} did not end in 5 s`)); }, 5000);
      child.on('exit', (code) => { clearTimeout(timer); done({ code, errors }); });
    });
  }

  it('ends a bad port, a port in use or a missing folder with one line of error', async () => {
    for (const [args, code] of [[[folder, '70000'], 2], [[folder, 'http'], 2], [[folder, '-1'], 2],
      [[folder, String(port)], 1], [[join(top, 'missing'), '0'], 1]]) {
      const { code: status, errors } = await ended(args);
      assert.equal(status, code, `${args}: ${errors}`);
      assert.equal(errors.trim().split('\n').length, 1, `${args}: ${errors}`);
      assert.doesNotMatch(errors, /\n\s+at /, `${args}: a stack trace`);
    }
  });

  for (const [name, given] of [['with a trailing slash', (f) => `${relative(top, f)}/`], ['as .', () => '.']]) {
    it(`serves a folder given ${name}, and stays up after a malformed escape`, async () => {
      const cwd = name === 'as .' ? folder : top;
      const { port: p, child } = await serveProgram(given(folder), cwd);
      try {
        assert.equal((await ask(p, '/%E0%A4%A')).status, 400);
        assert.equal((await ask(p, '/zelm3d.html')).status, 200);
        assert.equal((await ask(p, '/sub/page.html')).status, 200);
        assert.equal((await ask(p, '/link.html')).status, 404);
      } finally {
        child.kill();
      }
    });
  }
});
