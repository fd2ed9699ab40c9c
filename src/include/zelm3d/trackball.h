/*
 * Zelm 3D's virtual trackball for GLUT programs: turns mouse drags into an accumulated rotation
 * of the drawn model, and keeps the model spinning after a quick release.
 *
 * There is one trackball per program, driving one window; its state lives inside the library.
 * Window coordinates are GLUT pixels with the origin at the top-left corner, times are GLUT
 * elapsed milliseconds (glutGet(GLUT_ELAPSED_TIME)) and angles are degrees. A non-square window
 * maps onto the ellipse inscribed in it: the sphere is stretched to the window, not cut to a
 * circle. Every function but gltb_setup, gltb_set_spin and gltb_set_follow asserts that
 * gltb_setup has run, in every build; the failed assertion says "call gltb_setup first" and
 * aborts. Only gltb_setup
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
 * Two modes, chosen with gltb_set_follow, differ in how drag steps and frames meet.
 *
 * The default mode: each drag step replaces the increment rather than adding to it, and each
 * gltb_apply folds in the increment once, until a slow release sets it to 0: when several
 * motions come before one frame, only the last step turns the model, and every frame drawn
 * while the increment stands turns the model by it again. A program that draws frames of its
 * own (from its own idle callback, say) therefore turns the model by the last step in each of
 * them, also while the button is held still. A spin turns by the last step once per frame, so
 * it runs as fast as the frames come. Call gltb_apply exactly once per frame, and let a frame
 * follow each motion where the display allows; on a display that paces frames (60 Hz) with a
 * fast mouse, a drag turns the model less than the same drag with a frame per motion. A release
 * is quick when GLUT delivers it less than 10 milliseconds after the last movement, so a frame
 * that blocks on the display's refresh can make a quick release count as slow.
 *
 * Follow mode, for a new program: the model follows the hand whatever the frame rate.
 *   - Each drag step is composed onto the turn not yet drawn, and the next gltb_apply folds it
 *     in once: the same motions turn the model the same however many of them come before a
 *     frame, and a frame with no new motion, such as an exposure, turns nothing.
 *   - A quick release leaves the model spinning at the hand's velocity in degrees per second,
 *     over its last 50 milliseconds or more, about the hand's axis; each frame turns it by that
 *     rate times the time since the frame before, on a monotonic clock finer than GLUT's. GLUT
 *     tells no event times, so motions are timed when GLUT delivers them, and a display that
 *     paces frames delivers them in batches, once a frame: a steady drag is timed right at any
 *     frame rate, but a flick shorter than 50 ms is timed from its press and as no less than
 *     10 ms, so its spin rate may differ by up to a frame's time between displays.
 *   - The quick-release rule: a release is quick when it comes less than 50 milliseconds after
 *     the last motion (or the press). That spans a frame of a display down to 25 Hz on top of a
 *     hand's 10 milliseconds, so whether a frame fell between the last motion and the release
 *     does not decide; a hand held still for 50 milliseconds never spins.
 *   - A press stops a spin at once: the hand holds the ball. A spin paused while the window
 *     cannot be seen goes on where it was when it is shown again, with no jump.
 *   - The rotation is composed on the CPU, in double, and handed to GL with one glMultMatrixf:
 *     nothing is read back, so a threaded GL driver never waits on the program.
 *   - The event loop decides nothing: motions may come many to a frame or one, frames of the
 *     program's own turn the model only by the spin's time, and a display that waits for its
 *     refresh in the swap slows neither the drag nor the spin.
 * In both modes call gltb_apply exactly once per frame; the spin switch, the window-status
 * pause, the callbacks touched and the preconditions are the same.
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

/* Folds the current increment (degrees) into the rotation, or in follow mode the turn since the
 * last frame and the spin's rate (degrees per second) times the time since it, and multiplies
 * the rotation onto the current GL matrix. Needs gltb_setup and a current context with the
 * model-view matrix selected. Call it once per frame from the display callback, after pushing the
 * model-view matrix and before drawing the model. */
void gltb_apply(void);

/* Chooses whether a quick release (in the default mode, less than 10 milliseconds after the last
 * movement; in follow mode, less than 50) leaves the model spinning (true, the default). With false
 * the trackball never installs or removes GLUT's idle callback, so a program can keep one of its
 * own. Allowed at any time, before gltb_setup too: switched off during a spin, it stops the spin
 * and takes out the trackball's idle callback, the last time it touches the idle callback until it
 * is switched on again; switched off during a drag, the drag keeps its last step and its release
 * stops the model. Switched on, the next quick release spins again. */
void gltb_set_spin(bool enabled);

/* Chooses follow mode (true) or the default mode (false, the default); see above. Allowed at
 * any time, before gltb_setup too. A change stops a spin in progress, keeps in the rotation a
 * turn not yet drawn, and times the hand from the change, a drag in progress included. */
void gltb_set_follow(bool on);

/* Takes a GLUT mouse-button event: `button` and `state` (GLUT_DOWN, GLUT_UP) at pixel (x, y).
 * A press of the trackball's button starts a drag, and in follow mode stops a spin; its release
 * ends it, spinning if it is quick (less than 10 milliseconds after the last movement or the
 * press; in follow mode, less than 50) and there is a turn to spin by; a quick click with no
 * turn ends as a slow release. Needs gltb_setup. Call it from the
 * mouse callback, then post a redisplay; it posts none itself. */
void gltb_on_mouse(int button, int state, int x, int y);

/* Takes a GLUT motion event: the pointer is at pixel (x, y) with a button held. During a drag
 * it takes the step from the last to this point, 90 degrees per unit of chord on the virtual
 * sphere, as the increment (or, in follow mode, onto the turn not yet drawn), and posts a
 * redisplay. Needs gltb_setup. Call it from the motion callback. */
void gltb_on_motion(int x, int y);

/* Takes a GLUT window status (GLUT_HIDDEN, GLUT_FULLY_RETAINED, GLUT_PARTIALLY_RETAINED or
 * GLUT_FULLY_COVERED): frames of a spin are asked for only while some of the window can be
 * seen. Needs gltb_setup. Register it with glutWindowStatusFunc after gltb_setup. */
void gltb_on_window_status(int status);

#ifdef __cplusplus
}
#endif

#endif
