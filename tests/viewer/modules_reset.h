// Puts the scene, the application and the trackball back to how a new process has them, so that
// no test depends on the tests that ran before it in the same process.
#ifndef ZELM3D_MODULES_RESET_H
#define ZELM3D_MODULES_RESET_H

#include "app.h"
#include "scene.h"
#include "trackball_reset.h"

// No normals yet, no Shift+left drag open, and the trackball as trackball_reset leaves it. Needs
// a current GL context.
inline void modules_reset() {
    for (Float3 &n : face_normals) {
        n = {0, 0, 0};
    }
    trackball_reset();
    // A left release ends the application's Shift+left drag, if a test left one open; reaching
    // the new trackball at rest, it changes nothing there. Only the stand-in counted it.
    mouse(GLUT_LEFT_BUTTON, GLUT_UP, 0, 0);
    glut_stand_in_reset();
}

#endif
