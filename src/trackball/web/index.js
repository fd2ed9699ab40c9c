// Zelm 3D's trackball for browsers and bundlers: its WebAssembly is fetched from beside this file
// when the first trackball is made.
import { trackballs } from './trackball.js';

const wasm = new URL('./trackball.wasm', import.meta.url);

export const { createTrackball } = trackballs(async () => {
  const response = await fetch(wasm);
  if (!response.ok) throw new Error(`zelm3d-trackball: ${wasm} answered ${response.status}`);
  return response.arrayBuffer();
});
