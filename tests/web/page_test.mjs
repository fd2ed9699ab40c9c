// The web page in headless Chromium, served on 127.0.0.1 at a port picked free, driven by
// puppeteer-core: the first frame, drags with the middle button and with Shift and the left
// button, a spin and its stop, Escape, a hidden tab, the console and the idle callbacks.
// Run with `node --test tests/web/`, with ZELM3D_WEB_BUILD naming the web build's folder
// (build-web by default), ZELM3D_E2E_PICTURES the folder of the desktop's pictures, and
// CHROMIUM the browser (chromium on PATH by default). With ZELM3D_WEB_SCREENSHOT naming a PNG
// file, the first test takes the README's picture of the page into it.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = resolve(tree, process.env.ZELM3D_WEB_BUILD ?? 'build-web');
const pictures = process.env.ZELM3D_E2E_PICTURES;

// What the emulation always says, as the page starts: nothing else may reach the console.
const expectedConsole = [
  'warn: WARNING: using emscripten GL emulation. This is a collection of limited workarounds, do not expect it to work.',
  'warn: WARNING: using emscripten GL emulation unsafe opts. If weirdness happens, try -s GL_UNSAFE_OPTS=0',
  'warn: WARNING: using emscripten GL immediate mode emulation. This is very limited in what it supports',
  'warn: TODO: glShadeModel',
];

// Head-on, the front face is 144 pixels square in the 300 x 300 canvas, from 78 to 221, in
// (155, 255, 255) to within 3 of 255 per channel; the rest is black. As the desktop's tests.
function squareFaults(image) {
  let faults = 0;
  for (let y = 0; y < 300; y++) {
    for (let x = 0; x < 300; x++) {
      const [r, g, b] = pixel(image, x, y);
      const inside = x >= 78 && x <= 221 && y >= 78 && y <= 221;
      const ok = inside
        ? Math.abs(r - 155) <= 3 && Math.abs(g - 255) <= 3 && Math.abs(b - 255) <= 3
        : r === 0 && g === 0 && b === 0;
      faults += ok ? 0 : 1;
    }
  }
  return faults;
}

function pixel(image, x, y) {
  const i = (y * image.width + x) * 3;
  return [image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]];
}

function samePicture(a, b) {
  return Buffer.compare(a.rgb, b.rgb) === 0;
}

// A binary PPM, as the desktop's tests keep their pictures.
function readPpm(path) {
  const data = readFileSync(path);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${path} is no binary PPM`);
  return { width: Number(header[1]), height: Number(header[2]), rgb: data.subarray(header[0].length) };
}

// The browser from PATH or CHROMIUM. As root it needs --no-sandbox; the page's users are not
// root, so only a root run passes it.
function chromium() {
  return process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

describe('the web page', () => {
  let server, browser, address;

  before(async () => {
    server = await serve(build);
    address = `http://127.0.0.1:${server.address().port}/zelm3d.html`;
    const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
    if (process.getuid?.() === 0) {
      args.push('--no-sandbox');
    }
    browser = await puppeteer.launch({ executablePath: chromium(), headless: true, args });
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  // A fresh page at the address, with what its console says and the requests that failed,
  // waited for until its first frame is drawn.
  async function open() {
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
    await page.setViewport({ width: 400, height: 400 });
    await page.goto(address);
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true);
    await frames(page, 3);
    const canvas = await page.$('canvas');
    return { page, said, canvas };
  }

  // Waits for `n` more animation frames of the page.
  function frames(page, n) {
    return page.evaluate((n) => new Promise((done) => {
      const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
      next();
    }), n);
  }

  // The canvas as the page shows it: a screenshot, decoded by the page itself.
  async function capture({ page, canvas }) {
    const png = await canvas.screenshot({ encoding: 'base64' });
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

  // The canvas's top-left corner on the page.
  async function origin({ canvas }) {
    const box = await canvas.boundingBox();
    return { x: box.x, y: box.y };
  }

  // The desktop's drag: from the centre, 8 steps of 6 pixels rightwards, each followed by its
  // frame, then held still for 100 ms and released slowly. With `shift` it is Shift and the
  // left button instead of the middle button.
  async function slowDrag(view, { shift = false } = {}) {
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
    await new Promise((r) => setTimeout(r, 100));
    await page.mouse.up({ button });
    if (shift) await page.keyboard.up('Shift');
    await frames(page, 3);
  }

  // A drag whose last step and release go out together.
  async function quickDrag(view) {
    const { page } = view;
    const at = await origin(view);
    await page.mouse.move(at.x + 150, at.y + 150);
    await page.mouse.down({ button: 'middle' });
    for (let i = 1; i <= 4; i++) {
      await page.mouse.move(at.x + 150 + 6 * i, at.y + 150);
      if (i < 4) await frames(page, 2);
    }
    await page.mouse.up({ button: 'middle' });
  }

  async function changesOver(view, ms) {
    const before = await capture(view);
    await new Promise((r) => setTimeout(r, ms));
    return !samePicture(before, await capture(view));
  }

  it('is titled as the window and draws the exact first frame', async () => {
    const view = await open();
    // The README's picture of the page, when asked for.
    if (process.env.ZELM3D_WEB_SCREENSHOT !== undefined) {
      await view.page.setViewport({ width: 332, height: 390 });
      await frames(view.page, 3);
      await view.page.screenshot({ path: process.env.ZELM3D_WEB_SCREENSHOT });
    }
    assert.equal(await view.page.$eval('title', (t) => t.textContent), 'Zelm 3D ');
    const first = await capture(view);
    assert.equal(first.width, 300);
    assert.equal(first.height, 300);
    assert.equal(squareFaults(first), 0);
    await view.page.close();
  });

  it('turns under a middle drag as the desktop viewer does, and the same under Shift and the left button', async () => {
    const middle = await open();
    await slowDrag(middle);
    const turned = await capture(middle);
    assert.notEqual(squareFaults(turned), 0, 'the drag turned nothing');

    const shifted = await open();
    await slowDrag(shifted, { shift: true });
    assert.ok(samePicture(await capture(shifted), turned), 'Shift and the left button turned it otherwise');

    // The desktop's picture of the same drag, from its end-to-end tests. SwiftShader and
    // llvmpipe rasterise a triangle's edge each by its own rule, so a pixel that a face's edge
    // crosses may differ; every other pixel must be the same to within 3 of 255 per channel.
    // A pixel lies on an edge where one of its eight neighbours in the desktop's picture
    // differs from it by more than that.
    assert.ok(pictures !== undefined, 'ZELM3D_E2E_PICTURES names no folder of desktop pictures');
    const desktop = readPpm(join(pictures, 'middle-drag-rightwards.ppm'));
    const near = (a, b) => a.every((c, i) => Math.abs(c - b[i]) <= 3);
    let onEdges = 0, elsewhere = 0;
    for (let y = 0; y < 300; y++) {
      for (let x = 0; x < 300; x++) {
        if (near(pixel(turned, x, y), pixel(desktop, x, y))) continue;
        let edge = false;
        for (let dy = -1; dy <= 1; dy++) {
          for (let dx = -1; dx <= 1; dx++) {
            const nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < 300 && ny >= 0 && ny < 300 &&
                !near(pixel(desktop, nx, ny), pixel(desktop, x, y))) edge = true;
          }
        }
        if (edge) onEdges++;
        else elsewhere++;
      }
    }
    console.log(`pixels that differ from the desktop's picture: ${onEdges} on edges, ${elsewhere} elsewhere`);
    assert.equal(elsewhere, 0, `${elsewhere} pixels off the edges differ from the desktop's picture`);
    await middle.page.close();
    await shifted.page.close();
  });

  it('spins after a quick release and stops after a slow click', async () => {
    const view = await open();
    await quickDrag(view);
    assert.ok(await changesOver(view, 200), 'no spin after a quick release');
    const { page } = view;
    await page.mouse.down({ button: 'middle' });
    await new Promise((r) => setTimeout(r, 100));
    await page.mouse.up({ button: 'middle' });
    await frames(page, 3);
    assert.ok(!(await changesOver(view, 300)), 'still spinning after a slow click');
    await page.close();
  });

  it('runs the idle callback at most once per frame while spinning', async () => {
    const view = await open();
    await quickDrag(view);
    await frames(view.page, 5);
    const count = () => view.page.evaluate(() => [Module.zelm3dIdleCalls(), window.zelm3dFrames]);
    const [idle0, frames0] = await count();
    await new Promise((r) => setTimeout(r, 1000));
    const [idle1, frames1] = await count();
    const perFrame = (idle1 - idle0) / (frames1 - frames0);
    console.log(`idle callbacks per frame: ${perFrame.toFixed(3)} over ${frames1 - frames0} frames`);
    assert.ok(frames1 - frames0 > 10, 'too few frames to tell');
    assert.ok(perFrame > 0.9 && perFrame <= 1.05, `${perFrame} idle callbacks per frame`);
    await view.page.close();
  });

  it('gets no frames in a hidden tab, and spins on when shown again', async () => {
    const view = await open();
    await quickDrag(view);
    assert.ok(await changesOver(view, 200));
    const other = await browser.newPage();
    await other.bringToFront();
    await view.page.waitForFunction(() => document.hidden);
    const idle = () => view.page.evaluate(() => Module.zelm3dIdleCalls());
    const hiddenAt = await idle();
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await idle(), hiddenAt, 'the idle callback ran in a hidden tab');
    await view.page.bringToFront();
    await view.page.waitForFunction(() => !document.hidden);
    assert.ok(await changesOver(view, 200), 'no spin after the tab was shown again');
    await other.close();
    await view.page.close();
  });

  it('ends with status 0 on Escape, and no frame follows', async () => {
    const view = await open();
    await quickDrag(view);
    assert.ok(await changesOver(view, 200));
    await view.page.keyboard.press('Escape');
    await view.page.waitForFunction(() => window.zelm3dExitStatus !== undefined);
    assert.equal(await view.page.evaluate(() => window.zelm3dExitStatus), 0);
    const idle = await view.page.evaluate(() => Module.zelm3dIdleCalls());
    assert.ok(!(await changesOver(view, 300)), 'a frame followed Escape');
    assert.equal(await view.page.evaluate(() => Module.zelm3dIdleCalls()), idle);
    await view.page.close();
  });

  it('says nothing on the console beyond what the emulation always says', async () => {
    const view = await open();
    await slowDrag(view);
    await quickDrag(view);
    await new Promise((r) => setTimeout(r, 200));
    await view.page.keyboard.press('Escape');
    await view.page.waitForFunction(() => window.zelm3dExitStatus !== undefined);
    assert.deepEqual(view.said, expectedConsole);
    await view.page.close();
  });
});
