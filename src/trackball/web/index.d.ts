// Zelm 3D's trackball for web pages: a drag turns the model about an axis in the screen plane, and
// a release while the hand still moves leaves it spinning at the hand's own speed. Positions are
// CSS pixels of the element the trackball is for, origin at its top left, fractions allowed;
// times are milliseconds on any clock, such as a PointerEvent's timeStamp; matrices are 16
// numbers in GL's column-major order.

export interface TrackballOptions {
  /** Follow mode, on by default: the same drag turns the model the same, and the spin goes at the
   * hand's speed, whatever the frame rate and however the events fall into frames. */
  follow?: boolean;
  /** Whether a quick release may leave the model spinning; on by default. */
  spin?: boolean;
}

export interface AttachOptions {
  /** Called once an animation frame while the page should draw a frame: while a drag moves the
   * model, and while it spins; never at rest. */
  onChange?: () => void;
}

export interface Trackball {
  /** The element's size in CSS pixels, which positions are mapped with; attach() follows it by
   * itself. Until a size is given a drag turns nothing. */
  resize(width: number, height: number): void;
  /** A press of the hand at (x, y) at `timeMs`: it starts a drag, and stops a spin. */
  pointerDown(x: number, y: number, timeMs: number): void;
  /** The hand at (x, y) at `timeMs`, during a drag: every sample, each at its own time. */
  pointerMove(x: number, y: number, timeMs: number): void;
  /** The hand let go at (x, y) at `timeMs`: quick after a movement, the model spins. */
  pointerUp(x: number, y: number, timeMs: number): void;
  /** Folds the frame's turn into the rotation, once a frame, and returns the rotation, into `out`
   * where it is given: the model's matrix, to multiply the camera's by. */
  matrix(out?: Float32Array): Float32Array;
  /** The rotation, read without folding anything. */
  rotation(out?: Float32Array): Float32Array;
  /** Sets the rotation, stopping a spin; false, changing nothing, for 16 numbers that are not a
   * rotation to within 1e-3 in any element. */
  setRotation(rotation: ArrayLike<number>): boolean;
  /** Whether the model spins: a page that draws its own frames keeps drawing while it is true. */
  readonly spinning: boolean;
  /** Follow mode on or off; a change stops a spin. */
  setFollow(on: boolean): void;
  /** Whether a quick release may spin; off, it stops a spin in progress. */
  setSpin(on: boolean): void;
  /** Frees the trackball, one of at most 16 at once, and detaches it; no call works after it. */
  dispose(): void;
  /** Takes the pointer's events on `element`: pointer capture, touch-action none, one finger or a
   * pen as the drag, the middle button or Shift with the left for a mouse, every coalesced sample
   * at its own timeStamp, a cancelled pointer let go without a spin, the element's size followed.
   * Returns the function that detaches it. */
  attach(element: HTMLElement | SVGElement, options?: AttachOptions): () => void;
}

/** A trackball of its own, in follow mode unless asked; each of several canvases or views has
 * one. At most 16 at once. */
export function createTrackball(options?: TrackballOptions): Promise<Trackball>;
