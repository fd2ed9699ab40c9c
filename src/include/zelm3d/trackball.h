/*
 * Zelm 3D's virtual trackball for GLUT programs: mouse drags turn the drawn model, and a quick
 * release leaves it spinning. One trackball per program; pixels are GLUT's, with the origin at
 * the top left, times are milliseconds and angles degrees. man 3 zelm3d-trackball tells the
 * whole contract: the two modes, the idle callback, and what is computed in double.
 *
 * Wiring, after glutCreateWindow:
 *
 *     gltb_setup(GLUT_MIDDLE_BUTTON);           once, before glutMainLoop
 *     gltb_set_follow(true);                    for a model that follows the hand (man 3)
 *     gltb_set_spin(false);                     only for a program with an idle callback of its own
 *     reshape(w, h):  gltb_resize(w, h);        then the program's viewport and projection
 *     display():      glPushMatrix(); gltb_apply(); draw the model; glPopMatrix(); swap
 *     mouse(b, s, x, y):  gltb_on_mouse(b, s, x, y); glutPostRedisplay();
 *     motion(x, y):       gltb_on_motion(x, y); glutPostRedisplay();
 *     glutWindowStatusFunc(gltb_on_window_status);
 *
 * Of GLUT's callbacks the trackball touches only the idle callback, and only while the spin
 * switch is on. Every call but gltb_setup, gltb_set_spin and gltb_set_follow aborts with "call
 * gltb_setup first" before gltb_setup has run.
 */
#ifndef ZELM3D_TRACKBALL_H
#define ZELM3D_TRACKBALL_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Makes GLUT button `button` drive the trackball and resets the rotation to the identity; needs
 * a current GL context with the model-view matrix selected, and aborts without one. */
void gltb_setup(int button);

/* Records the window's size in pixels, which pointer positions are mapped with; call it from the
 * reshape callback for every height that is not 0. No GL call. */
void gltb_resize(int width, int height);

/* Folds the frame's turn into the rotation (the increment in degrees; in follow mode the steps
 * since the last frame and the spin's degrees per second times the milliseconds since it) and
 * multiplies the rotation onto the current GL matrix; call it once per frame. */
void gltb_apply(void);

/* Chooses whether a quick release may leave the model spinning (true, the default); off, the
 * trackball never touches the idle callback again, and stops a spin in progress. */
void gltb_set_spin(bool enabled);

/* Chooses follow mode (true) or the default mode (false, the default); a change stops a spin,
 * keeps a step not yet drawn, and times the hand from the change. */
void gltb_set_follow(bool on);

/* Takes a GLUT button event at pixel (x, y): a press of the trackball's button starts a drag
 * (and in follow mode stops a spin), its release ends it, spinning if it came less than 10
 * milliseconds (in follow mode, 50) after the last motion. Posts no redisplay. */
void gltb_on_mouse(int button, int state, int x, int y);

/* Takes a GLUT motion event at pixel (x, y): during a drag, a step of 90 degrees per unit of
 * chord on the virtual sphere becomes the increment (in follow mode, is added to the turn not
 * yet drawn), and a redisplay is posted. */
void gltb_on_motion(int x, int y);

/* Takes a GLUT window status: a spin asks for frames only while some of the window can be seen.
 * Register it with glutWindowStatusFunc. */
void gltb_on_window_status(int status);

#ifdef __cplusplus
}
#endif

#endif
