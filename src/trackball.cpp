// The trackball's entry points, and the specified mode: each drag step sets an increment (an
// angle about an axis) that every frame folds in again, on GL's matrix stack.

// The trackball's preconditions are checked in every build, Release included.
#undef NDEBUG

#include "trackball_clock.h"
#include "trackball_state.h"

#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

GltbBall gltb_ball;
GltbIncrement gltb_increment;
GltbFollow gltb_following;

// The preconditions name the driving button as gltb_button, as a failed one reports it.
static const int &gltb_button = gltb_ball.button;

void gltb_reset(void) {
    gltb_ball = {};
    gltb_increment = {};
    gltb_following = {};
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
    gltb_ball.button = button;
    gltb_increment.angle = 0;
    gltb_increment.undrawn = false;
    gltb_following = {}; // a release with no press since spins nothing

    // GL hands out the identity in its own matrix layout. Without a current context GL ignores
    // every call, and the rotation would stay all zero: a model that is never drawn.
    std::memset(gltb_ball.matrix, 0, sizeof gltb_ball.matrix);
    glPushMatrix();
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, gltb_ball.matrix);
    glPopMatrix();
    assert(gltb_is_identity(gltb_ball.matrix) &&
           "gltb_setup needs a current GL context with the model-view matrix selected: call it "
           "after glutCreateWindow");
}

void gltb_resize(int width, int height) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_ball.width = width;
    gltb_ball.height = height;
}

static void gltb_spin_idle(void) {
    glutPostRedisplay();
}

// Frames are asked for only while the spin is on and the window can be seen: GLUT draws nothing
// for a hidden or covered window, and would call the idle callback in a tight loop.
static void gltb_request_spin_frames(void) {
    glutIdleFunc(gltb_ball.spinning && gltb_ball.visible ? gltb_spin_idle : NULL);
}

// Ends a spin in progress and takes out its idle callback.
static void gltb_stop_spin(void) {
    if (gltb_ball.spinning) {
        gltb_ball.spinning = false;
        gltb_request_spin_frames();
    }
}

void gltb_set_spin(bool enabled) {
    gltb_ball.spin = enabled;
    // Switched off, the trackball hands the idle callback back: a spin in progress ends here,
    // with its own idle callback taken out, and none is put in again until it is switched on.
    // An open drag keeps its last step until its release.
    // While the window is hidden the program may hold the idle callback, so it is left alone.
    if (!enabled && gltb_ball.spinning) {
        gltb_ball.spinning = false;
        if (!gltb_ball.dragging) {
            gltb_increment.angle = 0;
        }
        if (gltb_ball.visible) {
            glutIdleFunc(NULL);
        }
    }
}

// GL multiplies in single precision, so every fold leaves the rotation a little off orthonormal,
// and over a long spin the cube would grow or shrink and its lighting with it. Gram-Schmidt on
// the columns of the 3 x 3 part, in double, puts it back onto a rotation. It is not exactly
// idempotent, so it runs only when a fold moved the matrix: at rest the matrix stays bit-stable.
void gltb_orthonormalise(float m[16]) {
    double x[3] = {m[0], m[1], m[2]};
    double y[3] = {m[4], m[5], m[6]};

    const double x_length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double &c : x) {
        c /= x_length;
    }
    const double x_dot_y = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (int i = 0; i < 3; i++) {
        y[i] -= x_dot_y * x[i];
    }
    const double y_length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (double &c : y) {
        c /= y_length;
    }
    // The third column follows from the first two, which keeps the determinant at +1.
    const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                         x[0] * y[1] - x[1] * y[0]};

    for (int i = 0; i < 3; i++) {
        m[i] = static_cast<float>(x[i]);
        m[4 + i] = static_cast<float>(y[i]);
        m[8 + i] = static_cast<float>(z[i]);
    }
}

// The increment as a turn that GL folds in the same on every implementation: a finite angle in
// degrees about a unit axis; false, with angle 0, when the increment has no such axis.
// Drags along the rim leave axes as short as 1e-10, which some GLs take for no rotation at all;
// a unit axis turns by the full angle everywhere. Only a finite angle about a finite, non-zero
// axis counts, so the rotation never takes in an infinity or a NaN.
static bool gltb_increment_turn(float *angle, Float3 *axis) {
    const Float3 a = gltb_increment.axis;
    *angle = 0;
    *axis = {0, 0, 0};
    const double length =
        std::sqrt(static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y +
                  static_cast<double>(a.z) * a.z);
    if (!std::isfinite(gltb_increment.angle) || !std::isfinite(length) || length == 0) {
        return false;
    }
    *angle = gltb_increment.angle;
    *axis = {static_cast<float>(a.x / length), static_cast<float>(a.y / length),
             static_cast<float>(a.z / length)};
    return true;
}

// Whether the increment turns the model at all.
static bool gltb_increment_turns(void) {
    float angle;
    Float3 axis;
    return gltb_increment_turn(&angle, &axis) && angle != 0;
}

void gltb_apply(void) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (gltb_ball.follow) {
        gltb_follow_apply();
        return;
    }

    float angle;
    Float3 axis;
    gltb_increment_turn(&angle, &axis);
    gltb_increment.undrawn = false;

    // The increment goes on the left, so its axis is in eye orientation whatever the rotation
    // so far.
    float before[16];
    std::memcpy(before, gltb_ball.matrix, sizeof before);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    glMultMatrixf(gltb_ball.matrix);
    glGetFloatv(GL_MODELVIEW_MATRIX, gltb_ball.matrix);
    glPopMatrix();
    if (std::memcmp(before, gltb_ball.matrix, sizeof before) != 0) {
        gltb_orthonormalise(gltb_ball.matrix);
    }
    glMultMatrixf(gltb_ball.matrix);
}

// Writes into v the point of the virtual sphere under pixel (x, y) of a width x height window.
static void gltb_map_to_sphere(int x, int y, int width, int height, Float3 *v) {
    v->x = static_cast<float>((2.0 * x - width) / width);
    v->y = static_cast<float>((static_cast<double>(height) - 2.0 * y) / height);

    // Outside the inscribed ellipse every point lies on its rim.
    const double d = std::sqrt(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y);
    const float t = d < 1.0 ? static_cast<float>(d) : 1.0f;

    // The factor is a shade below pi/2, so that a rim point keeps a non-zero height.
    v->z = static_cast<float>(std::cos(1.570796325 * t));

    const float a = static_cast<float>(1.0 / std::sqrt(static_cast<double>(v->x) * v->x +
                                                       static_cast<double>(v->y) * v->y +
                                                       static_cast<double>(v->z) * v->z));
    v->x = static_cast<float>(static_cast<double>(v->x) * a);
    v->y = static_cast<float>(static_cast<double>(v->y) * a);
    v->z = static_cast<float>(static_cast<double>(v->z) * a);
}

// A window with no width or no height has no sphere to map onto; drags there only keep their
// dragging flag and their time.
static bool gltb_has_area(void) {
    return gltb_ball.width != 0 && gltb_ball.height != 0;
}

void gltb_begin_drag(int x, int y, int time) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (gltb_ball.follow) {
        gltb_stop_spin(); // the hand holds the ball
        gltb_follow_begin(gltb_clock_ms());
    }
    gltb_ball.dragging = true;
    gltb_increment.last_time = time;
    gltb_ball.point_set = gltb_has_area();
    if (gltb_ball.point_set) {
        gltb_map_to_sphere(x, y, gltb_ball.width, gltb_ball.height, &gltb_ball.last_point);
    }
}

// A release this soon after the last motion spins in follow mode: it spans a frame of a display
// as slow as 25 Hz on top of a hand's 10 ms, so a frame between them does not decide.
static constexpr double gltb_follow_quick_ms = 50;

void gltb_end_drag(int time) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_ball.dragging = false;
    if (gltb_ball.follow) {
        const double now = gltb_clock_ms();
        const bool quick = now - gltb_follow_last_motion_ms() < gltb_follow_quick_ms;
        if (quick && gltb_ball.spin && gltb_follow_release(now)) {
            gltb_ball.spinning = true;
            gltb_request_spin_frames();
        } else if (gltb_ball.spin) {
            gltb_ball.spinning = false;
            gltb_request_spin_frames();
        }
        return;
    }

    // Unsigned, so that a release just after the 32-bit millisecond clock wraps is still quick.
    const uint32_t since_last =
        static_cast<uint32_t>(time) - static_cast<uint32_t>(gltb_increment.last_time);
    // A quick click with no turn to spin by would only ask for frames that show nothing.
    if (since_last < 10 && gltb_ball.spin && gltb_increment_turns()) {
        gltb_ball.spinning = true; // the last increment goes on being folded in every frame
        gltb_request_spin_frames();
    } else {
        gltb_increment.angle = 0;
        if (gltb_ball.spin) {
            gltb_ball.spinning = false;
            gltb_request_spin_frames();
        }
    }
}

void gltb_on_mouse(int button, int state, int x, int y) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (button != gltb_ball.button) {
        return;
    }
    if (state == GLUT_DOWN) {
        gltb_begin_drag(x, y, glutGet(GLUT_ELAPSED_TIME));
    } else if (state == GLUT_UP) {
        gltb_end_drag(glutGet(GLUT_ELAPSED_TIME));
    }
}

void gltb_step(Float3 p, Float3 q, float *angle, Float3 *axis) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float dz = q.z - p.z;
    // The chord, not the arc: a drag folded in many small steps turns the model further than the
    // same drag in one step, about 141 against 127 degrees from the centre to the rim.
    *angle = static_cast<float>(90.0 * std::sqrt(static_cast<double>(dx) * dx +
                                                 static_cast<double>(dy) * dy +
                                                 static_cast<double>(dz) * dz));

    // Only the screen-plane part of p x q: circling the centre never rolls the model about the
    // line of sight.
    axis->x = static_cast<float>(static_cast<double>(p.y) * q.z - static_cast<double>(p.z) * q.y);
    axis->y = static_cast<float>(static_cast<double>(p.z) * q.x - static_cast<double>(p.x) * q.z);
    axis->z = 0;
}

void gltb_on_motion(int x, int y) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (!gltb_ball.dragging || !gltb_has_area()) {
        return;
    }

    Float3 q;
    gltb_map_to_sphere(x, y, gltb_ball.width, gltb_ball.height, &q);
    // A press while the window had no area left this drag no point to step from, so its first
    // step only finds one.
    if (gltb_ball.follow) {
        gltb_follow_step(gltb_ball.point_set ? gltb_ball.last_point : q, q, gltb_clock_ms());
    } else if (gltb_ball.point_set) {
        gltb_step(gltb_ball.last_point, q, &gltb_increment.angle, &gltb_increment.axis);
        gltb_increment.undrawn = true;
    }
    gltb_ball.point_set = true;
    gltb_increment.last_time = glutGet(GLUT_ELAPSED_TIME);
    gltb_ball.last_point = q;
    glutPostRedisplay();
}

void gltb_on_window_status(int status) {
    assert(gltb_button != -1 && "call gltb_setup first");
    const bool was_visible = gltb_ball.visible;
    gltb_ball.visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
    // A spin in follow mode goes on from where it was when the window was hidden, with no jump
    // for the time it could not be seen.
    if (gltb_ball.spinning && gltb_ball.follow && gltb_ball.visible && !was_visible) {
        gltb_following.frame_ms = gltb_clock_ms();
    }
    if (gltb_ball.spinning) {
        gltb_request_spin_frames();
    }
}

void gltb_set_follow(bool on) {
    if (on == gltb_ball.follow) {
        return;
    }
    // Each mode spins by its own measure, so a spin does not carry over.
    gltb_stop_spin();
    // A turn not yet drawn is kept in the rotation: the specified mode's step since the last
    // frame, or follow mode's turn since it.
    float angle;
    Float3 axis;
    if (gltb_ball.follow && gltb_quaternion_turns(gltb_following.undrawn)) {
        gltb_fold(gltb_following.undrawn);
    } else if (!gltb_ball.follow && gltb_increment.undrawn && gltb_increment_turn(&angle, &axis)) {
        gltb_fold(gltb_quaternion(angle, axis.x, axis.y, axis.z));
    }
    gltb_increment.angle = 0;
    gltb_increment.undrawn = false;
    gltb_following = {};
    gltb_ball.follow = on;
    // The hand is timed from here: a drag in progress from the change, and a release with no
    // press since has nothing to spin by.
    if (on) {
        gltb_follow_begin(gltb_clock_ms());
    }
}
