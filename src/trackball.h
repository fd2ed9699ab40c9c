// Virtual trackball: turns mouse drags into an accumulated rotation of the drawn model, and keeps
// the model spinning after a quick release.
//
// Window coordinates are GLUT pixels with the origin at the top-left corner, times are GLUT
// elapsed milliseconds and angles are degrees. Every operation but gltb_setup and gltb_set_spin
// asserts that gltb_setup has run; those that touch GL need a current context with the
// model-view matrix stack selected. The trackball owns GLUT's idle callback while it spins.
#ifndef ZELM3D_TRACKBALL_H
#define ZELM3D_TRACKBALL_H

// Three single-precision floats: a cube corner, a face normal, a sphere point or an axis.
struct Float3 {
    float x, y, z;
};

// Makes `button` (a GLUT button number) drive the trackball, resets the rotation to the identity
// and the increment to 0 degrees.
void gltb_setup(int button);

// Records the window size in pixels that pointer positions are mapped with.
void gltb_resize(int width, int height);

// Folds the current increment into the rotation and multiplies the rotation onto the current
// GL matrix; called once per frame.
void gltb_apply(void);

// Chooses whether a release less than 10 milliseconds after the last movement leaves the model
// spinning.
void gltb_set_spin(bool enabled);

// GLUT mouse-button event: a GLUT button and state at pixel (x, y).
void gltb_on_mouse(int button, int state, int x, int y);

// GLUT motion event: the pointer is at pixel (x, y) with a button held.
void gltb_on_motion(int x, int y);

// GLUT window status (GLUT_HIDDEN, GLUT_FULLY_COVERED or a retained one): frames of a spin are
// asked for only while some of the window can be seen.
void gltb_on_window_status(int status);

#endif
