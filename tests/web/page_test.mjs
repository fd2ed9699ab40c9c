// The web page in headless Chromium, served on 127.0.0.1 at a port picked free, driven by
// puppeteer-core with a desktop's mouse and keyboard: the first frame, drags with the middle
// button and with Shift and the left button, a spin and its stop, Escape, a hidden tab, the
// console and the idle callbacks. ZELM3D_E2E_PICTURES names the folder of the desktop's
// pictures. With ZELM3D_WEB_SCREENSHOT naming a PNG file, the first test takes the README's
// picture of the page into it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';

import {
  capture, changesOver, differences, expectedConsole, frames, idleCalls, inSession,
  open as openPage, pause, quickDrag, readPpm, samePicture, slowDrag, squareFaults,
} from './browser.mjs';

const pictures = process.env.ZELM3D_E2E_PICTURES;

describe('the web page', () => {
  const session = inSession();

  const open = () => openPage(session.browser, session.address());

  it('is titled as the window and draws the exact first frame', async () => {
    const view = await open();
    // The README's picture of the page, when asked for.
    if (process.env.ZELM3D_WEB_SCREENSHOT !== undefined) {
      await view.page.setViewport({ width: 332, height: 404 });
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

    // The desktop's picture of the same drag in follow mode, as the page's trackball is, from its
    // end-to-end tests. SwiftShader and llvmpipe rasterise a face's edge each by its own rule;
    // every other pixel must be the same.
    assert.ok(pictures !== undefined, 'ZELM3D_E2E_PICTURES names no folder of desktop pictures');
    const desktop = readPpm(join(pictures, 'follow-middle-drag-rightwards.ppm'));
    const { onEdges, elsewhere } = differences(turned, desktop);
    console.log(`pixels that differ from the desktop's picture: ${onEdges} on edges, ${elsewhere} elsewhere`);
    assert.equal(elsewhere, 0, `${elsewhere} pixels off the edges differ from the desktop's picture`);
    await middle.page.close();
    await shifted.page.close();
  });

  it('spins after a quick release, and after a slow click stops, idle callbacks and all', async () => {
    const view = await open();
    await quickDrag(view);
    assert.ok(await changesOver(view, 200), 'no spin after a quick release');
    const { page } = view;
    await page.mouse.down({ button: 'middle' });
    await pause(100);
    await page.mouse.up({ button: 'middle' });
    await frames(page, 3);
    assert.ok(!(await changesOver(view, 300)), 'still spinning after a slow click');
    const idle = await idleCalls(page);
    await pause(300);
    assert.equal(await idleCalls(page), idle, 'the idle callback runs on after the spin ended');
    await page.close();
  });

  it('runs the idle callback at most once per frame while spinning', async () => {
    const view = await open();
    await quickDrag(view);
    await frames(view.page, 5);
    const count = () => view.page.evaluate(() => [Module.zelm3dIdleCalls(), window.zelm3dFrames]);
    const [idle0, frames0] = await count();
    await pause(1000);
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
    const other = await session.browser.newPage();
    await other.bringToFront();
    await view.page.waitForFunction(() => document.hidden);
    const idle = () => idleCalls(view.page);
    const hiddenAt = await idle();
    await pause(500);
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
    const idle = await idleCalls(view.page);
    assert.ok(!(await changesOver(view, 300)), 'a frame followed Escape');
    assert.equal(await idleCalls(view.page), idle);
    await view.page.close();
  });

  it('says nothing on the console beyond what the emulation always says', async () => {
    const view = await open();
    await slowDrag(view);
    await quickDrag(view);
    await pause(200);
    await view.page.keyboard.press('Escape');
    await view.page.waitForFunction(() => window.zelm3dExitStatus !== undefined);
    assert.deepEqual(view.said, expectedConsole);
    await view.page.close();
  });
});
