// The web page on the devices its visitors bring, in headless Chromium with puppeteer's device
// emulation: phones' layouts, one finger's drags and flicks, pinches and second fingers,
// screens of two device pixels to the CSS pixel, and what a visitor reads and hears: the
// canvas's accessible name, the console, the end after Escape and a query that is not valid
// percent-encoding. With ZELM3D_WEB_PHONE_SCREENSHOT naming a PNG file, the layout test takes
// the docs' picture of the page on a small phone into it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { KnownDevices } from 'puppeteer-core';

import {
  blendedPixels, capture, differences, expectedConsole, frames, handClock, inSession, launch,
  open as openPage,
  origin, pause, samePicture, sample, slowDrag, spinning, squareFaults,
} from './browser.mjs';

// A phone narrower than any of puppeteer's: the layout's least width.
const smallest = {
  viewport: { width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  userAgent: KnownDevices['iPhone SE'].userAgent,
};
const phones = [
  { name: 'iPhone 13', device: KnownDevices['iPhone 13'] },
  { name: 'iPhone SE', device: KnownDevices['iPhone SE'] },
  { name: 'a 320 px phone', device: smallest },
];

// Fingers on the page's touch screen, at CSS pixels of the viewport: `down`, `move` and `lift`
// take the points of every finger on the screen, in order, as [x, y], and the milliseconds of
// the hand's own since its last event (a 60 Hz frame's unless given), which the event carries
// however long the page takes it; `pinch` spreads two fingers apart about (x, y), 16 pixels a
// frame for 10 frames.
async function touchscreen(page) {
  const session = await page.createCDPSession();
  const time = handClock();
  const send = (type, points, ms) => session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })), timestamp: time(ms),
  });
  const frame = 16.7;
  const fingers = {
    down: (points, ms = frame) => send('touchStart', points, ms),
    move: (points, ms = frame) => send('touchMove', points, ms),
    lift: (points = [], ms = frame) => send('touchEnd', points, ms),
    pinch: async (x, y) => {
      await fingers.down([[x - 20, y]]);
      await fingers.down([[x - 20, y], [x + 20, y]]);
      for (let i = 1; i <= 10; i++) {
        await fingers.move([[x - 20 - 8 * i, y], [x + 20 + 8 * i, y]]);
        await frames(page, 1);
      }
      await fingers.lift([[x - 100, y]]);
      await fingers.lift();
    },
  };
  return fingers;
}

// One finger's stroke rightwards across the canvas at `at`, 12 pixels a frame for 6 frames, held
// still for `holdMs` before it lifts.
async function stroke(page, fingers, at, holdMs) {
  await fingers.down([[at.x + 100, at.y + 150]]);
  for (let i = 1; i <= 6; i++) {
    await fingers.move([[at.x + 100 + 12 * i, at.y + 150]]);
    await frames(page, 1);
  }
  if (holdMs > 0) await pause(holdMs);
  await fingers.lift([], holdMs > 0 ? holdMs : undefined);
}

// The page's zoom and scroll, as a visitor sees them.
function viewport(page) {
  return page.evaluate(() => ({ scale: visualViewport.scale, scrollY: window.scrollY }));
}

describe('the web page on phones, tablets and high-density screens', () => {
  const session = inSession();

  const open = (device, query = '') => openPage(session.browser, session.address(`zelm3d.html${query}`), device);

  // The page on a phone, with fingers on its screen and the canvas's corner.
  async function onPhone(device) {
    const view = await open(device);
    return { view, page: view.page, fingers: await touchscreen(view.page), at: await origin(view) };
  }

  for (const { name, device } of phones) {
    it(`is laid out for ${name}'s width, square and readable, with no sideways scroll`, async () => {
      const view = await open(device);
      const { width, deviceScaleFactor: ratio } = device.viewport;
      // The docs' picture of the page on a phone, when asked for.
      const picture = process.env.ZELM3D_WEB_PHONE_SCREENSHOT;
      if (picture !== undefined && name === 'iPhone SE') {
        await view.page.screenshot({ path: picture, clip: { x: 0, y: 0, width, height: 400 } });
      }
      const layout = await view.page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const box = canvas.getBoundingClientRect();
        return {
          width: document.documentElement.clientWidth,
          scrollWidth: document.documentElement.scrollWidth,
          scale: visualViewport.scale,
          canvas: [box.width, box.height],
          margins: [box.left, document.documentElement.clientWidth - box.right],
          store: [canvas.width, canvas.height],
          font: parseFloat(getComputedStyle(document.getElementById('how')).fontSize),
          heading: document.querySelector('h1')?.innerText,
          instructions: document.getElementById('how').innerText,
        };
      });
      console.log(`${name}: layout ${layout.width} px, canvas ${layout.canvas.join(' x ')} CSS px, ` +
                  `backing store ${layout.store.join(' x ')}, text ${layout.font} px`);
      assert.equal(layout.width, width);
      assert.ok(layout.scrollWidth <= width, `${layout.scrollWidth} px wide: a sideways scroll`);
      assert.equal(layout.scale, 1);
      const side = Math.min(300, width - 32);
      assert.deepEqual(layout.canvas, [side, side]);
      assert.deepEqual(layout.store, [Math.round(side * ratio), Math.round(side * ratio)]);
      assert.ok(layout.font >= 14, `instructions at ${layout.font} CSS px`);
      // Centred under the page's name, with the instructions of a touch screen alone.
      assert.ok(Math.abs(layout.margins[0] - layout.margins[1]) <= 1, `margins ${layout.margins}`);
      assert.equal(layout.heading, 'Zelm 3D');
      assert.match(layout.instructions, /one finger/);
      assert.doesNotMatch(layout.instructions, /middle button|Shift|Escape/);
      await view.page.close();
    });
  }

  it('turns the cube under one finger, and neither scrolls nor zooms the page', async () => {
    const { view, page, fingers, at } = await onPhone(KnownDevices['iPhone SE']);
    await page.evaluate(() => { document.body.style.minHeight = '3000px'; });
    const first = await capture(view);
    // Upwards over the canvas: off it, the same gesture scrolls the page down.
    await fingers.down([[at.x + 150, at.y + 200]]);
    for (let i = 1; i <= 8; i++) {
      await fingers.move([[at.x + 150, at.y + 200 - 10 * i]]);
      await frames(page, 2);
    }
    await pause(100);
    await fingers.lift([], 100);
    await frames(page, 3);
    assert.ok(!samePicture(await capture(view), first), 'the finger turned nothing');
    assert.deepEqual(await viewport(page), { scale: 1, scrollY: 0 });
    assert.ok(!(await spinning(page)), 'a lift after holding still spins');

    // The same drag on the instructions scrolls the page, as on any page.
    const text = await (await page.$('#how')).boundingBox();
    await fingers.down([[text.x + 100, text.y + 10]]);
    for (let i = 1; i <= 8; i++) {
      await fingers.move([[text.x + 100, text.y + 10 - 10 * i]]);
      await frames(page, 1);
    }
    await fingers.lift();
    await pause(300);
    assert.ok((await viewport(page)).scrollY > 0, 'the control drag did not scroll the page');
    await page.close();
  });

  it('spins after 5 of 5 touch flicks, and after none of 5 lifts that held still first', async () => {
    const { page, fingers, at } = await onPhone(KnownDevices['iPhone 13']);
    const drag = async (holdMs) => {
      await stroke(page, fingers, at, holdMs);
      return spinning(page);
    };
    let flicks = 0, holds = 0;
    for (let t = 0; t < 5; t++) flicks += (await drag(0)) ? 1 : 0;
    for (let t = 0; t < 5; t++) holds += (await drag(150)) ? 1 : 0;
    console.log(`touch flicks that spin: ${flicks} of 5; lifts after holding still: ${holds} of 5`);
    assert.equal(flicks, 5);
    assert.equal(holds, 0);
    await page.close();
  });

  it('leaves the page unzoomed under a pinch on the canvas, and a second finger turns nothing', async () => {
    const { view, page, fingers, at } = await onPhone(KnownDevices['iPhone 13']);
    await fingers.pinch(at.x + 150, at.y + 150);
    await pause(300);
    assert.equal((await viewport(page)).scale, 1, 'a pinch on the canvas zoomed the page');

    // The first finger, the drag's, holds still, which stops any spin of the pinch's; the second
    // moves, and lifts before it.
    await fingers.down([[at.x + 150, at.y + 150]]);
    await pause(100);
    await fingers.down([[at.x + 150, at.y + 150], [at.x + 60, at.y + 60]], 100);
    await pause(100);
    const first = await capture(view);
    for (let i = 1; i <= 8; i++) {
      await fingers.move([[at.x + 150, at.y + 150], [at.x + 60 + 20 * i, at.y + 60]]);
      await frames(page, 1);
    }
    await fingers.lift([[at.x + 150, at.y + 150]]);
    await pause(100);
    await fingers.lift([], 100);
    await frames(page, 3);
    assert.ok(samePicture(await capture(view), first), 'the second finger turned the cube');

    // Off the canvas, a pinch zooms the page as on any page.
    const text = await (await page.$('#how')).boundingBox();
    await fingers.pinch(text.x + 150, text.y + 20);
    await pause(300);
    const zoomed = (await viewport(page)).scale;
    console.log(`page zoom after a pinch on the canvas: 1; off it: ${zoomed.toFixed(2)}`);
    assert.ok(zoomed > 1.5, 'the control pinch did not zoom the page');
    await page.close();
  });

  it('draws the first frame in device pixels at ratio 2, with no blended pixels', async () => {
    const view = await open({ width: 400, height: 400, deviceScaleFactor: 2 });
    const first = await capture(view);
    assert.deepEqual([first.width, first.height], [600, 600]);
    assert.deepEqual(await view.page.$eval('canvas', (c) => [c.width, c.height]), [600, 600]);
    const blended = blendedPixels(first);
    console.log(`blended pixels at ratio 2: ${blended}; faults in the face-on square: ${squareFaults(first, 2)}`);
    assert.equal(blended, 0);
    assert.equal(squareFaults(first, 2), 0);
    await view.page.close();
  });

  it('turns the cube alike under the same drag in CSS pixels at ratios 1 and 2', async () => {
    const one = await open();
    await slowDrag(one);
    const atOne = await capture(one);
    const two = await open({ width: 400, height: 400, deviceScaleFactor: 2 });
    await slowDrag(two);
    const atTwo = await capture(two);
    assert.equal(atTwo.width, 600);
    const { onEdges, elsewhere } = differences(sample(atTwo, 2), atOne);
    console.log(`ratio 2 against ratio 1 after the same drag: ${onEdges} pixels differ on edges, ${elsewhere} elsewhere`);
    assert.notEqual(squareFaults(atOne), 0, 'the drag turned nothing');
    assert.equal(elsewhere, 0);
    await one.page.close();
    await two.page.close();
  });

  it('reads the pixel ratio again when a zoom changes it', async () => {
    const view = await open();
    // As a browser zoom does, the ratio changes with the page's viewport.
    await view.page.setViewport({ width: 420, height: 420, deviceScaleFactor: 2 });
    await view.page.waitForFunction(() => document.querySelector('canvas').width === 600);
    await frames(view.page, 3);
    const redrawn = await capture(view);
    assert.equal(redrawn.width, 600);
    assert.equal(blendedPixels(redrawn), 0);
    assert.equal(squareFaults(redrawn, 2), 0);
    await view.page.close();
  });

  // A move to a screen of another ratio changes the ratio alone. Chromium tells the page so by a
  // resize and by the canvas's new size in device pixels too; here the page is in a browser that
  // tells it neither way, and only the ratio's own query can.
  it('reads the pixel ratio again when nothing else changes, on a move to another screen', async () => {
    const browser = await launch(["--screen-info={0,0 800x600 label='one'}{800,0 800x600 devicePixelRatio=2 label='two'}"]);
    try {
      const view = await openPage(browser, session.address('zelm3d.html'),
        { width: 400, height: 400, deviceScaleFactor: 0 }, () => {
          addEventListener('resize', (event) => event.stopImmediatePropagation(), true);
          const observe = ResizeObserver.prototype.observe;
          ResizeObserver.prototype.observe = function (target, options) {
            if (options?.box === 'device-pixel-content-box') throw new TypeError('no such box');
            return observe.call(this, target, options);
          };
        });
      assert.equal(await view.page.$eval('canvas', (c) => c.width), 300);
      const cdp = await view.page.createCDPSession();
      const { windowId } = await cdp.send('Browser.getWindowForTarget');
      await cdp.send('Browser.setWindowBounds', { windowId, bounds: { left: 900, top: 0 } });
      await view.page.waitForFunction(() => devicePixelRatio === 2);
      await view.page.waitForFunction(() => document.querySelector('canvas').width === 600, { timeout: 5000 });
      await frames(view.page, 3);
      // The canvas and a CSS pixel of the page about it, on the screen of two device pixels to one.
      const redrawn = await capture(view, 1);
      assert.equal(redrawn.width, 604);
      assert.equal(blendedPixels(redrawn), 0);
    } finally {
      await browser.close();
    }
  });

  // At a ratio that puts CSS pixels between device pixels, the canvas still stands on whole
  // device pixels: no pixel of the picture is blended with its neighbour or with the page about
  // it, emulated or at the browser's own ratio, and the face's square is there. Under emulation
  // the glue shifts and scales the canvas there; at the browser's own ratio it takes the
  // browser's count of the device pixels, where the browser places the canvas.
  const ratios = [1, 1.5, 1.75, 2, 2.625, 3];
  const unblended = (image) => {
    assert.equal(blendedPixels(image), 0);
    assert.ok(image.rgb.filter((v, i) => i % 3 === 1 && v === 255).length > 10000, 'no face');
  };
  for (const ratio of ratios) {
    it(`blends no pixel at a ratio of ${ratio}, emulated`, async () => {
      const view = await open({ width: 400, height: 500, deviceScaleFactor: ratio });
      unblended(await capture(view, 1));
      await view.page.close();
    });
  }
  it("blends no pixel at the browser's own ratios", async () => {
    for (const ratio of ratios) {
      const browser = await launch([`--force-device-scale-factor=${ratio}`]);
      try {
        // A viewport of no ratio of its own: the browser's.
        const view = await openPage(browser, session.address('zelm3d.html'),
          { width: 400, height: 500, deviceScaleFactor: 0 });
        assert.equal(await view.page.evaluate(() => devicePixelRatio), ratio);
        unblended(await capture(view, 1));
      } finally {
        await browser.close();
      }
    }
  });

  it('names the canvas and says how to turn the cube, for a screen reader', async () => {
    const view = await open();
    const tree = await view.page.accessibility.snapshot({ interestingOnly: false });
    const find = (node) => node.role === 'image' ? node : (node.children ?? []).map(find).find(Boolean);
    const image = find(tree);
    assert.ok(image, 'no image in the accessibility tree');
    assert.equal(image.name, 'Zelm 3D: a lit cyan cube, turned by dragging it');
    // A desktop's pointer is a mouse: its instructions alone.
    assert.match(image.description, /^Drag with the middle button, or with the left button while Shift is held/);
    assert.doesNotMatch(image.description, /finger/);
    await view.page.close();
  });

  it('says that the viewer has ended after Escape, and keeps its last picture', async () => {
    const view = await open();
    await slowDrag(view);
    const last = await capture(view);
    assert.equal(await view.page.$eval('#ended', (e) => e.hidden), true);
    await view.page.keyboard.press('Escape');
    await view.page.waitForFunction(() => window.zelm3dExitStatus !== undefined);
    await frames(view.page, 3);
    const ended = await view.page.$eval('#ended', (e) => ({ hidden: e.hidden, text: e.textContent }));
    assert.deepEqual(ended, { hidden: false, text: 'Zelm 3D has ended. Reload the page to start it again.' });
    assert.ok(samePicture(await capture(view), last), 'the canvas lost its last picture');
    // A narrower page and a zoom (a new pixel ratio) after the end keep the picture: nothing is
    // there to draw it again.
    const lit = (image) => image.rgb.filter((v, i) => i % 3 === 1 && v > 100).length;
    await view.page.setViewport({ width: 250, height: 400 });
    await frames(view.page, 3);
    assert.ok(lit(await capture(view)) > 5000, 'a resize after the end wiped the picture');
    await view.page.setViewport({ width: 400, height: 400, deviceScaleFactor: 2 });
    await frames(view.page, 3);
    assert.ok(lit(await capture(view)) > 5000, 'a zoom after the end wiped the picture');
    await view.page.close();
  });

  it('starts with a query word that is not valid percent-encoding, and passes it on as it stands', async () => {
    const view = await open(undefined, '?100%&a%20b');
    assert.deepEqual(await view.page.evaluate(() => Module.arguments), ['100%', 'a b']);
    assert.equal(squareFaults(await capture(view)), 0);
    assert.deepEqual(view.said, expectedConsole);
    await view.page.close();
  });

  it('says nothing on the console under a mouse, a wheel and a finger beyond what the emulation always says', async () => {
    const desktop = await open();
    await slowDrag(desktop);
    const at = await origin(desktop);
    await desktop.page.mouse.move(at.x + 150, at.y + 150);
    await desktop.page.mouse.wheel({ deltaY: 100 });
    await desktop.page.mouse.wheel({ deltaY: -100 });
    await frames(desktop.page, 3);
    assert.deepEqual(desktop.said, expectedConsole);

    const phone = await onPhone(KnownDevices['iPhone 13']);
    await stroke(phone.page, phone.fingers, phone.at, 0);
    await phone.fingers.pinch(phone.at.x + 150, phone.at.y + 150);
    await pause(200);
    assert.deepEqual(phone.view.said, expectedConsole);
    await desktop.page.close();
    await phone.page.close();
  });
});
