// The page's glue for Emscripten's GLUT, each behaviour through a small GLUT program of these
// tests' own (glue_probe.c), built for the web with the glue as the viewer is: one loop of idle
// frames however often the idle callback is set, a window-status callback that is replaced or
// removed, an exit() from any callback that ends the program as Escape's does, the same program
// built with -sEXIT_RUNTIME living until it exits, the wheel as freeglut's buttons, normals as
// desktop GL takes them, and a finger's drag: captured, cancelled, and after the end.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { capture, frames, inSession, origin, pause, pixel } from './browser.mjs';

// The probe running `what`, with its printed lines and the page's errors; `build` names the
// probe's build, glue_probe_exit_runtime for the one built with -sEXIT_RUNTIME.
async function probe({ browser, address }, what, build = 'glue_probe',
  viewport = { width: 400, height: 400 }) {
  const page = await browser.newPage();
  const lines = [], errors = [];
  page.on('console', (m) => {
    if (m.type() === 'log') lines.push(m.text());
    else if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  await page.setViewport(viewport);
  await page.goto(address(`tests/${build}.html?${what}`));
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true);
  await frames(page, 3);
  const canvas = await page.$('canvas');
  return { page, canvas, lines, errors };
}

const called = (lines, callback) => lines.filter((l) => l === `${callback} called`).length;

// The mouse callback's lines, "button BUTTON STATE", in order.
const buttons = (lines) => lines.filter((l) => l.startsWith('button'));

// A finger on the probe's canvas, through Chromium's touch emulation, at CSS pixels of the canvas.
async function finger(view) {
  const cdp = await view.page.target().createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const box = await view.canvas.boundingBox();
  return (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' || type === 'touchCancel' ? [] : [{ x: box.x + x, y: box.y + y, id: 0 }],
  });
}

// How each callback is brought to run.
const drive = {
  mouse: async ({ page }, at) => {
    await page.mouse.move(at.x + 150, at.y + 150);
    await page.mouse.down();
    await page.mouse.up();
  },
  motion: async ({ page }, at) => {
    await page.mouse.move(at.x + 150, at.y + 150);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(at.x + 160, at.y + 150);
    await page.mouse.up({ button: 'middle' });
  },
  passive: async ({ page }, at) => {
    await page.mouse.move(at.x + 100, at.y + 100);
    await page.mouse.move(at.x + 110, at.y + 100);
  },
  keyboard: async ({ page }, at) => {
    await page.mouse.move(at.x + 150, at.y + 150);
    await page.keyboard.press('a');
  },
  idle: async () => {},
  display: async () => {},
  timer: async () => pause(100),
  // A narrower canvas: the glue's reshape of its new size.
  reshape: async ({ page }) => page.evaluate(() => {
    document.querySelector('canvas').style.maxWidth = '200px';
  }),
};

describe("the page's glue for Emscripten's GLUT", () => {
  const session = inSession();

  it('keeps one animation-frame loop when the idle callback sets itself again', async () => {
    const view = await probe(session, 'idle-sets-idle');
    // The idle calls are counted in the same animation frames that are counted, from the first
    // to the last, so the page's speed decides nothing: one loop gives one call a frame, give or
    // take the one frame where the two callbacks' order differs; a doubled loop gives two.
    const { frames, calls } = await view.page.evaluate(() => new Promise((done) => {
      let n = 0, first = 0;
      const start = performance.now();
      const next = () => {
        if (n === 0) first = Module.zelm3dIdleCalls();
        if (performance.now() - start < 500) {
          n++;
          requestAnimationFrame(next);
        } else {
          done({ frames: n, calls: Module.zelm3dIdleCalls() - first });
        }
      };
      requestAnimationFrame(next);
    }));
    console.log(`idle calls, an idle callback setting itself: ${calls} in ${frames} frames`);
    assert.ok(frames > 10, 'too few frames to tell');
    assert.ok(Math.abs(calls - frames) <= 1, `${calls} idle calls in ${frames} frames`);
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // A finger at rest moves by fractions of a pixel; the program is handed whole pixels, and a
  // motion only when the whole pixel changes, as an X server sends them.
  it("hands a finger's motion on only when its whole pixel changes", async () => {
    const view = await probe(session, 'motions');
    const touch = await finger(view);
    await touch('touchStart', 100.2, 100.2);
    for (const d of [0.1, 0.2, 0.3, 0.4, 0.3]) await touch('touchMove', 100.2 + d, 100.2 + d);
    await frames(view.page, 2);
    const within = called(view.lines, 'motion');
    await touch('touchMove', 101.6, 100.3);
    await frames(view.page, 2);
    const across = called(view.lines, 'motion') - within;
    await touch('touchEnd');
    assert.equal(within, 0, 'motions within one pixel');
    assert.equal(across, 1, 'motions to the next pixel');
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // Hides the probe's tab behind another and shows it again.
  async function hideAndShow(view) {
    const other = await session.browser.newPage();
    await other.bringToFront();
    await view.page.waitForFunction(() => document.hidden);
    await view.page.bringToFront();
    await view.page.waitForFunction(() => !document.hidden);
    await pause(100);
    await other.close();
  }

  // Many pointer moves in one frame: Chromium hands the page one pointermove for them with every
  // sample in getCoalescedEvents, and GLUT's callback one motion. Each sample reaches the
  // trackball's call with its own time and its fractional position in the window's pixels, and
  // the release's own sample comes before the release's callback.
  for (const ratio of [1, 2]) {
  it(`hands the trackball every sample the pointer took, at its own time and fractional position, at a ratio of ${ratio}`, async () => {
    const view = await probe(session, 'hand-samples', 'glue_probe',
      { width: 400, height: 400, deviceScaleFactor: ratio });
    const cdp = await view.page.target().createCDPSession();
    const box = await view.canvas.boundingBox();
    const mouse = (type, x, extra = {}) => cdp.send('Input.dispatchMouseEvent', {
      type, x: box.x + x, y: box.y + 150.25, button: 'middle', buttons: 4, ...extra,
    });
    await mouse('mousePressed', 100, { clickCount: 1 });
    await frames(view.page, 2);
    // Twenty moves, a pixel and a quarter apart, sent at once.
    await Promise.all(Array.from({ length: 20 }, (_, i) => mouse('mouseMoved', 101.25 + 1.25 * i)));
    await frames(view.page, 3);
    await mouse('mouseReleased', 125);
    await frames(view.page, 2);
    const samples = view.lines.filter((l) => l.startsWith('sample ')).map((l) => l.split(' ').slice(1).map(Number));
    const motions = view.lines.filter((l) => l.startsWith('motion '));
    assert.ok(samples.length >= 20, `${samples.length} samples`);
    assert.ok(motions.length < samples.length / 2, `${motions.length} motions for ${samples.length} samples`);
    // Positions as the pointer took them, a fraction of a pixel and all, in the window's device
    // pixels, and last the release's.
    assert.deepEqual(samples.slice(-21, -1).map(([x]) => x), Array.from({ length: 20 }, (_, i) => ratio * (101.25 + 1.25 * i)));
    assert.equal(samples.at(-1)[0], ratio * 125);
    const last = view.lines.findLastIndex((l) => l.startsWith('sample '));
    assert.deepEqual(view.lines.slice(last + 1).filter((l) => l.startsWith('button ')), ['button 1 1'],
      'the release\'s sample comes before its callback');
    assert.ok(samples.every(([, y]) => y === ratio * 150.25), 'the row of the pointer');
    // Times in order, on the page's clock.
    assert.ok(samples.every(([, , t], i) => i === 0 || t >= samples[i - 1][2]), 'times in order');
    const now = await view.page.evaluate(() => performance.now());
    assert.ok(samples.every(([, , t]) => t > 0 && t <= now), 'on the clock of performance.now()');
    console.log(`# ${samples.length} samples handed on in ${motions.length} motion callbacks`);
  });
  }

  it('replaces the window-status callback with the next, and removes it with NULL', async () => {
    const replaced = await probe(session, 'status-replace');
    await hideAndShow(replaced);
    // Told once as the loop starts, as freeglut tells it at the map, then at each change.
    assert.deepEqual(replaced.lines.filter((l) => l.startsWith('status')), ['status B 1', 'status B 0', 'status B 1']);
    assert.deepEqual(replaced.errors, []);
    await replaced.page.close();

    const removed = await probe(session, 'status-remove');
    await hideAndShow(removed);
    assert.deepEqual(removed.lines.filter((l) => l.startsWith('status')), []);
    assert.deepEqual(removed.errors, []);
    await removed.page.close();
  });

  it('hands the wheel on as freeglut does: up is button 3, down button 4, each press with its release', async () => {
    const view = await probe(session, 'wheel');
    const at = await origin(view);
    await view.page.mouse.move(at.x + 150, at.y + 150);
    await view.page.mouse.wheel({ deltaY: -100 });
    await frames(view.page, 2);
    await view.page.mouse.wheel({ deltaY: 100 });
    await frames(view.page, 2);
    assert.deepEqual(buttons(view.lines),
      ['button 3 0', 'button 3 1', 'button 4 0', 'button 4 1']);
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // Built with -sEXIT_RUNTIME, the probe lives through its input and its idle calls until it
  // calls exit() itself.
  it('keeps a program built with -sEXIT_RUNTIME running until it exits', async () => {
    const clicked = await probe(session, 'exit-from-timer-never', 'glue_probe_exit_runtime');
    const at = await origin(clicked);
    await drive.mouse(clicked, at);
    await drive.keyboard(clicked, at);
    await frames(clicked.page, 3);
    assert.equal(called(clicked.lines, 'mouse'), 2, 'a press and a release');
    assert.equal(called(clicked.lines, 'keyboard'), 1, 'the program ended after its first input');
    assert.equal(await clicked.page.evaluate(() => window.probeExitStatus), undefined);
    assert.deepEqual(clicked.errors, []);
    await clicked.page.close();

    const idle = await probe(session, 'idle-exits', 'glue_probe_exit_runtime');
    await idle.page.waitForFunction(() => window.probeExitStatus !== undefined, { timeout: 10000 });
    assert.equal(await idle.page.evaluate(() => window.probeExitStatus), 5);
    assert.ok(idle.lines.includes('idle called 100 times'), idle.lines.join('\n'));
    assert.deepEqual(idle.errors, []);
    await idle.page.close();
  });

  // GL's default light and material give 214 of 255 to a square facing the light, and 10 to one
  // facing away: each square is given its normal by another mix of the calls, after a normal
  // facing away outside glBegin.
  it('gives every vertex the current normal, whichever calls a program mixes', async () => {
    const view = await probe(session, 'normals');
    await frames(view.page, 3);
    const image = await capture(view);
    const quadrants = { nv: [0.25, 0.25], nV: [0.75, 0.25], Nv: [0.25, 0.75], NV: [0.75, 0.75] };
    for (const [how, [fx, fy]] of Object.entries(quadrants)) {
      const [r, g, b] = pixel(image, Math.floor(fx * image.width), Math.floor(fy * image.height));
      assert.ok(Math.abs(r - 214) <= 3 && r === g && g === b, `${how}: ${[r, g, b]}`);
    }
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // The current colour and texture coordinate, as desktop GL keeps them: through
  // GL_COLOR_MATERIAL under the light (orange: all of red, half of green, with the light model's
  // ambient a fifth more); green for two vertices and blue for the next two, each given inside
  // glBegin, blended between them; given outside glBegin; and a texture coordinate given once
  // outside it, at the texture's yellow half.
  it('gives every vertex the current colour and texture coordinate, inside glBegin and out', async () => {
    const view = await probe(session, 'colours');
    await frames(view.page, 3);
    const image = await capture(view);
    const wanted = { 'lit orange': [[0.25, 0.25], [255, 153, 0]], 'blue, from green': [[0.75, 0.25], [0, 128, 128]],
      blue: [[0.25, 0.75], [0, 0, 255]], 'the texture\'s yellow': [[0.75, 0.75], [255, 255, 0]] };
    for (const [name, [[fx, fy], rgb]] of Object.entries(wanted)) {
      const got = pixel(image, Math.floor(fx * image.width), Math.floor(fy * image.height));
      assert.ok(got.every((c, i) => Math.abs(c - rgb[i]) <= 4), `${name}: ${got}`);
    }
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // A pen drags as a finger does, as the middle button, and a drag that leaves the canvas keeps
  // its motions and its lift, as the canvas captures the pen: Chromium captures a finger by
  // itself, but not a pen.
  it('takes a pen as the middle button, and keeps its drag and its lift off the canvas', async () => {
    const view = await probe(session, 'pen');
    const cdp = await view.page.target().createCDPSession();
    const box = await view.canvas.boundingBox();
    const pen = (type, x, buttons) => cdp.send('Input.dispatchMouseEvent', {
      type, x: box.x + x, y: box.y + 150, button: 'left', buttons, clickCount: 1, pointerType: 'pen',
    });
    await pen('mousePressed', 150, 1);
    await pen('mouseMoved', 200, 1);
    await pen('mouseMoved', 360, 1); // past the canvas's right edge
    await pen('mouseReleased', 360, 0);
    await frames(view.page, 2);
    assert.deepEqual(buttons(view.lines), ['button 1 0', 'button 1 1']);
    assert.equal(called(view.lines, 'motion'), 2, 'the motion off the canvas too');
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // A cancelled touch (the browser took the gesture) is released as a held hand is, after any
  // quick-release window: no program takes it for a flick.
  it('releases a cancelled touch only after a quick-release window, and at once for a new touch', async () => {
    const view = await probe(session, 'cancel');
    const touch = await finger(view);
    await touch('touchStart', 150, 150);
    await touch('touchMove', 160, 150);
    const moved = await view.page.evaluate(() => performance.now());
    await touch('touchCancel');
    await pause(20);
    assert.deepEqual(buttons(view.lines), ['button 1 0'], 'released within 20 ms');
    await pause(150);
    assert.deepEqual(buttons(view.lines), ['button 1 0', 'button 1 1']);
    assert.ok(await view.page.evaluate((m) => performance.now() - m, moved) >= 100);

    await touch('touchStart', 150, 150);
    await touch('touchCancel');
    await touch('touchStart', 150, 150); // the next touch comes first
    await touch('touchEnd');
    await frames(view.page, 2);
    assert.deepEqual(buttons(view.lines).slice(2),
      ['button 1 0', 'button 1 1', 'button 1 0', 'button 1 1']);
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  it("calls nothing for a finger's moves after the program's exit()", async () => {
    const view = await probe(session, 'exit-from-mouse');
    const touch = await finger(view);
    await touch('touchStart', 150, 150);
    await view.page.waitForFunction(() => window.probeExitStatus !== undefined, { timeout: 5000 });
    const before = view.lines.length;
    await touch('touchMove', 170, 150);
    await touch('touchEnd');
    await touch('touchStart', 150, 150);
    await touch('touchMove', 170, 150);
    await touch('touchEnd');
    await frames(view.page, 3);
    assert.deepEqual(view.lines.slice(before), []);
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // The canvas's size in CSS pixels, its backing store's, and the reshapes the probe has had.
  const sizes = async (view) => ({
    ...(await view.page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const box = canvas.getBoundingClientRect();
      return { css: [box.width, box.height], store: [canvas.width, canvas.height] };
    })),
    reshapes: view.lines.filter((l) => /^reshape \d+ \d+$/.test(l)),
  });

  // On a page whose CSS leaves the canvas alone, as Emscripten's own, the window is the size
  // asked in CSS pixels and its backing store that times the ratio, reshaped once, however long
  // it runs: no reshape grows it, as one would if the canvas took the backing store's size.
  for (const ratio of [1, 1.5, 2]) {
    it(`sizes the window as asked where the page does not, at a ratio of ${ratio}`, async () => {
      const view = await probe(session, 'plain-size', 'glue_probe',
        { width: 800, height: 700, deviceScaleFactor: ratio });
      await frames(view.page, 10);
      const store = [Math.round(640 * ratio), Math.round(480 * ratio)];
      assert.deepEqual(await sizes(view), { css: [640, 480], store, reshapes: [`reshape ${store.join(' ')}`] });
      assert.deepEqual(view.errors, []);
      await view.page.close();
    });
  }

  it('reshapes the window to the size glutReshapeWindow asks, in CSS pixels', async () => {
    const view = await probe(session, 'plain-reshape', 'glue_probe',
      { width: 800, height: 700, deviceScaleFactor: 2 });
    const at = await origin(view);
    await drive.keyboard(view, at);
    await frames(view.page, 5);
    const after = await sizes(view);
    assert.deepEqual(after.css, [200, 100]);
    assert.deepEqual(after.store, [400, 200]);
    assert.equal(after.reshapes.at(-1), 'reshape 400 200');
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // On the probe's own page, whose CSS sizes the canvas, the whole screen lifts the bound of the
  // size asked, and the window fills the screen until it ends.
  it('fills the screen with the window at glutFullScreen, and gives it back after', async () => {
    const view = await probe(session, 'fullscreen', 'glue_probe', { width: 640, height: 480 });
    const before = await sizes(view);
    await view.canvas.click({ offset: { x: 150, y: 150 } });
    await view.page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    await frames(view.page, 5);
    const full = await sizes(view);
    assert.deepEqual(full.css, [640, 480]);
    assert.deepEqual(full.store, [640, 480]);
    assert.equal(full.reshapes.at(-1), 'reshape 640 480');
    await view.page.evaluate(() => document.exitFullscreen());
    await view.page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    await frames(view.page, 5);
    const back = await sizes(view);
    assert.deepEqual([back.css, back.store], [before.css, before.store]);
    assert.equal(back.reshapes.at(-1), `reshape ${before.store.join(' ')}`);
    assert.deepEqual(view.errors, []);
    await view.page.close();
  });

  // Proxied to a worker, the program has a stand-in canvas with no layout: the glue leaves its
  // size to Emscripten there, and the window and the page's canvas have the size asked.
  it('runs a program proxied to a worker', async () => {
    const { browser, address } = session;
    const page = await browser.newPage();
    const lines = [], errors = [];
    page.on('console', (m) => (m.type() === 'error' ? errors : lines).push(m.text()));
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    // The worker takes no arguments from the page: the probe starts with none.
    await page.goto(address('tests/glue_probe_worker.html'));
    const reshaped = () => lines.some((l) => /^reshape \d+ \d+$/.test(l));
    const deadline = Date.now() + 10000;
    while (!reshaped() && Date.now() < deadline) await pause(100);
    assert.ok(lines.includes('started '), lines.join('\n'));
    assert.ok(reshaped(), lines.join('\n'));
    assert.ok(lines.includes('reshape 300 300'), lines.join('\n'));
    assert.deepEqual(await page.$eval('canvas', (c) => [c.width, c.height]), [300, 300]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  for (const callback of Object.keys(drive)) {
    it(`ends the program with its status on an exit() from the ${callback} callback, and runs nothing after`, async () => {
      const view = await probe(session, `exit-from-${callback}`);
      const at = await origin(view);
      await drive[callback](view, at);
      await view.page.waitForFunction(() => window.probeExitStatus !== undefined, { timeout: 5000 });
      assert.equal(await view.page.evaluate(() => window.probeExitStatus), 3);
      // Whatever comes next reaches no callback.
      const before = view.lines.length;
      await drive.motion(view, at);
      await drive.keyboard(view, at);
      await frames(view.page, 5);
      assert.equal(called(view.lines, callback), 1);
      assert.deepEqual(view.lines.slice(before), []);
      assert.deepEqual(view.errors, []);
      await view.page.close();
    });
  }
});
