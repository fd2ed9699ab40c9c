// Zelm 3D's trackball for Node: its WebAssembly is read from beside this file, as Node's fetch
// takes no file: URL.
import { readFile } from 'node:fs/promises';

import { trackballs } from './trackball.js';

export const { createTrackball } = trackballs(() =>
  readFile(new URL('./trackball.wasm', import.meta.url)));
