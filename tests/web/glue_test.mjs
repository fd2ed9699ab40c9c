// The page's glue for Emscripten's GLUT, each behaviour through a small GLUT program of these
// tests' own (glue_probe.c), built for the web with the glue as the viewer is: one loop of idle
// frames however often the idle callback is set, a window-status callback that is replaced or
// removed, and an exit() from any callback that ends the program as Escape's does.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { frames, inSession, origin, pause } from './browser.mjs';

// The probe running `what`, with its printed lines and the page's errors.
async function probe({ browser, address }, what) {
  const page = await browser.newPage();
  const lines = [], errors = [];
  page.on('console', (m) => {
    if (m.type() === 'log') lines.push(m.text());
    else if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  await page.setViewport({ width: 400, height: 400 });
  await page.goto(address(`tests/glue_probe.html?${what}`));
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true);
  await frames(page, 3);
  const canvas = await page.$('canvas');
  return { page, canvas, lines, errors };
}

const called = (lines, callback) => lines.filter((l) => l === `${callback} called`).length;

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
    const cdp = await view.page.target().createCDPSession();
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    const box = await view.canvas.boundingBox();
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: box.x + x, y: box.y + y, id: 0 }],
    });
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

  it('replaces the window-status callback with the next, and removes it with NULL', async () => {
    const replaced = await probe(session, 'status-replace');
    await hideAndShow(replaced);
    assert.deepEqual(replaced.lines.filter((l) => l.startsWith('status')), ['status B 0', 'status B 1']);
    assert.deepEqual(replaced.errors, []);
    await replaced.page.close();

    const removed = await probe(session, 'status-remove');
    await hideAndShow(removed);
    assert.deepEqual(removed.lines.filter((l) => l.startsWith('status')), []);
    assert.deepEqual(removed.errors, []);
    await removed.page.close();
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
