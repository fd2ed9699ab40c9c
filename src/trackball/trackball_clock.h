// The trackball's fine clock, for the follow mode's frame intervals: GLUT's counts whole
// milliseconds, which at a few hundred frames a second is a third of a frame. It is an object
// of its own so that tests link a clock they set instead.
#ifndef ZELM3D_TRACKBALL_CLOCK_H
#define ZELM3D_TRACKBALL_CLOCK_H

#ifdef __cplusplus
extern "C" {
#endif

/* Milliseconds on a monotonic clock, with a fraction; only differences mean anything. */
double gltb_clock_ms(void);

#ifdef __cplusplus
}
#endif

#endif
