// Lighthouse's four figures for the page, on mobile and on desktop, in the system's Chromium,
// served by the page's own server from the web build (ZELM3D_WEB_BUILD, or build-web): each
// category's score, and each audit that keeps a score below 1 from it. Not part of the tests,
// as Lighthouse's figures move from run to run with the machine's load.
//     cd tests/web/lighthouse && npm ci && node measure.mjs
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import * as chromeLauncher from 'chrome-launcher';
import { execFileSync } from 'node:child_process';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../../web/serve.mjs';

const tree = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const server = await serve(resolve(tree, process.env.ZELM3D_WEB_BUILD ?? 'build-web'));
const url = `http://127.0.0.1:${server.address().port}/zelm3d.html`;
const chromePath = process.env.CHROMIUM ??
  execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags });
try {
  for (const [name, config] of [['mobile', undefined], ['desktop', desktop]]) {
    const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' }, config);
    console.log(`${name}: ${Object.values(lhr.categories).map((c) => `${c.title} ${c.score}`).join(', ')}`);
    for (const [id, audit] of Object.entries(lhr.audits)) {
      if (audit.score !== null && audit.score < 1 && audit.scoreDisplayMode === 'numeric' ||
          audit.scoreDisplayMode === 'binary' && audit.score === 0) {
        console.log(`  ${id}: ${audit.score}${audit.displayValue ? `, ${audit.displayValue}` : ''}`);
      }
    }
  }
} finally {
  await chrome.kill();
  server.close();
}
