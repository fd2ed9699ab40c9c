// What the page's tests share: headless Chromium on the web build served on 127.0.0.1, pages
// opened in it and waited for, their pictures, and the input that drives them.
// ZELM3D_WEB_BUILD names the web build's folder (build-web by default) and CHROMIUM the browser
// (chromium on PATH by default).
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const build = resolve(tree, process.env.ZELM3D_WEB_BUILD ?? 'build-web');

// What the emulation always says, as the page starts: nothing else may reach the console.
export const expectedConsole = [
  'warn: WARNING: using emscripten GL emulation. This is a collection of limited workarounds, do not expect it to work.',
  'warn: WARNING: using emscripten GL emulation unsafe opts. If weirdness happens, try -s GL_UNSAFE_OPTS=0',
  'warn: WARNING: using emscripten GL immediate mode emulation. This is very limited in what it supports',
  'warn: TODO: glShadeModel',
];

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Headless Chromium, with `extra` flags of its own. As root it needs --no-sandbox; the page's
// users are not root, so only a root run passes it.
export function launch(extra = []) {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const executablePath = process.env.CHROMIUM ??
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return puppeteer.launch({ executablePath, headless: true, args });
}

// The server and the browser for one file of tests; `address(path)` is a page of the build.
export async function start() {
  const server = await serve(build);
  let browser;
  try {
    browser = await launch();
  } catch (error) {
    // A browser that cannot start ends the tests here: the server would keep node waiting.
    server.close();
    throw error;
  }
  return {
    browser,
    address: (path = 'zelm3d.html') => `http://127.0.0.1:${server.address().port}/${path}`,
    stop: async () => {
      await browser.close();
      server.close();
    },
  };
}

// The server and the browser for the tests of the describe block that calls it, started before
// them and stopped after them: `session.browser` and `session.address(path)` while they run.
export function inSession() {
  const session = {};
  before(async () => Object.assign(session, await start()));
  after(async () => session.stop?.());
  return session;
}

// A fresh page at `url` on `device` (a puppeteer device, or a viewport of 400 x 400 CSS
// pixels), with what its console says and the requests that failed, waited for until the
// program runs and three frames are drawn; `script`, a function, runs in it before the page's own.
export async function open(browser, url, device, script) {
  const page = await browser.newPage();
  const said = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') said.push(`${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => said.push(`pageerror: ${e.message}`));
  page.on('response', (r) => {
    if (r.status() >= 400) said.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  page.on('requestfailed', (r) => said.push(`failed: ${r.url()}`));
  // Counts the page's animation frames, which the viewer draws in.
  await page.evaluateOnNewDocument(() => {
    window.zelm3dFrames = 0;
    const count = () => {
      window.zelm3dFrames++;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  // ZELM3D_WEB_BUSY_FRAMES, "20-50" say, keeps the page's main thread busy for that many
  // milliseconds every frame, at random within the range, as a heavy page or a slow machine
  // would: the suite passes as it is.
  const busy = process.env.ZELM3D_WEB_BUSY_FRAMES?.match(/^(\d+)-(\d+)$/);
  if (busy) {
    await page.evaluateOnNewDocument((low, high) => {
      const work = () => {
        const until = performance.now() + low + Math.random() * (high - low);
        while (performance.now() < until);
        requestAnimationFrame(work);
      };
      requestAnimationFrame(work);
    }, Number(busy[1]), Number(busy[2]));
  }
  if (script) await page.evaluateOnNewDocument(script);
  if (device?.viewport) await page.emulate(device);
  else await page.setViewport(device ?? { width: 400, height: 400 });
  await page.goto(url);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true);
  await frames(page, 3);
  const canvas = await page.$('canvas');
  return { page, said, canvas };
}

// Waits for `n` more animation frames of the page.
export function frames(page, n) {
  return page.evaluate((n) => new Promise((done) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
    next();
  }), n);
}

// The canvas as the page shows it, in device pixels: a screenshot, decoded by the page itself;
// with a `margin` in CSS pixels, the page about the canvas too.
export async function capture({ page, canvas }, margin = 0) {
  let png;
  if (margin === 0) {
    png = await canvas.screenshot({ encoding: 'base64' });
  } else {
    const box = await canvas.boundingBox();
    png = await page.screenshot({ encoding: 'base64', clip: { x: box.x - margin, y: box.y - margin,
      width: box.width + 2 * margin, height: box.height + 2 * margin } });
  }
  const rgba = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const c = new OffscreenCanvas(image.width, image.height);
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    return { width: image.width, height: image.height,
      data: Array.from(g.getImageData(0, 0, image.width, image.height).data) };
  }, png);
  const rgb = Buffer.alloc(rgba.width * rgba.height * 3);
  for (let i = 0, j = 0; i < rgba.data.length; i += 4, j += 3) {
    rgb[j] = rgba.data[i];
    rgb[j + 1] = rgba.data[i + 1];
    rgb[j + 2] = rgba.data[i + 2];
  }
  return { width: rgba.width, height: rgba.height, rgb };
}

export function pixel(image, x, y) {
  const i = (y * image.width + x) * 3;
  return [image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]];
}

export function samePicture(a, b) {
  return Buffer.compare(a.rgb, b.rgb) === 0;
}

const face = [155, 255, 255];
// The page's own background, #202020, about the canvas.
const pageBackground = [0x20, 0x20, 0x20];
const near = (a, b) => a.every((c, i) => Math.abs(c - b[i]) <= 3);

// Head-on, the front face is a square in (155, 255, 255) to within 3 of 255 per channel, and
// the rest is black: in the 300 x 300 window from 78 to 221, as the desktop's tests have it,
// and at a pixel ratio of 2 from 155 to 444, since its edges lie a little outside the pixel
// centres at the ratio of 1.
const squares = { 1: [78, 221], 2: [155, 444] };
export function squareFaults(image, ratio = 1) {
  const [from, to] = squares[ratio];
  let faults = 0;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const inside = x >= from && x <= to && y >= from && y <= to;
      const p = pixel(image, x, y);
      faults += (inside ? near(p, face) : p.every((c) => c === 0)) ? 0 : 1;
    }
  }
  return faults;
}

// The pixels that are neither the picture's background nor the face head-on, nor the page's
// own background about the canvas: the blend of a blurred edge.
export function blendedPixels(image) {
  let blended = 0;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const p = pixel(image, x, y);
      blended += near(p, face) || p.every((c) => c === 0) || p.every((c, i) => c === pageBackground[i]) ? 0 : 1;
    }
  }
  return blended;
}

// The pixels of `image` that differ from `expected` by more than 3 of 255 in a channel, on a
// face's edge and elsewhere. Two rasterisers each draw a triangle's edge by their own rule, so a
// pixel that an edge crosses may differ: a pixel lies on an edge where one of its eight
// neighbours in `expected` differs from it by more than that.
export function differences(image, expected) {
  let onEdges = 0, elsewhere = 0;
  for (let y = 0; y < expected.height; y++) {
    for (let x = 0; x < expected.width; x++) {
      if (near(pixel(image, x, y), pixel(expected, x, y))) continue;
      let edge = false;
      for (let dy = -1; dy <= 1; dy++) {
        for (let dx = -1; dx <= 1; dx++) {
          const nx = x + dx, ny = y + dy;
          if (nx >= 0 && nx < expected.width && ny >= 0 && ny < expected.height &&
              !near(pixel(expected, nx, ny), pixel(expected, x, y))) edge = true;
        }
      }
      if (edge) onEdges++;
      else elsewhere++;
    }
  }
  return { onEdges, elsewhere };
}

// Every `scale`-th pixel of `image`, as the picture at a pixel ratio `scale` times smaller.
export function sample(image, scale) {
  const width = Math.floor(image.width / scale), height = Math.floor(image.height / scale);
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      pixel(image, x * scale, y * scale).forEach((c, i) => { rgb[(y * width + x) * 3 + i] = c; });
    }
  }
  return { width, height, rgb };
}

// A binary PPM, as the desktop's tests keep their pictures.
export function readPpm(path) {
  const data = readFileSync(path);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${path} is no binary PPM`);
  return { width: Number(header[1]), height: Number(header[2]), rgb: data.subarray(header[0].length) };
}

// The canvas's top-left corner on the page, in CSS pixels.
export async function origin({ canvas }) {
  const box = await canvas.boundingBox();
  return { x: box.x, y: box.y };
}

// The idle callbacks that the viewer has run so far.
export function idleCalls(page) {
  return page.evaluate(() => Module.zelm3dIdleCalls());
}

// Whether the viewer spins: its idle callback keeps running, a frame after another, over 300 ms
// with no input.
export async function spinning(page) {
  const before = await idleCalls(page);
  await pause(300);
  return (await idleCalls(page)) - before > 5;
}

// The desktop's drag: from the centre, 8 steps of 6 pixels rightwards, each followed by its
// frame, then held still for 100 ms and released slowly. With `shift` it is Shift and the
// left button instead of the middle button.
export async function slowDrag(view, { shift = false } = {}) {
  const { page } = view;
  const at = await origin(view);
  const button = shift ? 'left' : 'middle';
  await page.mouse.move(at.x + 150, at.y + 150);
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.down({ button });
  for (let i = 1; i <= 8; i++) {
    await page.mouse.move(at.x + 150 + 6 * i, at.y + 150);
    await frames(page, 2);
  }
  await pause(100);
  await page.mouse.up({ button });
  if (shift) await page.keyboard.up('Shift');
  await frames(page, 3);
}

// The hand's own clock for input sent through CDP: each event carries the time the hand made it,
// `ms` after the one before, however long the round trips to a busy page take. CDP takes seconds
// since the epoch, and the page's timeStamp follows them.
export function handClock() {
  let seconds = Date.now() / 1000;
  return (ms) => (seconds += ms / 1000);
}

// The middle button's events along the row 150 pixels below `at`, sent through CDP at the
// hand's own times: mouse(type, x, ms, extra) sends one `ms` after the one before; detach()
// ends the session.
export async function handMouse(page, at) {
  const cdp = await page.createCDPSession();
  const time = handClock();
  const mouse = (type, x, ms, extra = {}) => cdp.send('Input.dispatchMouseEvent', {
    type, x: at.x + x, y: at.y + 150, button: 'middle', buttons: 4, timestamp: time(ms), ...extra,
  });
  return { mouse, detach: () => cdp.detach() };
}

// A flick: a step every 60 Hz frame of the hand's, the page drawing a frame between them, and
// the release a millisecond after the last step, each event at the hand's own time.
export async function quickDrag(view) {
  const { page } = view;
  const at = await origin(view);
  const { mouse, detach } = await handMouse(page, at);
  await mouse('mouseMoved', 150, 0, { button: 'none', buttons: 0 });
  await mouse('mousePressed', 150, 16.7, { clickCount: 1 });
  for (let i = 1; i <= 4; i++) {
    await mouse('mouseMoved', 150 + 6 * i, 16.7);
    if (i < 4) await frames(page, 1);
  }
  await mouse('mouseReleased', 174, 1, { buttons: 0, clickCount: 1 });
  await detach();
  await page.mouse.move(at.x + 174, at.y + 150); // where puppeteer's own input goes on from
}

export async function changesOver(view, ms) {
  const before = await capture(view);
  await pause(ms);
  return !samePicture(before, await capture(view));
}
