// Serves a folder of the web build on 127.0.0.1 alone, at a port picked free when the port is 0.
// Run as a program it serves the folder it is given and prints its address, the viewer's page where
// the folder has it:
//     node web/serve.mjs FOLDER [PORT]
import { createServer } from 'node:http';
import { existsSync, realpathSync } from 'node:fs';
import { readFile, realpath } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// The types sent gzipped to a client that accepts it: all but the PNG, which is compressed
// already.
const compressible = new Set(['.html', '.js', '.wasm', '.svg']);

// Whether the request's Accept-Encoding takes gzip, by HTTP's rules: gzip's own weight where the
// list names it (x-gzip is its old name), else the weight of *, else none; a coding with no weight
// has 1, and a weight of 0, or one that is no number, refuses it. Names and weights are read
// whatever their case, with blanks about each part. No header asks for the file as it is.
function acceptsGzip(request) {
  let gzip, any;
  for (const element of String(request.headers['accept-encoding'] ?? '').split(',')) {
    const [coding, ...parameters] = element.split(';').map((part) => part.trim().toLowerCase());
    const weight = parameters.find((p) => /^q\s*=/.test(p));
    const q = weight === undefined ? 1 : Number(weight.replace(/^q\s*=\s*/, ''));
    const quality = Number.isFinite(q) && q >= 0 && q <= 1 ? q : 0;
    if (coding === 'gzip' || coding === 'x-gzip') gzip = Math.max(gzip ?? 0, quality);
    else if (coding === '*') any = quality;
  }
  return (gzip ?? any ?? 0) > 0;
}

// The answer to one request: its status, and the file's type, whether it is text to compress, and
// its bytes for a 200. Only GET and
// HEAD are served (405 for any other method); a path that is not valid percent-encoding is a
// 400. Only the files of the folder with a known type are served: anything else, and any path
// that leads out of the folder, by `..` in any encoding or through a symbolic link, is a 404.
async function answer(root, request) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    return { status: 405 };
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch {
    return { status: 400 };
  }
  const name = path === '/' ? '/zelm3d.html' : path;
  const type = types[extname(name)];
  if (type === undefined || name.includes('\0')) {
    return { status: 404 };
  }
  try {
    const file = await realpath(join(root, name));
    if (!file.startsWith(root + sep)) {
      return { status: 404 };
    }
    return { status: 200, type, compressible: compressible.has(extname(name)),
      body: await readFile(file) };
  } catch {
    return { status: 404 };
  }
}

// Starts the server; resolves to it once it listens.
export async function serve(folder, port = 0) {
  const root = await realpath(folder);
  const server = createServer(async (request, response) => {
    const { status, type, compressible: text, body: file } = await answer(root, request);
    if (status !== 200) {
      response.writeHead(status, status === 405 ? { Allow: 'GET, HEAD' } : {}).end();
      return;
    }
    const gzip = text && acceptsGzip(request);
    const body = gzip ? gzipSync(file) : file;
    response.writeHead(200, {
      'Content-Type': type,
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
      'X-Content-Type-Options': 'nosniff',
      ...(text ? { Vary: 'Accept-Encoding' } : {}),
      ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Whether this file is the program node was started with, by its real path: started through a
// symbolic link, node's own URL of the module is the link's target.
function isTheProgram() {
  try {
    return import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href;
  } catch {
    return false;
  }
}

if (isTheProgram()) {
  const [folder, given = '0'] = process.argv.slice(2);
  const port = /^\d{1,5}$/.test(given) ? Number(given) : -1;
  if (folder === undefined || port < 0 || port > 65535) {
    console.error('Usage: node web/serve.mjs FOLDER [PORT], PORT a whole number from 0 (any free port) to 65535');
    process.exit(2);
  }
  try {
    const server = await serve(folder, port);
    // The viewer's page where the folder has it, else the folder itself.
    const address = `http://127.0.0.1:${server.address().port}/`;
    console.log(existsSync(join(folder, 'zelm3d.html'))
      ? `Zelm 3D is at ${address}zelm3d.html (Ctrl+C ends it)`
      : `Serving ${resolve(folder)} at ${address} (Ctrl+C ends it)`);
  } catch (error) {
    // One line a person can act on: a folder that is not there, a port taken or not allowed.
    const why = { ENOENT: 'there is no such folder', EADDRINUSE: `port ${port} is in use`,
      EACCES: `port ${port} is not allowed to this user` }[error.code] ?? error.message;
    console.error(`zelm3d: cannot serve ${folder} on 127.0.0.1:${port}: ${why}`);
    process.exit(1);
  }
}
