// Puts the scene and the trackball back to how a new process has them, so that no test depends
// on the tests that ran before it in the same process.
#ifndef ZELM3D_MODULES_RESET_H
#define ZELM3D_MODULES_RESET_H

#include "app.h"
#include "scene.h"
#include "trackball_state.h"
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"

#include <GL/glut.h>

// No normals yet; the trackball set up and at rest in its default mode with the identity
// rotation, no drag open, no idle callback, spinning allowed, its window visible and of no size,
// at time 0. Needs a current GL context.
inline void modules_reset() {
    for (Float3 &n : face_normals) {
        n = {0, 0, 0};
    }
    glut_stand_in_reset();
    gltb_reset();
    gltb_setup(GLUT_MIDDLE_BUTTON);
    // A left release ends the application's Shift+left drag, if a test left one open; reaching
    // the new trackball at rest, it changes nothing there. Only the stand-in counted it.
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    glut_stand_in_reset();
}

#endif
