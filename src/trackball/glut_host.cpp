// The GLUT library's host: the current GLUT window selects the trackball, GLUT's clock times the
// default mode, a drag step posts a redisplay, and a spin asks for its frames through GLUT's
// idle callback.
#include "trackball_host.h"
#include "trackball_state.h"

#include <GL/glut.h>

#include <algorithm>

bool gltb_host_key(const intptr_t *, intptr_t *key) {
    *key = glutGetWindow();
    return *key != 0;
}

bool gltb_host_default_key(intptr_t *) {
    return false;
}

int gltb_host_ms(void) {
    return glutGet(GLUT_ELAPSED_TIME);
}

bool gltb_host_window_size(int *width, int *height) {
    *width = glutGet(GLUT_WINDOW_WIDTH);
    *height = glutGet(GLUT_WINDOW_HEIGHT);
    return true;
}

void gltb_host_step_taken(void) {
    glutPostRedisplay();
}

// The windows whose spins ask for frames; at most one a trackball.
static int gltb_spin_windows[gltb_capacity];
static int gltb_spin_window_count = 0;

static void gltb_spin_idle(void) {
    for (int i = 0; i < gltb_spin_window_count; i++) {
        glutPostWindowRedisplay(gltb_spin_windows[i]);
    }
}

// One idle callback serves every window whose spin asks for frames: it is put in while one does,
// and taken out when none does.
void gltb_host_spin_frames(const intptr_t *keys, int count) {
    gltb_spin_window_count = std::min(count, gltb_capacity);
    for (int i = 0; i < gltb_spin_window_count; i++) {
        gltb_spin_windows[i] = static_cast<int>(keys[i]);
    }
    glutIdleFunc(gltb_spin_window_count > 0 ? gltb_spin_idle : NULL);
}

const bool gltb_host_follows = false;
