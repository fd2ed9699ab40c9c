// Decodes bytes into any sequence of window sizes, window states, pointer and key events, frames,
// clock steps and changes of mode on the real modules, with the stand-in GLUT clock, and checks
// after every frame that the rotation is still a rotation and that frames keep coming exactly while
// the trackball spins in a window that can be seen. The trackball's source is compiled in, so that
// the model beside it can tell whether a release has a turn to spin by.
#include "../../src/trackball.cpp"
#include "app.h"

#include "glut_stand_in.h"
#include "modules_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes still to decode; reads past the end give zeros.
struct Input {
    const uint8_t *data;
    size_t size;

    uint8_t byte() {
        if (size == 0) {
            return 0;
        }
        size--;
        return *data++;
    }

    int32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; i++) {
            w = w << 8 | byte();
        }
        int32_t v;
        std::memcpy(&v, &w, sizeof v);
        return v;
    }

    // Mostly values that matter (zero, edges, the extremes of int), else any int.
    int number() {
        static const int chosen[] = {0, 1, -1, 150, 299, 300, 600, INT_MAX, INT_MIN, -300};
        const uint8_t pick = byte();
        if (pick < 2 * sizeof chosen / sizeof *chosen) {
            return chosen[pick / 2];
        }
        return pick < 128 ? pick - 64 + 150 : word();
    }
};

// What the state tables say the trackball should be doing, kept beside it.
struct Expected {
    bool dragging = false;
    bool spinning = false;
    bool spin = true;
    bool visible = true;
    bool follow = false;
    int last_time = 0;
    double last_ms = 0; // on the fine clock, for follow mode
    int width = 300, height = 300;
};

Expected expected;

void fail(const char *what) {
    std::fprintf(stderr, "trackball fault: %s\n", what);
    std::abort();
}

void trackball_button(int button, int state) {
    if (button != GLUT_MIDDLE_BUTTON) {
        return;
    }
    const int now = glut_stand_in.elapsed_ms;
    const double now_ms = glut_stand_in.clock_ms;
    if (state == GLUT_DOWN) {
        expected.dragging = true;
        expected.last_time = now;
        expected.last_ms = now_ms;
        if (expected.follow) {
            expected.spinning = false; // the hand holds the ball
        }
    } else if (state == GLUT_UP && expected.follow) {
        expected.dragging = false;
        // Only a hand that turned the model by a finite angle starts a spin.
        double rate, axis[3];
        if (now_ms - expected.last_ms < 50 && expected.spin &&
            gltb_hand_velocity(now_ms, &rate, axis)) {
            expected.spinning = true;
        } else if (expected.spin) {
            expected.spinning = false;
        }
    } else if (state == GLUT_UP) {
        expected.dragging = false;
        const bool quick =
            static_cast<uint32_t>(now) - static_cast<uint32_t>(expected.last_time) < 10;
        // Only an increment that turns the model by a finite angle starts a spin.
        const double axis = std::hypot(gltb_axis.x, gltb_axis.y, gltb_axis.z);
        const bool turns =
            gltb_angle != 0 && std::isfinite(gltb_angle) && std::isfinite(axis) && axis != 0;
        if (quick && expected.spin && turns) {
            expected.spinning = true;
        } else if (expected.spin) {
            expected.spinning = false;
        }
    }
}

void trackball_motion() {
    if (expected.dragging && expected.width != 0 && expected.height != 0) {
        expected.last_time = glut_stand_in.elapsed_ms;
        expected.last_ms = glut_stand_in.clock_ms;
    }
}

void check_frame() {
    const Matrix m = trackball_frame();

    for (float v : m) {
        if (!std::isfinite(v)) {
            fail("the rotation holds a value that is not finite");
        }
    }
    if (orthonormality_error(m) > 1e-5) {
        fail("the rotation is not orthonormal");
    }
    if (std::fabs(determinant(m) - 1) > 1e-5) {
        fail("the rotation's determinant is not +1");
    }
    const bool frames_wanted = expected.spinning && expected.visible;
    if ((glut_stand_in.idle != nullptr) != frames_wanted) {
        fail(frames_wanted ? "spinning in sight without the idle callback"
                           : "the idle callback outlives the spin or runs while out of sight");
    }
}

// Puts the trackball at rest in a 300 x 300 window with the identity rotation.
void start_afresh() {
    glLoadIdentity();
    modules_reset();
    compute_normals();
    reshape(300, 300);
    expected = Expected{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        if (!offscreen_gl_begin(300, 300)) {
            fail("no offscreen Mesa context");
        }
        init_scene();
        return true;
    }();
    (void)ready;
    start_afresh();

    Input in = {data, size};
    while (in.size > 0) {
        switch (in.byte() % 13) {
        case 0: {
            const int width = in.number(), height = in.number();
            gltb_resize(width, height);
            expected.width = width;
            expected.height = height;
            break;
        }
        case 1: {
            const int width = in.number(), height = in.number();
            reshape(width, height);
            if (height != 0) {
                expected.width = width;
                expected.height = height;
            }
            break;
        }
        case 2: {
            // Any button and any state, not only GLUT's.
            const int button = in.number(), state = in.number();
            const int x = in.number(), y = in.number();
            trackball_button(button, state);
            gltb_on_mouse(button, state, x, y);
            break;
        }
        case 3: {
            const int x = in.number(), y = in.number();
            trackball_motion();
            gltb_on_motion(x, y);
            break;
        }
        case 4: {
            int button = in.byte() % 5;
            const int state = in.byte() % 2;
            glut_stand_in.modifiers = in.byte() % 8; // Shift, Ctrl and Alt in any mix
            const int x = in.number(), y = in.number();
            const int routed =
                button == GLUT_LEFT_BUTTON && (glut_stand_in.modifiers & GLUT_ACTIVE_SHIFT)
                    ? GLUT_MIDDLE_BUTTON
                    : button;
            trackball_button(routed, state);
            mouse(button, state, x, y);
            break;
        }
        case 5: {
            const int x = in.number(), y = in.number();
            trackball_motion();
            motion(x, y);
            break;
        }
        case 6: {
            const uint8_t key = in.byte();
            keyboard(key == 27 ? 28 : key, in.number(), in.number());
            break;
        }
        case 7:
            check_frame();
            break;
        case 8: {
            // Small steps mostly, and now and then any jump, wrap-around of the clock included.
            const uint8_t step = in.byte();
            const uint32_t now = static_cast<uint32_t>(glut_stand_in.elapsed_ms) +
                                 (step < 200 ? step % 16 : static_cast<uint32_t>(in.word()));
            std::memcpy(&glut_stand_in.elapsed_ms, &now, sizeof now);
            // The fine clock runs on with it, never back, and with a fraction.
            const double whole = step < 200 ? step % 16 : in.byte();
            glut_stand_in.clock_ms += whole + in.byte() / 256.0;
            break;
        }
        case 9: {
            const bool enabled = in.byte() % 2;
            gltb_set_spin(enabled);
            expected.spin = enabled;
            if (!enabled) {
                expected.spinning = false;
            }
            break;
        }
        case 10:
            if (glut_stand_in.idle != nullptr) {
                glut_stand_in.idle();
            }
            break;
        case 11: {
            // GLUT's four window states, and any other value.
            const uint8_t pick = in.byte();
            const int status = pick < 200 ? pick % 4 : in.number();
            gltb_on_window_status(status);
            expected.visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
            break;
        }
        case 12: {
            const bool on = in.byte() % 2;
            if (on != expected.follow) {
                expected.spinning = false;
                expected.last_ms = glut_stand_in.clock_ms; // a drag is timed from the change
            }
            gltb_set_follow(on);
            expected.follow = on;
            break;
        }
        }
    }
    check_frame();
    return 0;
}
