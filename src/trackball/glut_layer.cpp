// The GLUT library's own calls, on top of the trackball: the set-up and the frame's fold on GL's
// matrix stack, the window status that GLUT reports, and the switch for GLUT's idle callback.

// The trackball's preconditions are checked in every build, Release included.
#undef NDEBUG

#include "trackball_host.h"
#include "trackball_rotation.h"
#include "trackball_state.h"

#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <cassert>
#include <cstdio>
#include <cstring>

// GL 3.2's profile query, which GL headers of older versions lack.
#ifndef GL_CONTEXT_PROFILE_MASK
#define GL_CONTEXT_PROFILE_MASK 0x9126
#define GL_CONTEXT_CORE_PROFILE_BIT 0x00000001
#endif

// Whether the current context is a core profile one, which has no fixed-function matrices,
// though Mesa still answers their queries with the identity. Only a GL of 3.2 or later is asked
// for its profile: an older one would record an error for the program to find.
static bool gltb_core_profile(void) {
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2 ||
        major * 10 + minor < 32) {
        return false;
    }
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

// Whether m is the identity, element for element.
static bool gltb_is_identity(const float m[16]) {
    for (int i = 0; i < 16; i++) {
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

void gltb_setup(int button) {
    assert(!gltb_core_profile() &&
           "gltb_setup needs GL's fixed-function matrices, which a core profile context lacks: "
           "call gltb_setup_without_gl and gltb_apply_to");
    float *matrix = gltb_set_up(button).ball.matrix;
    // GL hands out the identity in its own matrix layout. Without a current context GL ignores
    // every call, and the rotation would stay all zero: a model that is never drawn.
    std::memset(matrix, 0, 16 * sizeof *matrix);
    glPushMatrix();
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    glPopMatrix();
    assert(gltb_is_identity(matrix) &&
           "gltb_setup needs a current GL context with the model-view matrix selected: call it "
           "after glutCreateWindow");
}
// The frame's fold of the current trackball, the default mode's on GL's matrix stack; false where
// its window has none.
static bool gltb_fold_on_gl(void) {
    if (!gltb_begin_frame()) {
        return false;
    }
    GltbTrackball &t = *gltb_current;
    if (t.switches.follow) {
        return true;
    }

    float angle;
    Float3 axis;
    gltb_increment_turn(t.increment, &angle, &axis);
    t.increment.undrawn = false;

    // The increment goes on the left, so its axis is in eye orientation whatever the rotation
    // so far.
    float before[16];
    std::memcpy(before, t.ball.matrix, sizeof before);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    glMultMatrixf(t.ball.matrix);
    glGetFloatv(GL_MODELVIEW_MATRIX, t.ball.matrix);
    glPopMatrix();
    if (std::memcmp(before, t.ball.matrix, sizeof before) != 0) {
        gltb_orthonormalise(t.ball.matrix);
    }
    return true;
}

void gltb_apply(void) {
    if (gltb_fold_on_gl()) {
        glMultMatrixf(gltb_current->ball.matrix);
    }
}

void gltb_apply_in_view(const float pivot[3]) {
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    if (mode != GL_MODELVIEW) {
        glMatrixMode(GL_MODELVIEW);
    }
    if (gltb_fold_on_gl()) {
        float model_view[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, model_view);
        gltb_turn_in_view(model_view, gltb_current->ball.matrix, pivot);
        glLoadMatrixf(model_view);
    }
    if (mode != GL_MODELVIEW) {
        glMatrixMode(static_cast<GLenum>(mode));
    }
}

void gltb_on_window_status(int status) {
    gltb_set_visible(status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED);
}

void gltb_use_idle(bool enabled) {
    gltb_switch_idle(enabled);
}
