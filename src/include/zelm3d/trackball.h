/*
 * Zelm 3D's virtual trackball for GLUT programs: turns mouse drags into an accumulated rotation
 * of the drawn model, and keeps the model spinning after a quick release.
 *
 * There is one trackball per program; its state lives inside the library. Window coordinates
 * are GLUT pixels with the origin at the top-left corner, times are GLUT elapsed milliseconds
 * (glutGet(GLUT_ELAPSED_TIME)) and angles are degrees. Every function but gltb_setup and
 * gltb_set_spin asserts that gltb_setup has run, in every build; a failed assertion aborts.
 * Functions that touch GL need a current context with the model-view matrix stack selected.
 *
 * Wiring, after glutCreateWindow:
 *
 *     gltb_setup(GLUT_MIDDLE_BUTTON);           once, before glutMainLoop
 *     reshape(w, h):  gltb_resize(w, h);        then the program's viewport and projection
 *     display():      glPushMatrix(); gltb_apply(); draw the model; glPopMatrix(); swap
 *     mouse(b, s, x, y):  gltb_on_mouse(b, s, x, y); glutPostRedisplay();
 *     motion(x, y):       gltb_on_motion(x, y); glutPostRedisplay();
 *     glutWindowStatusFunc(gltb_on_window_status);
 *
 * The trackball installs one GLUT callback itself: the idle callback, with glutIdleFunc, while
 * the model spins in a window that can be seen, and glutIdleFunc(NULL) when it stops or hides.
 * A program with an idle callback of its own calls gltb_set_spin(false): the trackball then
 * never touches the idle callback, and a release always stops the model.
 *
 * Each drag step replaces the increment rather than adding to it, and each gltb_apply folds in
 * the increment once: when several motions come before one frame, only the last step turns the
 * model. Call gltb_apply exactly once per frame, and let a frame follow each motion where the
 * display allows; on a display that paces frames (60 Hz) with a fast mouse, a drag turns the
 * model less than the same drag with a frame per motion. A release is timed when GLUT delivers
 * it, so a frame that blocks on the display's refresh can make a quick release count as slow.
 */
#ifndef ZELM3D_TRACKBALL_H
#define ZELM3D_TRACKBALL_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Makes `button` (a GLUT button number, such as GLUT_MIDDLE_BUTTON) drive the trackball, and
 * resets the rotation to the identity and the increment to 0 degrees. Needs a current GL
 * context; call it once after glutCreateWindow and before glutMainLoop. Calling it again resets
 * the rotation. */
void gltb_setup(int button);

/* Records the window size in pixels that pointer positions are mapped with; no GL call. Needs
 * gltb_setup. Call it from the reshape callback, for every height that is not 0. */
void gltb_resize(int width, int height);

/* Folds the current increment (degrees) into the rotation and multiplies the rotation onto the
 * current GL matrix. Needs gltb_setup and a current context with the model-view matrix selected.
 * Call it once per frame from the display callback, after pushing the model-view matrix and
 * before drawing the model. */
void gltb_apply(void);

/* Chooses whether a release less than 10 milliseconds after the last movement leaves the model
 * spinning (true, the default). With false the trackball never installs or removes GLUT's idle
 * callback, so a program can keep one of its own. Allowed at any time, before gltb_setup too;
 * call it at set-up, in main. */
void gltb_set_spin(bool enabled);

/* Takes a GLUT mouse-button event: `button` and `state` (GLUT_DOWN, GLUT_UP) at pixel (x, y).
 * A press of the trackball's button starts a drag; its release ends it, spinning if it came
 * less than 10 milliseconds after the last movement. Needs gltb_setup. Call it from the mouse
 * callback, then post a redisplay; it posts none itself. */
void gltb_on_mouse(int button, int state, int x, int y);

/* Takes a GLUT motion event: the pointer is at pixel (x, y) with a button held. During a drag
 * it sets the increment from the last to this point, 90 degrees per unit of chord on the
 * virtual sphere, and posts a redisplay. Needs gltb_setup. Call it from the motion callback. */
void gltb_on_motion(int x, int y);

/* Takes a GLUT window status (GLUT_HIDDEN, GLUT_FULLY_RETAINED, GLUT_PARTIALLY_RETAINED or
 * GLUT_FULLY_COVERED): frames of a spin are asked for only while some of the window can be
 * seen. Needs gltb_setup. Register it with glutWindowStatusFunc after gltb_setup. */
void gltb_on_window_status(int status);

#ifdef __cplusplus
}
#endif

#endif
