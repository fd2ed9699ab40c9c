// The trackball's entry points, which act on the current GLUT window's trackball as GLUT's own
// calls act on the current window, and the specified mode: each drag step sets an increment (an
// angle about an axis) that every frame folds in again, on GL's matrix stack.

// The trackball's preconditions are checked in every build, Release included.
#undef NDEBUG

#include "trackball_clock.h"
#include "trackball_state.h"

#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

GltbTrackball gltb_trackballs[gltb_capacity];
GltbTrackball *gltb_current = nullptr;

// The switches thrown while no window was current, before glutCreateWindow: every trackball set
// up afterwards starts with them.
static GltbSwitches gltb_first_switches;

// Whether some window has been set up since the start: before that, a call other than a switch
// is a programming error.
static bool gltb_set_up_once = false;

void gltb_reset(void) {
    std::fill(gltb_trackballs, gltb_trackballs + gltb_capacity, GltbTrackball{});
    gltb_current = nullptr;
    gltb_first_switches = {};
    gltb_set_up_once = false;
}

// The slot of GLUT window `window`, or null. Window ids are looked up, not indexed by: GLUT gives
// menus ids too, so a program's windows may be 1, 5, 6 and 7.
static GltbTrackball *gltb_find(int window) {
    for (GltbTrackball &t : gltb_trackballs) {
        if (t.in_use && t.window == window) {
            return &t;
        }
    }
    return nullptr;
}

// Makes the current GLUT window's trackball the current one; false where that window has none
// set up, and the call then does nothing. Aborts before any set-up at all.
static bool gltb_enter(void) {
    assert(gltb_set_up_once && "call gltb_setup first");
    gltb_current = gltb_find(glutGetWindow());
    return gltb_current != nullptr && gltb_current->ball.button != -1;
}

// Makes the current GLUT window's slot the current trackball, taking a free one with the first
// switches where the window has none; aborts, naming the limit, when every slot is taken.
static GltbTrackball &gltb_take_slot(void) {
    const int window = glutGetWindow();
    gltb_current = gltb_find(window);
    if (gltb_current == nullptr) {
        for (GltbTrackball &t : gltb_trackballs) {
            if (!t.in_use) {
                gltb_current = &t;
                break;
            }
        }
        if (gltb_current == nullptr) {
            std::fprintf(stderr,
                         "zelm3d-trackball: at most %d windows have a trackball at once; call "
                         "gltb_teardown in a window that is done with its trackball\n",
                         gltb_capacity);
            std::abort();
        }
        *gltb_current = GltbTrackball{};
        gltb_current->in_use = true;
        gltb_current->window = window;
        gltb_current->switches = gltb_first_switches;
    }
    return *gltb_current;
}

// Writes the identity into m.
static void gltb_write_identity(float m[16]) {
    for (int i = 0; i < 16; i++) {
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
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

// Whether trackball t's spin asks for frames through the idle callback: only while it spins and
// its window can be seen, since GLUT draws nothing for a hidden or covered window, and would call
// the idle callback in a tight loop for it.
static bool gltb_asks_for_frames(const GltbTrackball &t) {
    return t.in_use && t.switches.use_idle && t.ball.spinning && t.ball.visible;
}

static void gltb_spin_idle(void) {
    for (const GltbTrackball &t : gltb_trackballs) {
        if (gltb_asks_for_frames(t)) {
            glutPostWindowRedisplay(t.window);
        }
    }
}

// One idle callback serves every window whose spin asks for frames: it is put in while one does,
// and taken out when none does.
static void gltb_request_spin_frames(void) {
    const bool wanted =
        std::any_of(gltb_trackballs, gltb_trackballs + gltb_capacity, gltb_asks_for_frames);
    glutIdleFunc(wanted ? gltb_spin_idle : NULL);
}

// Asks for the frames that trackball t's spin needs, or hands the idle callback back, unless t
// leaves GLUT's idle callback to the program.
static void gltb_update_idle(const GltbTrackball &t) {
    if (t.switches.use_idle) {
        gltb_request_spin_frames();
    }
}

// Ends trackball t's spin in progress and takes out its idle callback, as a slow release does.
static void gltb_stop_spin(GltbTrackball &t) {
    if (t.ball.spinning) {
        t.ball.spinning = false;
        gltb_update_idle(t);
    }
}

// Gives the current window a trackball driven by `button`, or sets its trackball up again: the
// increment 0, no spin, the hand not yet timed. The caller writes the identity.
static GltbTrackball &gltb_set_up(int button) {
    GltbTrackball &t = gltb_take_slot();
    gltb_stop_spin(t);
    t.ball.button = button;
    t.increment.angle = 0;
    t.increment.undrawn = false;
    t.following = {}; // a release with no press since spins nothing
    gltb_set_up_once = true;
    return t;
}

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

void gltb_setup_without_gl(int button) {
    gltb_write_identity(gltb_set_up(button).ball.matrix);
}

void gltb_teardown(void) {
    gltb_enter();
    if (gltb_current == nullptr) {
        return;
    }
    // Its spin's frames end with it; the slot is free for another window.
    gltb_stop_spin(*gltb_current);
    *gltb_current = GltbTrackball{};
    gltb_current = nullptr;
}

void gltb_resize(int width, int height) {
    if (!gltb_enter()) {
        return;
    }
    GltbBall &b = gltb_current->ball;
    b.sized = true;
    b.width = width;
    b.height = height;
}

void gltb_set_spin(bool enabled) {
    if (glutGetWindow() == 0) {
        gltb_first_switches.spin = enabled;
        return;
    }
    GltbTrackball &t = gltb_take_slot();
    t.switches.spin = enabled;
    // Switched off, the trackball hands the idle callback back: a spin in progress ends here,
    // with its own idle callback taken out, and none is put in again until it is switched on.
    // An open drag keeps its last step until its release.
    // While the window is hidden the program may hold the idle callback, so it is left alone.
    if (!enabled && t.ball.spinning) {
        t.ball.spinning = false;
        if (!t.ball.dragging) {
            t.increment.angle = 0;
        }
        if (t.ball.visible) {
            gltb_update_idle(t);
        }
    }
}

void gltb_use_idle(bool enabled) {
    if (glutGetWindow() == 0) {
        gltb_first_switches.use_idle = enabled;
        return;
    }
    GltbTrackball &t = gltb_take_slot();
    if (t.switches.use_idle == enabled) {
        return;
    }
    t.switches.use_idle = enabled;
    // A spin in progress that can be seen takes its frames along: asked for through the idle
    // callback, or the idle callback handed back to the program.
    if (t.ball.spinning && t.ball.visible) {
        gltb_request_spin_frames();
    }
}

bool gltb_spinning(void) {
    return gltb_enter() && gltb_current->ball.spinning;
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
static bool gltb_increment_turn(const GltbIncrement &increment, float *angle, Float3 *axis) {
    const Float3 a = increment.axis;
    *angle = 0;
    *axis = {0, 0, 0};
    const double length =
        std::sqrt(static_cast<double>(a.x) * a.x + static_cast<double>(a.y) * a.y +
                  static_cast<double>(a.z) * a.z);
    if (!std::isfinite(increment.angle) || !std::isfinite(length) || length == 0) {
        return false;
    }
    *angle = increment.angle;
    *axis = {static_cast<float>(a.x / length), static_cast<float>(a.y / length),
             static_cast<float>(a.z / length)};
    return true;
}

// Whether the increment turns the model at all.
static bool gltb_increment_turns(const GltbIncrement &increment) {
    float angle;
    Float3 axis;
    return gltb_increment_turn(increment, &angle, &axis) && angle != 0;
}

void gltb_apply(void) {
    if (!gltb_enter()) {
        return;
    }
    GltbTrackball &t = *gltb_current;
    if (t.switches.follow) {
        gltb_follow_fold();
        glMultMatrixf(t.ball.matrix);
        return;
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
    glMultMatrixf(t.ball.matrix);
}

void gltb_apply_to(float matrix[16]) {
    if (!gltb_enter()) {
        return;
    }
    GltbTrackball &t = *gltb_current;
    // The same fold as gltb_apply's, in double rather than on GL's matrix stack.
    float angle;
    Float3 axis;
    if (t.switches.follow) {
        gltb_follow_fold();
    } else {
        if (gltb_increment_turn(t.increment, &angle, &axis)) {
            gltb_fold(gltb_quaternion(angle, axis.x, axis.y, axis.z));
        }
        t.increment.undrawn = false;
    }

    // matrix x rotation, column-major, as glMultMatrixf multiplies.
    const float *r = t.ball.matrix;
    float product[16];
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += static_cast<double>(matrix[4 * k + row]) * r[4 * column + k];
            }
            product[4 * column + row] = static_cast<float>(sum);
        }
    }
    std::memcpy(matrix, product, sizeof product);
}

void gltb_get_rotation(float rotation[16]) {
    if (!gltb_enter()) {
        gltb_write_identity(rotation);
        return;
    }
    std::memcpy(rotation, gltb_current->ball.matrix, sizeof gltb_current->ball.matrix);
}

// How far a rotation may be off in any element: a matrix a program built in single precision
// from sines and cosines is off by some 1e-7, one it read back from a long chain of products by
// some 1e-5.
static constexpr double gltb_rotation_tolerance = 1e-3;

// Whether element i of a column-major matrix is in its 3 x 3 part, not in the translation or the
// projective row.
static constexpr bool gltb_in_3x3(int i) {
    return i < 12 && i % 4 != 3;
}

// Whether the column-major m is a rotation: finite, with no translation and no projective row,
// columns of unit length at right angles to each other, and no reflection.
static bool gltb_is_rotation(const float m[16]) {
    for (int i = 0; i < 16; i++) {
        if (!std::isfinite(m[i])) {
            return false;
        }
        if (!gltb_in_3x3(i) && std::fabs(m[i] - (i == 15 ? 1.0 : 0.0)) > gltb_rotation_tolerance) {
            return false;
        }
    }
    for (int a = 0; a < 3; a++) {
        for (int b = a; b < 3; b++) {
            double dot = 0;
            for (int k = 0; k < 3; k++) {
                dot += static_cast<double>(m[4 * a + k]) * m[4 * b + k];
            }
            if (std::fabs(dot - (a == b ? 1.0 : 0.0)) > gltb_rotation_tolerance) {
                return false;
            }
        }
    }
    const double determinant =
        static_cast<double>(m[0]) *
            (static_cast<double>(m[5]) * m[10] - static_cast<double>(m[6]) * m[9]) -
        static_cast<double>(m[4]) *
            (static_cast<double>(m[1]) * m[10] - static_cast<double>(m[2]) * m[9]) +
        static_cast<double>(m[8]) *
            (static_cast<double>(m[1]) * m[6] - static_cast<double>(m[2]) * m[5]);
    return determinant > 0;
}

bool gltb_set_rotation(const float rotation[16]) {
    if (!gltb_enter() || !gltb_is_rotation(rotation)) {
        return false;
    }
    GltbTrackball &t = *gltb_current;
    float *matrix = t.ball.matrix;
    gltb_write_identity(matrix);
    for (int i = 0; i < 12; i++) {
        if (gltb_in_3x3(i)) {
            matrix[i] = rotation[i];
        }
    }
    gltb_orthonormalise(matrix);
    // The model holds still where it was put: no spin, and no turn from before it. A drag in
    // progress goes on from here with its next motion.
    gltb_stop_spin(t);
    t.increment.angle = 0;
    t.increment.undrawn = false;
    t.following.undrawn = GltbQuaternion{};
    return true;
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

// The current trackball's window size in pixels: the last resize's, or GLUT's window's until a
// reshape gives one, so that a program with no reshape callback still turns its model.
static void gltb_size(int *width, int *height) {
    const GltbBall &b = gltb_current->ball;
    *width = b.sized ? b.width : glutGet(GLUT_WINDOW_WIDTH);
    *height = b.sized ? b.height : glutGet(GLUT_WINDOW_HEIGHT);
}

// Writes into v the current trackball's sphere point under pixel (x, y); false, with nothing
// written, where the window has no width or no height, and so no sphere to map onto: drags there
// only keep their dragging flag and their time.
static bool gltb_sphere_point(int x, int y, Float3 *v) {
    int width, height;
    gltb_size(&width, &height);
    if (width == 0 || height == 0) {
        return false;
    }
    gltb_map_to_sphere(x, y, width, height, v);
    return true;
}

void gltb_begin_drag(int x, int y, int time) {
    assert(gltb_set_up_once && "call gltb_setup first");
    GltbTrackball &t = *gltb_current;
    if (t.switches.follow) {
        gltb_stop_spin(t); // the hand holds the ball
        gltb_follow_begin(gltb_clock_ms());
    }
    t.ball.dragging = true;
    t.increment.last_time = time;
    t.ball.point_set = gltb_sphere_point(x, y, &t.ball.last_point);
}

// A release this soon after the last motion spins in follow mode: it spans a frame of a display
// as slow as 25 Hz on top of a hand's 10 ms, so a frame between them does not decide.
static constexpr double gltb_follow_quick_ms = 50;

void gltb_end_drag(int time) {
    assert(gltb_set_up_once && "call gltb_setup first");
    GltbTrackball &t = *gltb_current;
    t.ball.dragging = false;
    if (t.switches.follow) {
        const double now = gltb_clock_ms();
        const bool quick = now - gltb_follow_last_move_ms() < gltb_follow_quick_ms;
        if (quick && t.switches.spin && gltb_follow_release(now)) {
            t.ball.spinning = true;
            gltb_update_idle(t);
        } else if (t.switches.spin) {
            t.ball.spinning = false;
            gltb_update_idle(t);
        }
        return;
    }

    // Unsigned, so that a release just after the 32-bit millisecond clock wraps is still quick.
    const uint32_t since_last =
        static_cast<uint32_t>(time) - static_cast<uint32_t>(t.increment.last_time);
    // A quick click with no turn to spin by would only ask for frames that show nothing.
    if (since_last < 10 && t.switches.spin && gltb_increment_turns(t.increment)) {
        t.ball.spinning = true; // the last increment goes on being folded in every frame
        gltb_update_idle(t);
    } else {
        t.increment.angle = 0;
        if (t.switches.spin) {
            t.ball.spinning = false;
            gltb_update_idle(t);
        }
    }
}

void gltb_on_mouse(int button, int state, int x, int y) {
    if (!gltb_enter() || button != gltb_current->ball.button) {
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
    if (!gltb_enter()) {
        return;
    }
    GltbTrackball &t = *gltb_current;
    Float3 q;
    if (!t.ball.dragging || !gltb_sphere_point(x, y, &q)) {
        return;
    }

    // A press while the window had no area left this drag no point to step from, so its first
    // step only finds one.
    if (t.switches.follow) {
        gltb_follow_step(t.ball.point_set ? t.ball.last_point : q, q, gltb_clock_ms());
    } else if (t.ball.point_set) {
        gltb_step(t.ball.last_point, q, &t.increment.angle, &t.increment.axis);
        t.increment.undrawn = true;
    }
    t.ball.point_set = true;
    t.increment.last_time = glutGet(GLUT_ELAPSED_TIME);
    t.ball.last_point = q;
    glutPostRedisplay();
}

void gltb_on_window_status(int status) {
    if (!gltb_enter()) {
        return;
    }
    GltbTrackball &t = *gltb_current;
    const bool was_visible = t.ball.visible;
    t.ball.visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
    // A spin in follow mode goes on from where it was when the window was hidden, with no jump
    // for the time it could not be seen.
    if (t.ball.spinning && t.switches.follow && t.ball.visible && !was_visible) {
        t.following.frame_ms = gltb_clock_ms();
    }
    if (t.ball.spinning) {
        gltb_update_idle(t);
    }
}

void gltb_set_follow(bool on) {
    if (glutGetWindow() == 0) {
        gltb_first_switches.follow = on;
        return;
    }
    GltbTrackball &t = gltb_take_slot();
    if (on == t.switches.follow) {
        return;
    }
    // Each mode spins by its own measure, so a spin does not carry over.
    gltb_stop_spin(t);
    // A turn not yet drawn is kept in the rotation: the specified mode's step since the last
    // frame, or follow mode's turn since it.
    float angle;
    Float3 axis;
    if (t.switches.follow && gltb_quaternion_turns(t.following.undrawn)) {
        gltb_fold(t.following.undrawn);
    } else if (!t.switches.follow && t.increment.undrawn &&
               gltb_increment_turn(t.increment, &angle, &axis)) {
        gltb_fold(gltb_quaternion(angle, axis.x, axis.y, axis.z));
    }
    t.increment.angle = 0;
    t.increment.undrawn = false;
    t.following = {};
    t.switches.follow = on;
    // The hand is timed from here: a drag in progress from the change, and a release with no
    // press since has nothing to spin by.
    if (on) {
        gltb_follow_begin(gltb_clock_ms());
    }
}
