// How much the web page costs the browser while the cube spins, against its limit, the lit cube
// alone in plain WebGL (bench/web_lit_cube.html), in headless Chromium: animation frames a
// second, the viewer's idle callbacks a drawn frame, and the main thread's busy time a second
// (Chromium's TaskDuration). Three rounds, each page in turn; the medians are printed.
// Usage: node bench/web_page.mjs [WEB_BUILD]   (build-web by default)
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

import { serve } from '../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(resolve(tree, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const build = resolve(tree, process.argv[2] ?? 'build-web');
const [viewerServer, limitServer] = await Promise.all([serve(build), serve(resolve(tree, 'bench'))]);
const viewerAddress = `http://127.0.0.1:${viewerServer.address().port}/zelm3d.html`;
const limitAddress = `http://127.0.0.1:${limitServer.address().port}/web_lit_cube.html`;

const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const executablePath = process.env.CHROMIUM ??
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await puppeteer.launch({ executablePath, headless: true, args });

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// One page spinning for 3 s: frames, idle callbacks and busy time, each a second.
async function measure(viewer) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    if (window.zelm3dFrames !== undefined) return;
    window.zelm3dFrames = 0;
    const count = () => { window.zelm3dFrames++; requestAnimationFrame(count); };
    requestAnimationFrame(count);
  });
  await page.goto(viewer ? viewerAddress : limitAddress);
  if (viewer) {
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true);
    const box = await (await page.$('canvas')).boundingBox();
    await page.mouse.move(box.x + 150, box.y + 150);
    await page.mouse.down({ button: 'middle' });
    await page.mouse.move(box.x + 156, box.y + 150);
    await page.mouse.up({ button: 'middle' });
  }
  await pause(500);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const sample = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    const busy = metrics.find((m) => m.name === 'TaskDuration').value;
    const [frames, idle] = await page.evaluate(() =>
      [window.zelm3dFrames, typeof Module !== 'undefined' ? Module.zelm3dIdleCalls() : 0]);
    return { busy, frames, idle, at: performance.now() };
  };
  const a = await sample();
  await pause(3000);
  const b = await sample();
  await page.close();
  const seconds = (b.at - a.at) / 1000;
  return { fps: (b.frames - a.frames) / seconds, idlePerFrame: (b.idle - a.idle) / (b.frames - a.frames),
    busyMsPerSecond: (b.busy - a.busy) * 1000 / seconds };
}

const median = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)];
const rounds = { viewer: [], limit: [] };
for (let round = 0; round < 3; round++) {
  for (const viewer of round % 2 ? [false, true] : [true, false]) {
    rounds[viewer ? 'viewer' : 'limit'].push(await measure(viewer));
  }
}
await browser.close();
viewerServer.close();
limitServer.close();

const m = (side, key) => median(rounds[side].map((r) => r[key]));
console.log('\n| web page, spinning            | the page   | the lit cube alone | ratio  |');
console.log('|-------------------------------|------------|--------------------|--------|');
for (const [name, key] of [['frames a second', 'fps'], ['main thread busy, ms a second', 'busyMsPerSecond']]) {
  const v = m('viewer', key), l = m('limit', key);
  console.log(`| ${name.padEnd(29)} | ${v.toFixed(2).padStart(10)} | ${l.toFixed(2).padStart(18)} | ${(v / l).toFixed(3).padStart(6)} |`);
}
console.log(`| idle callbacks a drawn frame  | ${m('viewer', 'idlePerFrame').toFixed(3).padStart(10)} | ${'-'.padStart(18)} | ${'-'.padStart(6)} |`);
