// How much the web page costs the browser while the cube spins, against its limit, the lit cube
// alone in plain WebGL (bench/web_lit_cube.html), in headless Chromium, at pixel ratios 1 and 2:
// animation frames a second, the main thread's busy time a second (Chromium's TaskDuration),
// the time from the navigation to the first draw call, and the viewer's idle callbacks a drawn
// frame. Three rounds at each ratio, each page in turn; the medians are printed, and the page's
// size.
// Usage: node bench/web_page.mjs [WEB_BUILD]   (build-web by default)
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { handMouse, launch, pause } from '../tests/web/browser.mjs';
import { serve } from '../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const build = resolve(tree, process.argv[2] ?? 'build-web');
const [viewerServer, limitServer] = await Promise.all([serve(build), serve(resolve(tree, 'bench'))]);
const viewerAddress = `http://127.0.0.1:${viewerServer.address().port}/zelm3d.html`;
const limitAddress = `http://127.0.0.1:${limitServer.address().port}/web_lit_cube.html`;
const browser = await launch();

// One page at `ratio` spinning for 3 s: frames, idle callbacks and busy time, each a second,
// and the milliseconds from its navigation to its first draw call.
async function measure(viewer, ratio) {
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: 400, deviceScaleFactor: ratio });
  await page.evaluateOnNewDocument(() => {
    window.zelm3dFrames = 0;
    const count = () => { window.zelm3dFrames++; requestAnimationFrame(count); };
    requestAnimationFrame(count);
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = WebGLRenderingContext.prototype[name];
      WebGLRenderingContext.prototype[name] = function (...args) {
        window.firstDrawMs ??= performance.now();
        return draw.apply(this, args);
      };
    }
  });
  await page.goto(viewer ? viewerAddress : limitAddress);
  await page.waitForFunction(() => window.firstDrawMs !== undefined);
  if (viewer) {
    // A flick as a hand makes it, steps of 6 pixels 2 ms apart and the release straight after
    // the last, each event at the hand's own time however long its round trip takes.
    const box = await (await page.$('canvas')).boundingBox();
    const { mouse, detach } = await handMouse(page, box);
    await mouse('mouseMoved', 138, 0, { button: 'none', buttons: 0 });
    await mouse('mousePressed', 138, 20, { clickCount: 1 });
    for (const x of [144, 150, 156]) await mouse('mouseMoved', x, 2);
    await mouse('mouseReleased', 156, 0.5, { buttons: 0, clickCount: 1 });
    await detach();
  }
  await pause(500);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const sample = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const busy = metrics.find((m) => m.name === 'TaskDuration').value;
    const [frames, idle, first] = await page.evaluate(() =>
      [window.zelm3dFrames, typeof Module !== 'undefined' ? Module.zelm3dIdleCalls() : 0, window.firstDrawMs]);
    return { busy, frames, idle, first, at: performance.now() };
  };
  const a = await sample();
  await pause(3000);
  const b = await sample();
  await page.close();
  if (viewer && b.idle === a.idle) throw new Error(`the page did not spin at ratio ${ratio}`);
  const seconds = (b.at - a.at) / 1000;
  return { fps: (b.frames - a.frames) / seconds, idlePerFrame: (b.idle - a.idle) / (b.frames - a.frames),
    busyMsPerSecond: (b.busy - a.busy) * 1000 / seconds, firstDrawMs: a.first };
}

const median = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)];
const runs = {};
for (const ratio of [1, 2]) {
  runs[ratio] = { viewer: [], limit: [] };
  for (let round = 0; round < 3; round++) {
    for (const viewer of round % 2 ? [false, true] : [true, false]) {
      runs[ratio][viewer ? 'viewer' : 'limit'].push(await measure(viewer, ratio));
    }
  }
}
await browser.close();
viewerServer.close();
limitServer.close();

const m = (ratio, side, key) => median(runs[ratio][side].map((r) => r[key]));
const cell = (v, width) => (typeof v === 'number' ? v.toFixed(v < 10 ? 3 : 2) : v).padStart(width);
console.log('\n| web page, spinning                     | the page   | the lit cube alone | ratio  |');
console.log('|----------------------------------------|------------|--------------------|--------|');
for (const ratio of [1, 2]) {
  for (const [name, key] of [['frames a second', 'fps'], ['main thread busy, ms a second', 'busyMsPerSecond'],
    ['to the first draw, ms', 'firstDrawMs']]) {
    const v = m(ratio, 'viewer', key), l = m(ratio, 'limit', key);
    console.log(`| ${`${name}, ratio ${ratio}`.padEnd(38)} | ${cell(v, 10)} | ${cell(l, 18)} | ${cell(v / l, 6)} |`);
  }
  console.log(`| ${`idle callbacks a frame, ratio ${ratio}`.padEnd(38)} | ${cell(m(ratio, 'viewer', 'idlePerFrame'), 10)} | ${cell('-', 18)} | ${cell('-', 6)} |`);
}
let bytes = 0, gzipped = 0;
for (const file of ['zelm3d.html', 'zelm3d.js', 'zelm3d.wasm', 'zelm3d.svg']) {
  const data = readFileSync(join(build, file));
  bytes += data.length;
  gzipped += gzipSync(data, { level: 9 }).length;
}
console.log(`\nThe page: ${(bytes / 1024).toFixed(1)} KiB, ${(gzipped / 1024).toFixed(1)} KiB gzipped (html, js, wasm and icon).`);
