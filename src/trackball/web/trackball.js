// Zelm 3D's trackball for web pages: the core library's C, in WebAssembly, behind the calls of
// index.d.ts. `trackballs(load)` makes createTrackball around `load`, which gives the
// WebAssembly's bytes once, when the first trackball is made: index.js fetches them beside this
// file, node.js reads them. Each trackball is one key of the core's table of 16.

const button = 1; // the trackball's button, in the core's own numbers
const capacity = 16;
const identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];

export function trackballs(load) {
  let core;
  let live = 0;
  let lastKey = 0;

  // The module once: the page's clock and maths go in, and a refusal comes out as an error.
  async function instantiate() {
    let memory;
    const text = (at) => {
      const bytes = new Uint8Array(memory.buffer, at);
      return new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
    };
    const fail = (why) => { throw new Error(`zelm3d-trackball: ${why}`); };
    const { instance } = await WebAssembly.instantiate(await load(), {
      env: { clock_ms: () => performance.now(), refuse: (at) => fail(text(at)) },
      Math: { cos: Math.cos, sin: Math.sin, hypot: Math.hypot },
      wasi_snapshot_preview1: { proc_exit: () => fail('the core stopped') },
    });
    const calls = instance.exports;
    memory = calls.memory;
    calls._initialize();
    return { calls, matrix: new Float32Array(memory.buffer, calls.zelm3d_matrix(), 16) };
  }

  async function createTrackball({ follow = true, spin = true } = {}) {
    core ??= instantiate();
    const { calls, matrix } = await core;
    if (live === capacity) {
      throw new Error(`zelm3d-trackball: at most ${capacity} trackballs at once; dispose of one first`);
    }
    live++;
    const key = ++lastKey;
    let disposed = false;
    const attachments = new Set();
    // The core's calls, on this trackball.
    const on = () => {
      if (disposed) throw new Error('zelm3d-trackball: this trackball was disposed of');
      calls.gltb_select(key);
      return calls;
    };
    on().gltb_setup_without_gl(button);

    const trackball = {
      resize: (width, height) => on().gltb_resize(Math.round(width), Math.round(height)),
      pointerDown: (x, y, timeMs) => on().gltb_on_button_at(button, 1, x, y, timeMs),
      pointerMove: (x, y, timeMs) => on().gltb_on_motion_at(x, y, timeMs),
      pointerUp: (x, y, timeMs) => on().gltb_on_button_at(button, 0, x, y, timeMs),
      matrix(out = new Float32Array(16)) {
        matrix.set(identity);
        on().gltb_apply_to(matrix.byteOffset);
        out.set(matrix);
        return out;
      },
      rotation(out = new Float32Array(16)) {
        on().gltb_get_rotation(matrix.byteOffset);
        out.set(matrix);
        return out;
      },
      setRotation(rotation) {
        if (rotation?.length !== 16) return false;
        matrix.set(rotation);
        return on().gltb_set_rotation(matrix.byteOffset) !== 0;
      },
      get spinning() {
        return !disposed && on().gltb_spinning() !== 0;
      },
      setFollow: (follow) => on().gltb_set_follow(follow ? 1 : 0),
      setSpin: (spin) => on().gltb_set_spin(spin ? 1 : 0),
      dispose() {
        if (disposed) return;
        attachments.forEach((detach) => detach());
        on().gltb_teardown();
        disposed = true;
        live--;
      },
      attach(element, { onChange } = {}) {
        on();
        const detach = pointerAdapter(trackball, element, onChange);
        const whole = () => {
          attachments.delete(whole);
          detach();
        };
        attachments.add(whole);
        return whole;
      },
    };
    trackball.setFollow(follow);
    trackball.setSpin(spin);
    return trackball;
  }

  return { createTrackball };
}

// The pointer's events on `element` handed to the trackball, in the element's CSS pixels: one
// finger or a pen as the drag, or the mouse's middle button, or its left with Shift, as on the
// desktop; every coalesced sample at its own time; the element's size followed. `onChange` is
// called once an animation frame while a drag moves something or the model spins, and not at
// rest. Returns the function that detaches it.
function pointerAdapter(trackball, element, onChange) {
  let pointer = null;
  let last = null; // the drag's last sample: x, y and its time
  let frame = 0;
  let changed = false;
  const touchAction = element.style.touchAction;
  element.style.touchAction = 'none'; // the page neither scrolls nor zooms under the drag

  const box = () => element.getBoundingClientRect();
  const follow = () => {
    const b = box();
    trackball.resize(b.width, b.height);
  };
  const place = (e, b) => [e.clientX - b.left, e.clientY - b.top, e.timeStamp];
  const draw = () => {
    frame = 0;
    if (!changed && !trackball.spinning) return;
    changed = false;
    onChange?.();
    if (trackball.spinning) frame = requestAnimationFrame(draw);
  };
  const request = () => {
    changed = true;
    frame ||= requestAnimationFrame(draw);
  };

  const down = (e) => {
    const mouse = e.pointerType === 'mouse';
    const drags = mouse ? e.button === 1 || (e.button === 0 && e.shiftKey) : e.isPrimary;
    if (pointer !== null || !drags) return; // a second finger turns nothing
    e.preventDefault();
    pointer = e.pointerId;
    try {
      element.setPointerCapture(pointer);
    } catch {}
    const b = box();
    trackball.resize(b.width, b.height);
    last = place(e, b);
    trackball.pointerDown(...last);
    request();
  };
  const move = (e) => {
    if (e.pointerId !== pointer) return;
    const b = box();
    const samples = e.getCoalescedEvents?.() ?? [];
    for (const sample of samples.length ? samples : [e]) {
      last = place(sample, b);
      trackball.pointerMove(...last);
    }
    request();
  };
  const up = (e) => {
    if (e.pointerId !== pointer) return;
    pointer = null;
    trackball.pointerUp(...place(e, box()));
    request();
  };
  // The browser took the pointer away (a system gesture, a call): the hand never let go while
  // moving, so it is released as a hand held still for a second would be, with no spin.
  const cancel = (e) => {
    if (e && e.pointerId !== pointer) return;
    if (pointer === null) return;
    pointer = null;
    trackball.pointerUp(last[0], last[1], last[2] + 1000);
    request();
  };
  const noAutoscroll = (e) => e.button === 1 && e.preventDefault();

  const listeners = [['pointerdown', down], ['pointermove', move], ['pointerup', up],
    ['pointercancel', cancel], ['lostpointercapture', cancel], ['mousedown', noAutoscroll]];
  listeners.forEach(([type, listener]) => element.addEventListener(type, listener));
  const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(follow) : null;
  observer?.observe(element);
  follow();

  return () => {
    cancel();
    listeners.forEach(([type, listener]) => element.removeEventListener(type, listener));
    observer?.disconnect();
    cancelAnimationFrame(frame);
    element.style.touchAction = touchAction;
  };
}
