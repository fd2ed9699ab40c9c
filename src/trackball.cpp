// The trackball's preconditions are checked in every build, Release included.
#undef NDEBUG

#include "float3.h"
#include "trackball_clock.h"

#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

static int gltb_button = -1; // -1 until gltb_setup
static bool gltb_spin = true;
static bool gltb_dragging = false;
static int gltb_last_time = 0;             // milliseconds, of the drag start or last movement
static Float3 gltb_last_point = {0, 0, 0}; // unit vector on the virtual sphere
static float gltb_angle = 0;               // degrees, folded in at every frame
static Float3 gltb_axis = {0, 0, 0};       // not normalised; z is always 0
static float gltb_matrix[16];              // accumulated rotation, column-major
static int gltb_width = 0;
static int gltb_height = 0;
static bool gltb_spinning = false;  // a quick release left the model turning
static bool gltb_visible = true;    // some of the window can be seen
static bool gltb_point_set = false; // gltb_last_point belongs to the drag in progress

// Follow mode composes the hand's steps on the CPU, in double, as unit quaternions, and keeps the
// hand's recent turns to find its velocity at the release. The types are the file's own.
namespace {

struct Rotation {
    double w, x, y, z;
};

// The hand's turn since the press, at a batch of motions that GLUT delivered together: those
// less than gltb_batch_ms after the first of them.
struct HandSample {
    double first_ms; // fine clock, of the batch's first motion
    double ms;       // fine clock, of its last
    Rotation turn;
};

} // namespace

static const Rotation gltb_no_turn = {1, 0, 0, 0};
static constexpr double gltb_batch_ms = 4;
static constexpr int gltb_sample_capacity = 32; // at least 124 ms of samples, 4 ms apart
// The spin takes the hand's velocity over its last 50 ms or more; a drag shorter than that is
// timed from its press, and never as less than 10 ms.
static constexpr double gltb_velocity_ms = 50;
static constexpr double gltb_shortest_span_ms = 10;
// A release this soon after the last motion spins: it spans a frame of a display as slow as
// 25 Hz on top of a hand's 10 ms, so a frame between them does not decide.
static constexpr double gltb_follow_quick_ms = 50;

static constexpr double gltb_pi = 3.14159265358979323846;

static bool gltb_follow = false;
static Rotation gltb_pending = gltb_no_turn; // the hand's turn not yet drawn
static Rotation gltb_hand = gltb_no_turn;    // the hand's turn since the press
static double gltb_press_ms = 0;             // fine clock
static HandSample gltb_samples[gltb_sample_capacity];
static int gltb_sample_count = 0;
static int gltb_newest_sample = 0;
static double gltb_spin_rate = 0;            // degrees per second
static double gltb_spin_axis[3] = {0, 0, 0}; // unit, in eye space
static double gltb_frame_ms = 0;             // fine clock, of the spin's last frame or start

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
    gltb_button = button;
    gltb_angle = 0;
    gltb_pending = gltb_no_turn;
    gltb_hand = gltb_no_turn;
    gltb_sample_count = 0; // a release with no press since spins nothing
    gltb_spin_rate = 0;

    // GL hands out the identity in its own matrix layout. Without a current context GL ignores
    // every call, and the rotation would stay all zero: a model that is never drawn.
    std::memset(gltb_matrix, 0, sizeof gltb_matrix);
    glPushMatrix();
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, gltb_matrix);
    glPopMatrix();
    assert(gltb_is_identity(gltb_matrix) &&
           "gltb_setup needs a current GL context with the model-view matrix selected: call it "
           "after glutCreateWindow");
}

void gltb_resize(int width, int height) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_width = width;
    gltb_height = height;
}

void gltb_set_spin(bool enabled) {
    gltb_spin = enabled;
    // Switched off, the trackball hands the idle callback back: a spin in progress ends here,
    // with its own idle callback taken out, and none is put in again until it is switched on.
    // An open drag keeps its last step until its release.
    if (!enabled && gltb_spinning) {
        gltb_spinning = false;
        if (!gltb_dragging) {
            gltb_angle = 0;
        }
        if (gltb_visible) {
            glutIdleFunc(NULL);
        }
    }
}

// GL multiplies in single precision, so every fold leaves the rotation a little off orthonormal,
// and over a long spin the cube would grow or shrink and its lighting with it. Gram-Schmidt on
// the columns of the 3 x 3 part, in double, puts it back onto a rotation. It is not exactly
// idempotent, so it runs only when a fold moved the matrix: at rest the matrix stays bit-stable.
static void gltb_orthonormalise(float m[16]) {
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
static bool gltb_turn(float *angle, Float3 *axis) {
    *angle = 0;
    *axis = {0, 0, 0};
    const double length = std::sqrt(static_cast<double>(gltb_axis.x) * gltb_axis.x +
                                    static_cast<double>(gltb_axis.y) * gltb_axis.y +
                                    static_cast<double>(gltb_axis.z) * gltb_axis.z);
    if (!std::isfinite(gltb_angle) || !std::isfinite(length) || length == 0) {
        return false;
    }
    *angle = gltb_angle;
    *axis = {static_cast<float>(gltb_axis.x / length), static_cast<float>(gltb_axis.y / length),
             static_cast<float>(gltb_axis.z / length)};
    return true;
}

// Whether the increment turns the model at all.
static bool gltb_has_turn(void) {
    float angle;
    Float3 axis;
    return gltb_turn(&angle, &axis) && angle != 0;
}

// a after b. The product of unit quaternions stays unit to within rounding, some 1e-16 a
// product, so it is not renormalised here: the fold normalises what it folds in, and an angle
// taken with atan2 does not depend on the length.
static Rotation gltb_after(Rotation a, Rotation b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Whether r turns at all.
static bool gltb_turns(Rotation r) {
    return r.x != 0 || r.y != 0 || r.z != 0;
}

// The turn by `degrees` about the unit axis (x, y, z), counterclockwise as glRotate turns.
static Rotation gltb_rotation(double degrees, double x, double y, double z) {
    const double half = degrees * (gltb_pi / 360.0);
    const double s = std::sin(half);
    return {std::cos(half), s * x, s * y, s * z};
}

// The angle in degrees, from 0 to 180, and the unit axis of r; false when it turns nothing.
static bool gltb_angle_axis(Rotation r, double *degrees, double axis[3]) {
    if (r.w < 0) {
        r = {-r.w, -r.x, -r.y, -r.z};
    }
    const double s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    *degrees = 2 * std::atan2(s, r.w) * (180.0 / gltb_pi);
    if (!(s > 0) || !std::isfinite(s) || !(*degrees > 0)) {
        return false;
    }
    axis[0] = r.x / s;
    axis[1] = r.y / s;
    axis[2] = r.z / s;
    return true;
}

// Puts r on the left of the rotation, in double, as glRotate and glMultMatrix would.
static void gltb_fold(Rotation r) {
    const double length = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    r = {r.w / length, r.x / length, r.y / length, r.z / length};
    const double turn[3][3] = {
        {1 - 2 * (r.y * r.y + r.z * r.z), 2 * (r.x * r.y - r.w * r.z), 2 * (r.x * r.z + r.w * r.y)},
        {2 * (r.x * r.y + r.w * r.z), 1 - 2 * (r.x * r.x + r.z * r.z), 2 * (r.y * r.z - r.w * r.x)},
        {2 * (r.x * r.z - r.w * r.y), 2 * (r.y * r.z + r.w * r.x),
         1 - 2 * (r.x * r.x + r.y * r.y)}};
    float folded[16];
    std::memcpy(folded, gltb_matrix, sizeof folded);
    for (int column = 0; column < 3; column++) {
        for (int row = 0; row < 3; row++) {
            double sum = 0;
            for (int k = 0; k < 3; k++) {
                sum += turn[row][k] * gltb_matrix[4 * column + k];
            }
            folded[4 * column + row] = static_cast<float>(sum);
        }
    }
    if (std::memcmp(folded, gltb_matrix, sizeof folded) != 0) {
        std::memcpy(gltb_matrix, folded, sizeof folded);
        gltb_orthonormalise(gltb_matrix);
    }
}

// Follow mode's frame: the hand's turn since the last frame, and the spin's rate times the time
// since it, folded in once on the CPU and handed to GL in one call, with nothing read back.
static void gltb_apply_following(void) {
    Rotation turn = gltb_pending;
    bool turns = gltb_turns(gltb_pending);
    if (gltb_spinning) {
        const double now = gltb_clock_ms();
        const double seconds = (now - gltb_frame_ms) / 1e3;
        gltb_frame_ms = now;
        turn = gltb_after(gltb_rotation(gltb_spin_rate * seconds, gltb_spin_axis[0],
                                        gltb_spin_axis[1], gltb_spin_axis[2]),
                          turn);
        turns = true;
    }
    if (turns) {
        gltb_fold(turn);
    }
    gltb_pending = gltb_no_turn;
    glMultMatrixf(gltb_matrix);
}

void gltb_apply(void) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (gltb_follow) {
        gltb_apply_following();
        return;
    }

    float angle;
    Float3 axis;
    gltb_turn(&angle, &axis);

    // The increment goes on the left, so its axis is in eye orientation whatever the rotation
    // so far.
    float before[16];
    std::memcpy(before, gltb_matrix, sizeof before);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    glMultMatrixf(gltb_matrix);
    glGetFloatv(GL_MODELVIEW_MATRIX, gltb_matrix);
    glPopMatrix();
    if (std::memcmp(before, gltb_matrix, sizeof before) != 0) {
        gltb_orthonormalise(gltb_matrix);
    }
    glMultMatrixf(gltb_matrix);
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
    return gltb_width != 0 && gltb_height != 0;
}

static void gltb_spin_idle(void) {
    glutPostRedisplay();
}

// Frames are asked for only while the spin is on and the window can be seen: GLUT draws nothing
// for a hidden or covered window, and would call the idle callback in a tight loop.
static void gltb_request_spin_frames(void) {
    glutIdleFunc(gltb_spinning && gltb_visible ? gltb_spin_idle : NULL);
}

// Starts timing the hand of a drag in follow mode, at fine-clock time `ms`.
static void gltb_begin_hand(double ms) {
    gltb_hand = gltb_no_turn;
    gltb_press_ms = ms;
    gltb_sample_count = 0;
}

static void gltb_begin_drag(int x, int y, int time) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (gltb_follow) {
        // The hand holds the ball: a press stops a spin at once.
        if (gltb_spinning) {
            gltb_spinning = false;
            gltb_request_spin_frames();
        }
        gltb_begin_hand(gltb_clock_ms());
    }
    gltb_dragging = true;
    gltb_last_time = time;
    gltb_point_set = gltb_has_area();
    if (gltb_point_set) {
        gltb_map_to_sphere(x, y, gltb_width, gltb_height, &gltb_last_point);
    }
}

// The hand's velocity at a release at fine-clock time `release_ms`, over its last
// gltb_velocity_ms or more, as a rate in degrees per second about a unit axis; false when it
// turned nothing. GLUT tells no event times, so motions are timed when they are delivered, and
// on a display that paces frames a batch of them is delivered at once, holding the hand's motion
// since the batch before: the turn delivered after a past batch, divided by the time since it,
// is the hand's velocity however the motions were grouped. A batch that comes with the release
// holds the hand only up to the release, somewhere in its time, so the measure ends at the
// batch before it where there is one.
static bool gltb_hand_velocity(double release_ms, double *rate, double axis[3]) {
    if (gltb_sample_count == 0) {
        return false;
    }
    const auto sample = [](int back) -> const HandSample & {
        return gltb_samples[(gltb_newest_sample - back + gltb_sample_capacity) %
                            gltb_sample_capacity];
    };
    int end = 0;
    if (gltb_sample_count > 1 && release_ms - sample(0).first_ms < gltb_batch_ms) {
        end = 1;
    }
    double from_ms = gltb_press_ms;
    Rotation from = gltb_no_turn;
    for (int i = end + 1; i < gltb_sample_count; i++) {
        if (sample(end).ms - sample(i).ms >= gltb_velocity_ms) {
            from_ms = sample(i).ms;
            from = sample(i).turn;
            break;
        }
    }
    const Rotation back = {from.w, -from.x, -from.y, -from.z};
    double degrees;
    if (!gltb_angle_axis(gltb_after(sample(end).turn, back), &degrees, axis)) {
        return false;
    }
    *rate = degrees / std::max(sample(end).ms - from_ms, gltb_shortest_span_ms) * 1e3;
    return std::isfinite(*rate);
}

// The fine-clock time of the hand's last motion, or of the press when there was none.
static double gltb_last_hand_ms(void) {
    return gltb_sample_count > 0 ? gltb_samples[gltb_newest_sample].ms : gltb_press_ms;
}

// Follow mode's release: quick by the fine clock, and spinning at the hand's velocity.
static void gltb_end_following(void) {
    const double now = gltb_clock_ms();
    if (now - gltb_last_hand_ms() < gltb_follow_quick_ms && gltb_spin &&
        gltb_hand_velocity(now, &gltb_spin_rate, gltb_spin_axis)) {
        gltb_spinning = true;
        gltb_frame_ms = now;
        gltb_request_spin_frames();
    } else if (gltb_spin) {
        gltb_spinning = false;
        gltb_request_spin_frames();
    }
}

static void gltb_end_drag(int time) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_dragging = false;
    if (gltb_follow) {
        gltb_end_following();
        return;
    }

    // Unsigned, so that a release just after the 32-bit millisecond clock wraps is still quick.
    const uint32_t since_last = static_cast<uint32_t>(time) - static_cast<uint32_t>(gltb_last_time);
    // A quick click with no turn to spin by would only ask for frames that show nothing.
    if (since_last < 10 && gltb_spin && gltb_has_turn()) {
        gltb_spinning = true; // the last increment goes on being folded in every frame
        gltb_request_spin_frames();
    } else {
        gltb_angle = 0;
        if (gltb_spin) {
            gltb_spinning = false;
            gltb_request_spin_frames();
        }
    }
}

void gltb_on_mouse(int button, int state, int x, int y) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (button != gltb_button) {
        return;
    }
    if (state == GLUT_DOWN) {
        gltb_begin_drag(x, y, glutGet(GLUT_ELAPSED_TIME));
    } else if (state == GLUT_UP) {
        gltb_end_drag(glutGet(GLUT_ELAPSED_TIME));
    }
}

// Writes the step that turns sphere point p to sphere point q: an angle in degrees about an
// axis that is not normalised.
static void gltb_step(Float3 p, Float3 q, float *angle, Float3 *axis) {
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

// Follow mode's step: composed onto the turn not yet drawn and onto the hand's turn since the
// press, which is sampled at fine-clock time `ms`. A step with no finite angle about a finite,
// non-zero axis turns nothing.
static void gltb_follow_step(Float3 p, Float3 q, double ms) {
    float angle;
    Float3 axis;
    gltb_step(p, q, &angle, &axis);
    const double length =
        std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y);
    if (std::isfinite(angle) && angle != 0 && std::isfinite(length) && length != 0) {
        const Rotation step = gltb_rotation(angle, axis.x / length, axis.y / length, 0);
        gltb_pending = gltb_after(step, gltb_pending);
        gltb_hand = gltb_after(step, gltb_hand);
    }

    HandSample *newest = &gltb_samples[gltb_newest_sample];
    if (gltb_sample_count == 0 || ms - newest->first_ms >= gltb_batch_ms) {
        gltb_newest_sample = (gltb_newest_sample + 1) % gltb_sample_capacity;
        gltb_sample_count = std::min(gltb_sample_count + 1, gltb_sample_capacity);
        newest = &gltb_samples[gltb_newest_sample];
        newest->first_ms = ms;
    }
    newest->ms = ms;
    newest->turn = gltb_hand;
}

void gltb_on_motion(int x, int y) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (!gltb_dragging || !gltb_has_area()) {
        return;
    }

    Float3 q;
    gltb_map_to_sphere(x, y, gltb_width, gltb_height, &q);
    // A press while the window had no area left this drag no point to step from, so its first
    // step only finds one.
    if (gltb_follow) {
        gltb_follow_step(gltb_point_set ? gltb_last_point : q, q, gltb_clock_ms());
    } else if (gltb_point_set) {
        gltb_step(gltb_last_point, q, &gltb_angle, &gltb_axis);
    }
    gltb_point_set = true;
    gltb_last_time = glutGet(GLUT_ELAPSED_TIME);
    gltb_last_point = q;
    glutPostRedisplay();
}

void gltb_on_window_status(int status) {
    assert(gltb_button != -1 && "call gltb_setup first");
    const bool was_visible = gltb_visible;
    gltb_visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
    // A spin in follow mode goes on from where it was when the window was hidden, with no jump
    // for the time it could not be seen.
    if (gltb_spinning && gltb_follow && gltb_visible && !was_visible) {
        gltb_frame_ms = gltb_clock_ms();
    }
    if (gltb_spinning) {
        gltb_request_spin_frames();
    }
}

void gltb_set_follow(bool on) {
    if (on == gltb_follow) {
        return;
    }
    // Each mode spins by its own measure, so a spin does not carry over; a turn not yet drawn
    // is kept in the rotation.
    if (gltb_spinning) {
        gltb_spinning = false;
        gltb_request_spin_frames();
    }
    if (gltb_turns(gltb_pending)) {
        gltb_fold(gltb_pending);
    }
    gltb_pending = gltb_no_turn;
    gltb_angle = 0;
    gltb_follow = on;
    // The hand is timed from here: a drag in progress from the change, and a release with no
    // press since has nothing to spin by.
    if (on) {
        gltb_begin_hand(gltb_clock_ms());
    }
}
