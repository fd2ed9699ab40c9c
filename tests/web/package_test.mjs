// The trackball's npm package, zelm3d-trackball, as a web programmer takes it: packed by npm from
// the web build's package/ folder, installed from the tarball into a scratch project with three
// beside it, and used from Node, from TypeScript's strict checker, and from examples/web's two
// pages in headless Chromium. Also: what a browser loads of it is at most 10 KiB gzipped, and
// two builds pack the same bytes.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { gzipSync } from 'node:zlib';

import { build, capture, frames, handClock, launch, pause, pixel, samePicture } from './browser.mjs';
import { serve } from '../../web/serve.mjs';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
const tree = resolve(here, '../..');

// Packs the package folder `folder` into `destination`; the tarball's path.
async function pack(folder, destination) {
  const { stdout } = await run('npm', ['pack', '--silent', '--pack-destination', destination],
    { cwd: folder });
  return join(destination, stdout.trim().split('\n').at(-1));
}

// The turn between two column-major rotations, in degrees.
function degreesBetween(a, b) {
  let trace = 0; // of b times a's transpose
  for (let i = 0; i < 3; i++) {
    for (let k = 0; k < 3; k++) trace += b[4 * k + i] * a[4 * k + i];
  }
  return Math.acos(Math.min(1, Math.max(-1, (trace - 1) / 2))) * 180 / Math.PI;
}

describe('the npm package zelm3d-trackball', () => {
  const work = mkdtempSync(join(tmpdir(), 'zelm3d-package-'));
  const scratch = join(work, 'scratch');
  let tarball, trackballs;

  before(async () => {
    tarball = await pack(join(build, 'package'), work);
    // A project of a user's own: the tarball installed, three beside it, the examples' pages.
    cpSync(join(tree, 'examples/web'), scratch, { recursive: true });
    rmSync(join(scratch, 'package-lock.json'));
    writeFileSync(join(scratch, 'package.json'), JSON.stringify({ name: 'scratch', private: true, type: 'module' }));
    await run('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent', tarball], { cwd: scratch });
    cpSync(join(here, 'node_modules/three'), join(scratch, 'node_modules/three'), { recursive: true });
    writeFileSync(join(scratch, 'uses.mjs'), "export * from 'zelm3d-trackball';\n");
    trackballs = await import(pathToFileURL(join(scratch, 'uses.mjs')));
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  it('is at most 10,240 bytes gzipped of what a browser loads: the module and the wasm', () => {
    const installed = join(scratch, 'node_modules/zelm3d-trackball');
    let total = 0;
    const parts = ['index.js', 'trackball.js', 'trackball.wasm'].map((file) => {
      const bytes = readFileSync(join(installed, file));
      const gzipped = gzipSync(bytes, { level: 9 }).length;
      total += gzipped;
      return `${file} ${bytes.length} B, ${gzipped} B gzipped`;
    });
    console.log(`# ${parts.join('; ')}: ${total} B gzipped in all`);
    assert.ok(total <= 10240, `${total} bytes gzipped`);
    const files = readdirSync(installed).sort();
    assert.deepEqual(files, ['LICENSE', 'README.md', 'index.d.ts', 'index.js', 'node.js',
      'package.json', 'trackball.js', 'trackball.wasm']);
  });

  it('imports only the page\'s clock and maths, and a way to refuse', () => {
    const module = new WebAssembly.Module(readFileSync(join(scratch, 'node_modules/zelm3d-trackball/trackball.wasm')));
    assert.deepEqual(WebAssembly.Module.imports(module).map((i) => `${i.module}.${i.name}`).sort(),
      ['Math.cos', 'Math.hypot', 'Math.sin', 'env.clock_ms', 'env.refuse', 'wasi_snapshot_preview1.proc_exit']);
  });

  // A drag rightwards from the centre of a 300 x 300 element, a sample every 4 ms for `steps`
  // samples of `px` pixels, from `at` on the hand's clock; released `releaseMs` after the last.
  function drag(trackball, { at = 1000, steps = 10, px = 3, releaseMs = 1 } = {}) {
    trackball.pointerDown(150, 150, at);
    for (let i = 1; i <= steps; i++) trackball.pointerMove(150 + px * i, 150, at + 4 * i);
    trackball.pointerUp(150 + px * steps, 150, at + 4 * steps + releaseMs);
  }

  it('keeps each trackball its own, turns the way the hand went, and spins after a flick alone', async () => {
    const [a, b] = [await trackballs.createTrackball(), await trackballs.createTrackball()];
    a.resize(300, 300);
    b.resize(300, 300);
    drag(a);
    assert.ok(a.spinning, 'a flick does not spin');
    assert.ok(!b.spinning);
    const turned = a.matrix();
    // About the eye's y axis, the front going right: x takes a -z part.
    assert.ok(turned[2] < -0.05 && Math.abs(turned[1]) < 1e-6 && Math.abs(turned[6]) < 1e-6, `${turned}`);
    assert.deepEqual(Array.from(b.matrix()), [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);

    // A slow click stops the spin, and a drag released slowly starts none.
    a.pointerDown(150, 150, 5000);
    a.pointerUp(150, 150, 5100);
    assert.ok(!a.spinning);
    drag(b, { at: 6000, releaseMs: 200 });
    assert.ok(!b.spinning, 'a slow release spins');
    assert.ok(degreesBetween(b.matrix(), [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]) > 5);
    a.dispose();
    b.dispose();
  });

  it('reads the rotation without folding, sets a rotation and refuses what is not one', async () => {
    const t = await trackballs.createTrackball();
    t.resize(300, 300);
    drag(t, { releaseMs: 200 });
    const before = t.rotation();
    assert.deepEqual(t.rotation(), before, 'a read folded something');
    const c = Math.cos(0.5), s = Math.sin(0.5);
    const about_z = [c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    assert.equal(t.setRotation(about_z), true);
    assert.ok(Array.from(t.matrix()).every((v, i) => Math.abs(v - about_z[i]) < 1e-6));
    for (const wrong of [[2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1], [1, 0, 0], about_z.map(() => NaN)]) {
      assert.equal(t.setRotation(wrong), false, `${wrong}`);
    }
    assert.ok(Array.from(t.rotation()).every((v, i) => Math.abs(v - about_z[i]) < 1e-6), 'a refusal changed it');
    t.dispose();
  });

  it('turns and spins the same on a clock far from performance.now()', async () => {
    const flick = async (at) => {
      const t = await trackballs.createTrackball();
      t.resize(300, 300);
      t.pointerDown(150, 150, at);
      for (let i = 1; i <= 10; i++) t.pointerMove(150 + 3 * i, 150, at + 4 * i);
      const dragged = t.matrix();
      t.pointerUp(180, 150, at + 41);
      const from = t.matrix(), start = performance.now();
      await pause(50);
      const rate = degreesBetween(from, t.matrix()) / (performance.now() - start) * 1e3;
      t.dispose();
      return { dragged, rate };
    };
    const near = await flick(performance.now());
    const far = await flick(4e12); // the 22nd century, in milliseconds of the epoch
    assert.ok(Array.from(far.dragged).every((v, i) => Math.abs(v - near.dragged[i]) < 1e-6),
      `${far.dragged} against ${near.dragged}`);
    assert.ok(near.rate > 100 && Math.abs(far.rate / near.rate - 1) < 0.02, `${far.rate} against ${near.rate}`);
  });

  // A steady flick handed on by a page whose loop runs at 30, 60 or 120 Hz, each frame's samples
  // together at their own times, the loop drawing once a frame: the spin goes at the hand's own
  // speed, its turn over its last 20 ms.
  it('spins a flick at the hand\'s speed with the page\'s loop at 30, 60 and 120 Hz', async () => {
    const identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
    const sampleMs = 2, samples = 60; // a 500 Hz mouse, a pixel a sample across the centre
    const ruler = await trackballs.createTrackball();
    ruler.resize(300, 300);
    ruler.pointerDown(170, 150, 0);
    ruler.pointerMove(180, 150, 20);
    const hand = degreesBetween(identity, ruler.matrix()) / 20 * 1e3;
    ruler.dispose();
    const rates = [];
    for (const hertz of [30, 60, 120]) {
      const t = await trackballs.createTrackball();
      t.resize(300, 300);
      const frame = 1000 / hertz;
      t.pointerDown(120, 150, 0);
      let handed = 0;
      for (let now = frame; handed < samples; now += frame) {
        for (; handed < samples && sampleMs * (handed + 1) <= now; handed++) {
          t.pointerMove(121 + handed, 150, sampleMs * (handed + 1));
        }
        t.matrix();
      }
      t.pointerUp(120 + samples, 150, samples * sampleMs + 1);
      const from = t.matrix(), start = performance.now();
      await pause(100);
      const spin = degreesBetween(from, t.matrix()) / (performance.now() - start) * 1e3;
      rates.push(`${hertz} Hz ${spin.toFixed(0)}`);
      assert.ok(Math.abs(spin / hand - 1) < 0.05, `at ${hertz} Hz the spin is ${spin} deg/s, the hand ${hand}`);
      t.dispose();
    }
    console.log(`# a flick of the hand at ${hand.toFixed(0)} deg/s spins at ${rates.join(', ')} deg/s`);
  });

  // The pointer adapter on an element of the test's own, in Node: which presses drag, every
  // coalesced sample at its own time, a cancel let go without a spin, one onChange an animation
  // frame while something moves, and a detach that leaves the element as it was.
  it('attach: hands on what a hand does, as the page\'s events carry it', async () => {
    const listeners = new Map();
    const element = {
      style: { touchAction: 'auto' },
      captured: null,
      addEventListener: (type, f) => listeners.set(type, f),
      removeEventListener: (type, f) => listeners.get(type) === f && listeners.delete(type),
      getBoundingClientRect: () => ({ left: 10, top: 20, width: 300, height: 300 }),
      setPointerCapture(id) { this.captured = id; },
    };
    const frames = [];
    globalThis.requestAnimationFrame = (f) => frames.push(f);
    globalThis.cancelAnimationFrame = () => {};
    const runFrame = () => frames.splice(0).forEach((f) => f());
    const event = (type, fields) => listeners.get(type)({ pointerId: 1, pointerType: 'mouse', button: 0,
      shiftKey: false, isPrimary: true, preventDefault() {}, ...fields });
    // Client positions: the element's own plus its corner at (10, 20).
    const sample = (x, t) => ({ clientX: x + 10, clientY: 170, timeStamp: t });
    const attached = await trackballs.createTrackball(), direct = await trackballs.createTrackball();
    try {
      let changes = 0;
      const detach = attached.attach(element, { onChange: () => changes++ });
      assert.equal(element.style.touchAction, 'none');

      // A plain left press, and a second pointer's, drag nothing; Shift with the left does.
      event('pointerdown', { ...sample(150, 0), button: 0 });
      event('pointermove', { ...sample(160, 5) });
      runFrame();
      assert.equal(changes, 0, 'a plain left press dragged');
      event('pointerdown', { ...sample(150, 10), button: 0, shiftKey: true });
      event('pointerdown', { ...sample(100, 11), pointerId: 2, pointerType: 'touch' });
      assert.equal(element.captured, 1);
      // Ten samples in one event, coalesced, and the release right after them.
      const samples = Array.from({ length: 10 }, (_, i) => sample(153 + 3 * i, 14 + 4 * i));
      event('pointermove', { ...samples.at(-1), getCoalescedEvents: () => samples });
      event('pointermove', { ...sample(140, 52), pointerId: 2, pointerType: 'touch' });
      runFrame();
      runFrame();
      assert.equal(changes, 1, 'a change in a frame, and none in the frame after with nothing new');
      // The same hand handed on sample by sample turns the same, to the last bit, and both spin.
      direct.resize(300, 300);
      direct.pointerDown(150, 150, 10);
      samples.forEach((s, i) => direct.pointerMove(153 + 3 * i, 150, s.timeStamp));
      const [a, d] = [attached.matrix(), direct.matrix()];
      assert.ok(degreesBetween(a, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]) > 5);
      assert.deepEqual(Array.from(a), Array.from(d));
      event('pointerup', { ...sample(180, 51) });
      direct.pointerUp(180, 150, 51);
      assert.ok(attached.spinning && direct.spinning);

      // A finger whose touch the browser cancels spins nothing; the middle button drags too.
      event('pointerdown', { ...sample(150, 100), pointerType: 'touch' });
      event('pointermove', { ...sample(170, 104), pointerType: 'touch' });
      event('pointercancel', { pointerType: 'touch' });
      assert.ok(!attached.spinning, 'a cancelled touch spins');
      event('pointerdown', { ...sample(150, 200), button: 1 });
      event('pointermove', { ...sample(170, 204) });
      event('pointerup', { ...sample(170, 205) });
      assert.ok(attached.spinning, 'a middle flick does not spin');

      const before = changes;
      runFrame();
      assert.equal(changes, before + 1, 'no frame while it spins');
      detach();
      assert.equal(element.style.touchAction, 'auto');
      assert.equal(listeners.size, 0, 'listeners left behind');
    } finally {
      attached.dispose();
      direct.dispose();
      delete globalThis.requestAnimationFrame;
      delete globalThis.cancelAnimationFrame;
    }
  });

  it('refuses a 17th trackball, and any call of one disposed of, with a clear error', async () => {
    const made = [];
    for (let i = 0; i < 16; i++) made.push(await trackballs.createTrackball());
    await assert.rejects(trackballs.createTrackball(), /at most 16 trackballs/);
    made[3].dispose();
    assert.throws(() => made[3].matrix(), /disposed/);
    assert.equal(made[3].spinning, false);
    made[3].dispose(); // twice does nothing
    made.push(await trackballs.createTrackball()); // its slot is free again
    made.forEach((t) => t.dispose());
  });

  it('has declarations that a strict TypeScript program of every call checks against, and that refuse misuse', async () => {
    writeFileSync(join(scratch, 'uses.ts'), `
import { createTrackball, type Trackball } from 'zelm3d-trackball';
const t: Trackball = await createTrackball({ follow: true, spin: false });
t.resize(300, 300);
t.pointerDown(1.5, 2.5, 10);
t.pointerMove(3, 4, 20);
t.pointerUp(3, 4, 21);
const m: Float32Array = t.matrix(new Float32Array(16));
const r: Float32Array = t.rotation();
const set: boolean = t.setRotation(m) && t.setRotation([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]);
const spins: boolean = t.spinning;
t.setFollow(false);
t.setSpin(true);
const detach: () => void = t.attach(document.createElement('canvas'), { onChange: () => {} });
detach();
t.dispose();
// @ts-expect-error spinning is read-only
t.spinning = true;
// @ts-expect-error positions are numbers
t.pointerMove('3', 4, 20);
// @ts-expect-error a time is needed
t.pointerDown(1, 2);
// @ts-expect-error no such option
await createTrackball({ speed: 2 });
// @ts-expect-error the trackball is made asynchronously
createTrackball().matrix();
export { r, set, spins };
`);
    writeFileSync(join(scratch, 'tsconfig.json'), JSON.stringify({
      compilerOptions: { strict: true, noEmit: true, module: 'node16', moduleResolution: 'node16',
        target: 'es2022', lib: ['es2022', 'dom'], types: [] },
      files: ['uses.ts'],
    }));
    const { stdout } = await run(process.execPath, [join(here, 'node_modules/typescript/bin/tsc'), '-p', scratch])
      .catch((failure) => ({ stdout: failure.stdout + failure.stderr }));
    assert.equal(stdout.trim(), '');
  });

  it('is the same tarball from a second build in another folder', async () => {
    const again = join(work, 'again build');
    const env = { ...process.env, NODE_PATH: process.env.NODE_PATH ?? '/usr/share/nodejs' };
    await run('emcmake', ['cmake', '-S', tree, '-B', again, '-DCMAKE_BUILD_TYPE=Release'], { env });
    await run('cmake', ['--build', again, '--target', 'zelm3d_trackball_wasm'], { env });
    const other = await pack(join(again, 'package'), join(work, 'again build'));
    assert.ok(readFileSync(other).equals(readFileSync(tarball)), 'the two tarballs differ');
  });

  describe('in examples/web\'s pages in headless Chromium', () => {
    let server, browser;
    before(async () => {
      server = await serve(scratch);
      browser = await launch();
    });
    after(async () => {
      await browser?.close();
      server?.close();
    });

    // The page, with the draw calls it makes counted, once its first frame shows the cube.
    async function open(page) {
      const tab = await browser.newPage();
      const errors = [];
      tab.on('pageerror', (e) => errors.push(e.message));
      tab.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
      await tab.evaluateOnNewDocument(() => {
        window.drawCalls = 0;
        for (const context of [WebGLRenderingContext, WebGL2RenderingContext]) {
          for (const call of ['drawElements', 'drawArrays']) {
            const original = context.prototype[call];
            context.prototype[call] = function (...args) {
              window.drawCalls++;
              return original.apply(this, args);
            };
          }
        }
      });
      await tab.setViewport({ width: 400, height: 400 });
      await tab.goto(`http://127.0.0.1:${server.address().port}/${page}`);
      await tab.waitForFunction(() => window.drawCalls > 0);
      const view = { page: tab, canvas: await tab.$('canvas'), errors };
      const first = await capture(view);
      assert.ok(pixel(first, 150, 150).some((c) => c > 50), 'no cube in the first frame');
      return view;
    }

    // The mouse's middle button through CDP, each event at the hand's own time.
    async function mouse(view) {
      const cdp = await view.page.createCDPSession();
      const box = await view.canvas.boundingBox();
      const time = handClock();
      return (type, x, ms, extra = {}) => cdp.send('Input.dispatchMouseEvent', {
        type, x: box.x + x, y: box.y + 150, button: 'middle', buttons: type === 'mouseReleased' ? 0 : 4,
        timestamp: time(ms), ...(type === 'mouseMoved' ? {} : { clickCount: 1 }), ...extra,
      });
    }

    const drawCalls = (view) => view.page.evaluate(() => window.drawCalls);

    async function changesOver(view, ms) {
      const before = await capture(view);
      await pause(ms);
      return !samePicture(before, await capture(view));
    }

    for (const page of ['webgl.html', 'three.html']) {
      it(`${page}: a drag turns the cube, a flick spins it, a slow click stops it, and nothing is drawn at rest`, async () => {
        const view = await open(page);
        const calls = await drawCalls(view);
        await pause(300);
        assert.equal(await drawCalls(view), calls, 'drawn at rest before any input');

        const send = await mouse(view);
        const before = await capture(view);
        await send('mousePressed', 150, 16.7);
        for (let i = 1; i <= 8; i++) {
          await send('mouseMoved', 150 + 6 * i, 16.7);
          await frames(view.page, 1);
        }
        await send('mouseReleased', 198, 200); // held still, then let go: no spin
        await frames(view.page, 3);
        assert.ok(!samePicture(before, await capture(view)), 'the drag turned nothing');
        const afterDrag = await drawCalls(view);
        await pause(300);
        assert.equal(await drawCalls(view), afterDrag, 'drawn at rest after a slow release');

        await send('mousePressed', 150, 16.7);
        for (let i = 1; i <= 4; i++) {
          await send('mouseMoved', 150 + 6 * i, 16.7);
          await frames(view.page, 1);
        }
        await send('mouseReleased', 174, 1);
        assert.ok(await changesOver(view, 300), 'no spin after a flick');

        await send('mousePressed', 174, 500);
        await send('mouseReleased', 174, 100);
        await frames(view.page, 3);
        const still = await drawCalls(view);
        await pause(300);
        assert.equal(await drawCalls(view), still, 'still drawing after a slow click');
        assert.deepEqual(view.errors, []);
        await view.page.close();
      });
    }

    it('webgl.html: a finger flicks the cube, and a touch the browser cancels spins nothing', async () => {
      const view = await open('webgl.html');
      const cdp = await view.page.createCDPSession();
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
      const box = await view.canvas.boundingBox();
      const time = handClock();
      const touch = (type, x, ms) => cdp.send('Input.dispatchTouchEvent', {
        type, touchPoints: type === 'touchEnd' || type === 'touchCancel' ? [] : [{ x: box.x + x, y: box.y + 150, id: 0 }],
        timestamp: time(ms),
      });
      const stroke = async (ending) => {
        await touch('touchStart', 100, 16.7);
        for (let i = 1; i <= 6; i++) {
          await touch('touchMove', 100 + 12 * i, 16.7);
          await frames(view.page, 1);
        }
        await touch(ending, 172, 16.7);
      };
      await stroke('touchEnd');
      assert.ok(await changesOver(view, 300), 'no spin after a finger\'s flick');
      await stroke('touchCancel');
      await frames(view.page, 3);
      assert.ok(!(await changesOver(view, 300)), 'a cancelled touch spins');
      assert.deepEqual(view.errors, []);
      await view.page.close();
    });
  });
});
