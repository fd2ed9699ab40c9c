/*
 * Zelm 3D's virtual trackball for GLUT programs: turns mouse drags into an accumulated rotation
 * of the drawn model, and keeps the model spinning after a quick release.
 *
 * There is one trackball per program, driving one window; its state lives inside the library.
 * Window coordinates are GLUT pixels with the origin at the top-left corner, times are GLUT
 * elapsed milliseconds (glutGet(GLUT_ELAPSED_TIME)) and angles are degrees. A non-square window
 * maps onto the ellipse inscribed in it: the sphere is stretched to the window, not cut to a
 * circle. Every function but gltb_setup and gltb_set_spin asserts that gltb_setup has run, in
 * every build; the failed assertion says "call gltb_setup first" and aborts. Only gltb_setup
 * and gltb_apply make GL calls; they need a current context with the model-view matrix stack
 * selected, and gltb_setup aborts, saying so, when it finds none.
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
 * The model turns about its own origin, in the eye's orientation: when gltb_apply runs, the
 * model-view matrix must already place the model in front of the eye (the view translation),
 * and the model is drawn right after it.
 *
 * Of GLUT's callbacks the trackball touches only the idle callback. It installs one with
 * glutIdleFunc when a quick release leaves the model spinning in a window that can be seen, and
 * calls glutIdleFunc(NULL) when that spin stops, or the window is hidden or fully covered.
 * Besides, gltb_on_motion posts a redisplay for each drag step, and the idle callback posts
 * one each time GLUT is idle. A program with an idle callback of its own calls
 * gltb_set_spin(false): the trackball then never touches the idle callback, and a release
 * always stops the model.
 *
 * Each drag step replaces the increment rather than adding to it, and each gltb_apply folds in
 * the increment once, until a slow release sets it to 0: when several motions come before one
 * frame, only the last step turns the model, and every frame drawn while the increment stands
 * turns the model by it again. A program that draws frames of its own (from its own idle
 * callback, say) therefore turns the model by the last step in each of them, also while the
 * button is held still. Call gltb_apply exactly once per frame, and let a frame follow each
 * motion where the display allows; on a display that paces frames (60 Hz) with a fast mouse,
 * a drag turns the model less than the same drag with a frame per motion. A release is timed
 * when GLUT delivers it, so a frame that blocks on the display's refresh can make a quick
 * release count as slow.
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
 * context, and aborts without one; call it once after glutCreateWindow and before
 * glutMainLoop. Calling it again resets the rotation; a spin in progress goes on with no turn
 * until the next release. */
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
 * callback, so a program can keep one of its own. Allowed at any time, before gltb_setup too:
 * switched off during a spin, it stops the spin and takes out the trackball's idle callback,
 * the last time it touches the idle callback until it is switched on again;
 * switched off during a drag, the drag keeps its last step and its release stops the model.
 * Switched on, the next quick release spins again. */
void gltb_set_spin(bool enabled);

/* Takes a GLUT mouse-button event: `button` and `state` (GLUT_DOWN, GLUT_UP) at pixel (x, y).
 * A press of the trackball's button starts a drag; its release ends it, spinning if it came
 * less than 10 milliseconds after the last movement (or the press) and there is a turn to spin
 * by; a quick click with no turn ends as a slow release. Needs gltb_setup. Call it from the
 * mouse callback, then post a redisplay; it posts none itself. */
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
