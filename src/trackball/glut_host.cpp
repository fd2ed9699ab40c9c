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

// The windows whose spins ask for frames, at most one a trackball: whether a frame was asked of
// the window that it has not drawn yet, and whether it has gone quiet.
struct GltbSpinWindow {
    int id;
    bool asked;
    bool quiet;
};
static GltbSpinWindow gltb_spin_windows[gltb_capacity];
static int gltb_spin_window_count = 0;

// Asks for a frame of each window whose spin asks for frames and that drew the last one asked
// of it. GLUT draws the frames it was asked for before it is idle again, so a window that did not
// is gone or out of sight: GLUT quietly drops a redisplay posted for a window that is gone, and
// would run this in a tight loop for it. Such a window goes quiet, asked for nothing until it
// draws again; with every window quiet the idle callback is taken out.
static void gltb_spin_idle(void) {
    bool any = false;
    for (int i = 0; i < gltb_spin_window_count; i++) {
        GltbSpinWindow &w = gltb_spin_windows[i];
        if (w.quiet || w.asked) {
            w.quiet = true;
            continue;
        }
        w.asked = true;
        any = true;
        glutPostWindowRedisplay(w.id);
    }
    if (!any) {
        glutIdleFunc(NULL);
    }
}

// The list changes from a callback of the current window, or from the program while it is
// current: a window new to the list exists, and its first frame is asked for at once, where a
// later window's callback may yet destroy it before the idle callback runs.
void gltb_host_spin_frames(const intptr_t *keys, int count) {
    GltbSpinWindow before[gltb_capacity];
    const int before_count = gltb_spin_window_count;
    std::copy(gltb_spin_windows, gltb_spin_windows + before_count, before);
    gltb_spin_window_count = std::min(count, gltb_capacity);
    for (int i = 0; i < gltb_spin_window_count; i++) {
        const int id = static_cast<int>(keys[i]);
        const GltbSpinWindow *old = std::find_if(
            before, before + before_count, [id](const GltbSpinWindow &w) { return w.id == id; });
        if (old != before + before_count) {
            gltb_spin_windows[i] = *old;
        } else {
            gltb_spin_windows[i] = {id, true, false};
            glutPostWindowRedisplay(id);
        }
    }
    glutIdleFunc(gltb_spin_window_count > 0 ? gltb_spin_idle : NULL);
}

void gltb_host_frame_drawn(intptr_t key) {
    for (int i = 0; i < gltb_spin_window_count; i++) {
        GltbSpinWindow &w = gltb_spin_windows[i];
        if (w.id == key) {
            w.asked = false;
            if (w.quiet) {
                w.quiet = false;
                glutIdleFunc(gltb_spin_idle); // a window that draws again spins on
            }
        }
    }
}

const bool gltb_host_follows = false;
