// Puts the trackball back to how a new process has it, so that no test depends on the tests that
// ran before it in the same process.
#ifndef ZELM3D_TRACKBALL_RESET_H
#define ZELM3D_TRACKBALL_RESET_H

#include "trackball_state.h"
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"

#include <GL/glut.h>

// The trackball set up and at rest in its default mode with the identity rotation, no drag open,
// no idle callback, spinning allowed, its window visible and of no size, at time 0. Needs a
// current GL context.
inline void trackball_reset() {
    glut_stand_in_reset();
    gltb_reset();
    gltb_setup(GLUT_MIDDLE_BUTTON);
    glut_stand_in_reset();
}

#endif
