/*
 * Zelm 3D's virtual trackball: mouse drags turn the drawn model, and a quick release leaves it
 * spinning. Two libraries share this header:
 *   zelm3d-trackball       for GLUT programs: each GLUT window has a trackball of its own, and
 *                          every call acts on the current window's, as GLUT's own calls do;
 *   zelm3d-trackball-core  for any program with a window (GLFW, SDL, a toolkit's own): it links
 *                          neither GLUT nor GL, gltb_select chooses the trackball, nothing is
 *                          posted, the program draws while gltb_spinning() is true, and follow
 *                          mode is on from the start. gltb_setup, gltb_apply,
 *                          gltb_apply_in_view, gltb_on_window_status and gltb_use_idle are
 *                          GLUT's alone.
 * Pixels are the pointer's, with the origin at the top left, times are milliseconds and angles
 * degrees; matrices are 16 floats in GL's column-major order. man 3 zelm3d-trackball tells the
 * whole contract: the two modes, the idle callback, several windows, shaders, and what is
 * computed in double.
 *
 * Wiring, after glutCreateWindow, in each window that turns a model:
 *
 *     gltb_setup(GLUT_MIDDLE_BUTTON);           or gltb_setup_without_gl, for a program's own
 *                                               matrices (a core profile, shaders)
 *     gltb_set_follow(true);                    for a model that follows the hand (man 3)
 *     gltb_use_idle(false);                     for a program that draws its own frames
 *     reshape(w, h):  gltb_resize(w, h);        then the program's viewport and projection
 *     display():      glPushMatrix(); gltb_apply(); draw the model; glPopMatrix(); swap
 *                     or: gltb_apply_to(model_view); draw with it
 *                     with a camera of the program's own: gltb_apply_in_view(pivot) or
 *                     gltb_apply_to_view(model_view, pivot), where the matrix is complete
 *     mouse(b, s, x, y):  gltb_on_mouse(b, s, x, y); glutPostRedisplay();
 *     motion(x, y):       gltb_on_motion(x, y); glutPostRedisplay();
 *     glutWindowStatusFunc(gltb_on_window_status);   or hand the status on from the program's own
 *
 * Without GLUT, after the window is made:
 *
 *     gltb_select(key);                         where the program has several windows
 *     gltb_setup_without_gl(button);            the button in the toolkit's numbers
 *     on a resize:  gltb_resize(w, h);          in the pointer's coordinates, not the framebuffer's
 *     each frame:   gltb_apply_to(model_view);  draw; keep drawing while gltb_any_spinning()
 *     on a button:  gltb_on_button(button, pressed, x, y);
 *     on a motion:  gltb_on_motion(x, y);
 *
 * Where the toolkit stamps its events with the time the hand made them (SDL's timestamp, a
 * browser's timeStamp), pass them on with gltb_on_button_at and gltb_on_motion_at instead: the
 * release rules and follow mode's spin then read the hand's own times, whatever the frame rate.
 *
 * Of GLUT's callbacks the trackball touches only the idle callback, and only while the spin and
 * idle switches are on; GLUT runs it only inside glutMainLoop, so a loop of the program's own
 * around glutMainLoopEvent posts a redisplay while gltb_any_spinning(). Before any gltb_setup or
 * gltb_setup_without_gl, every call but the switches (gltb_select, gltb_set_spin, gltb_set_follow,
 * gltb_use_idle) and gltb_any_spinning aborts with "call gltb_setup first"; after one, a call from
 * a window without a trackball of its own does nothing.
 */
#ifndef ZELM3D_TRACKBALL_H
#define ZELM3D_TRACKBALL_H

#ifndef __cplusplus
#include <stdbool.h>
#endif
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* gltb_on_mouse's button states, GLUT's codes: GLUT_DOWN and GLUT_UP. */
#define GLTB_DOWN 0
#define GLTB_UP 1

/* Makes trackball `key` the current one for the calls that follow: a window's index, or its
 * pointer cast to intptr_t. Key 0 is a key as any other, current until the first selection;
 * switches thrown before any selection and before key 0's set-up are every set-up's, and take no
 * slot. Each key has its own set-up and switches. With GLUT it does nothing: the current window
 * selects. */
void gltb_select(intptr_t key);

/* Gives the current window a trackball driven by GLUT button `button`, with the identity
 * rotation, ending a spin as a slow release would; needs a current GL context with the
 * model-view matrix selected, and aborts without one or in a core profile context. At most 16
 * windows at once. */
void gltb_setup(int button);

/* The same set-up with no GL call at all, for a program that keeps its own matrices, and the
 * only set-up without GLUT, where `button` is in the toolkit's own numbers. At most 16 keys. */
void gltb_setup_without_gl(int button);

/* Frees the current window's (or key's) trackball and its switches, so that its slot is free for
 * another window: before glutDestroyWindow, and from glutCloseFunc's callback. A spinning window
 * that goes away without it costs no frames, but keeps its slot. */
void gltb_teardown(void);

/* Records the window's size in the pointer's coordinates (pixels in GLUT; GLFW's screen
 * coordinates, not its framebuffer's pixels), which pointer positions are mapped with; call it on
 * every resize to a height that is not 0. Until then GLUT's window size is used, and without
 * GLUT a drag turns nothing. */
void gltb_resize(int width, int height);

/* Sets the trackball's area within its window, in the pointer's coordinates with the origin at
 * the window's top left, for a trackball in one viewport of a window: positions are mapped
 * relative to it, a press outside it is not the trackball's (nor its release), and it replaces
 * the size gltb_resize gives, which is the whole window's area. */
void gltb_set_viewport(int x, int y, int width, int height);

/* Folds the frame's turn into the rotation (the increment in degrees; in follow mode the steps
 * since the last frame and the spin's degrees per second times the milliseconds since it) and
 * multiplies the rotation onto the current GL matrix; call it once per frame. */
void gltb_apply(void);

/* gltb_apply's fold, then matrix = matrix x rotation, with no GL call; once per frame in its
 * place, for a program's own matrices. */
void gltb_apply_to(float matrix[16]);

/* gltb_apply_to's fold, then model_view = T(e) x rotation x T(-e) x model_view, where e is the
 * point `pivot` of the model's own coordinates (its origin where null) carried into eye
 * coordinates by model_view, an affine model-view matrix: the model turns about the pivot in the
 * eye's axes, however the program's camera is turned. With no rotation in model_view and the
 * origin as pivot, the same as gltb_apply_to. Once per frame in its place, with no GL call. */
void gltb_apply_to_view(float model_view[16], const float pivot[3]);

/* gltb_apply's fold, then the same turn as gltb_apply_to_view's on GL's model-view matrix, for a
 * camera of the program's own set on GL's matrix stack: GLUT's alone. */
void gltb_apply_in_view(const float pivot[3]);

/* Writes the accumulated rotation, with no fold and no GL call: for several models in a frame
 * after one gltb_apply_to, or for keeping a view. */
void gltb_get_rotation(float rotation[16]);

/* Sets the rotation, orthonormalised, stops a spin and drops a turn not yet drawn; a drag in
 * progress goes on from it. False, changing nothing, for what is not a rotation to within 1e-3
 * (a non-finite element, a reflection, a translation, a projective row). */
bool gltb_set_rotation(const float rotation[16]);

/* Chooses whether a quick release may leave the model spinning (true, the default); off, the
 * trackball never touches the idle callback again, and stops a spin in progress. */
void gltb_set_spin(bool enabled);

/* Chooses follow mode (true) or the default mode (false): the GLUT library starts in the default
 * mode, the core library in follow mode, which a loop that draws on a timer or continuously
 * needs, since the default mode folds its last step into every frame; a change stops a
 * spin, keeps a step not yet drawn, and times the hand from the change. */
void gltb_set_follow(bool on);

/* Chooses whether the current window's spin asks for its frames through GLUT's idle callback
 * (true, the default); with false it never does, and the spin shows in the frames the program
 * draws itself while gltb_spinning() is true. GLUT has one idle callback: the trackball leaves it
 * alone only where every window with a trackball says false. */
void gltb_use_idle(bool enabled);

/* Whether the current window's model spins, so that a program drawing its own frames knows to
 * keep drawing. */
bool gltb_spinning(void);

/* Whether any trackball's model spins: a loop drawing several windows keeps drawing while it is
 * true, and may wait for events while it is false. */
bool gltb_any_spinning(void);

/* Takes a button event at pixel (x, y), with GLUT's states GLTB_DOWN and GLTB_UP: a press of the
 * trackball's button starts a drag (and in follow mode stops a spin), its release ends it,
 * spinning if it came less than 10 milliseconds (in follow mode, 50) after the last motion.
 * Posts no redisplay. */
void gltb_on_mouse(int button, int state, int x, int y);

/* gltb_on_mouse for toolkits whose press is 1 and release 0, as GLFW's and SDL's are: `pressed`
 * true for a press. Their button numbers differ too: GLUT's middle is 1, SDL's left is 1. */
void gltb_on_button(int button, bool pressed, int x, int y);

/* Takes a motion event at pixel (x, y): during a drag, a step of 90 degrees per unit of chord on
 * the virtual sphere becomes the increment (in follow mode, is added to the turn not yet drawn),
 * and with GLUT a redisplay is posted. */
void gltb_on_motion(int x, int y);

/* gltb_on_button at (x, y), fractional, in the same pointer coordinates, made by the hand at
 * `time_ms`: milliseconds on any clock the program likes (SDL's event timestamp, a browser's
 * timeStamp), of which only the differences between one trackball's events count. The release
 * rules and follow mode's velocity read these times instead of when the events came. */
void gltb_on_button_at(int button, bool pressed, double x, double y, double time_ms);

/* gltb_on_motion at (x, y), fractional, made by the hand at `time_ms` on the program's clock. */
void gltb_on_motion_at(double x, double y, double time_ms);

/* Takes a GLUT window status: a spin asks for frames only while some of the window can be seen.
 * Register it with glutWindowStatusFunc, or call it from the program's own status callback. */
void gltb_on_window_status(int status);

#ifdef __cplusplus
}
#endif

#endif
