// The trackball's follow mode: the hand's steps composed as unit quaternions in double and
// folded once a frame, the hand's path timed batch by batch, and a spin at the hand's velocity
// in degrees per second on the fine clock.
#include "trackball_clock.h"
#include "trackball_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static constexpr double gltb_pi = 3.14159265358979323846;

// The spin takes the hand's velocity over the last 50 ms or more that it moved; a drag shorter
// than that is timed from its press, and never as less than 10 ms.
static constexpr double gltb_velocity_ms = 50;
static constexpr double gltb_shortest_span_ms = 10;
// A wait between two batches longer than this many of the hand's usual waits is a pause: the
// hand held still for most of it.
static constexpr double gltb_pause_factor = 2;

// a after b. The product of unit quaternions stays unit to within rounding, some 1e-16 a
// product, so it is not renormalised here: the fold normalises what it folds in.
static GltbQuaternion gltb_compose(GltbQuaternion a, GltbQuaternion b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

bool gltb_quaternion_turns(GltbQuaternion q) {
    return q.x != 0 || q.y != 0 || q.z != 0;
}

GltbQuaternion gltb_quaternion(double degrees, double x, double y, double z) {
    const double half = degrees * (gltb_pi / 360.0);
    const double s = std::sin(half);
    return {std::cos(half), s * x, s * y, s * z};
}

void gltb_fold(GltbQuaternion q) {
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    const GltbQuaternion r = {q.w / length, q.x / length, q.y / length, q.z / length};
    const double turn[3][3] = {
        {1 - 2 * (r.y * r.y + r.z * r.z), 2 * (r.x * r.y - r.w * r.z), 2 * (r.x * r.z + r.w * r.y)},
        {2 * (r.x * r.y + r.w * r.z), 1 - 2 * (r.x * r.x + r.z * r.z), 2 * (r.y * r.z - r.w * r.x)},
        {2 * (r.x * r.z - r.w * r.y), 2 * (r.y * r.z + r.w * r.x),
         1 - 2 * (r.x * r.x + r.y * r.y)}};
    float *matrix = gltb_current->ball.matrix;
    float folded[16];
    std::memcpy(folded, matrix, sizeof folded);
    for (int column = 0; column < 3; column++) {
        for (int row = 0; row < 3; row++) {
            double sum = 0;
            for (int k = 0; k < 3; k++) {
                sum += turn[row][k] * matrix[4 * column + k];
            }
            folded[4 * column + row] = static_cast<float>(sum);
        }
    }
    if (std::memcmp(folded, matrix, sizeof folded) != 0) {
        std::memcpy(matrix, folded, sizeof folded);
        gltb_orthonormalise(matrix);
    }
}

void gltb_follow_begin(double ms) {
    GltbFollow &f = gltb_current->following;
    f.press_ms = ms;
    f.sample_count = 0;
    f.step_axis[0] = f.step_axis[1] = 0;
}

// The batch `back` batches before the newest.
static const GltbHandSample &gltb_sample(int back) {
    const GltbFollow &f = gltb_current->following;
    return f.samples[(f.newest_sample - back + gltb_sample_capacity) % gltb_sample_capacity];
}

void gltb_follow_step(Float3 p, Float3 q, double ms) {
    GltbFollow &f = gltb_current->following;
    float degrees;
    Float3 axis;
    gltb_step(p, q, &degrees, &axis);
    const double length =
        std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y);
    const bool turns =
        std::isfinite(degrees) && degrees != 0 && std::isfinite(length) && length != 0;

    double path[2] = {0, 0};
    if (f.sample_count > 0) {
        path[0] = gltb_sample(0).path[0];
        path[1] = gltb_sample(0).path[1];
    }
    if (turns) {
        f.step_axis[0] = axis.x / length;
        f.step_axis[1] = axis.y / length;
        f.undrawn =
            gltb_compose(gltb_quaternion(degrees, f.step_axis[0], f.step_axis[1], 0), f.undrawn);
        path[0] += degrees * f.step_axis[0];
        path[1] += degrees * f.step_axis[1];
    }

    if (f.sample_count == 0 || ms - gltb_sample(0).first_ms >= gltb_batch_ms) {
        f.newest_sample = (f.newest_sample + 1) % gltb_sample_capacity;
        f.sample_count = std::min(f.sample_count + 1, gltb_sample_capacity + 1);
        f.samples[f.newest_sample].first_ms = ms;
    }
    GltbHandSample &newest = f.samples[f.newest_sample];
    newest.ms = ms;
    newest.path[0] = path[0];
    newest.path[1] = path[1];
}

double gltb_follow_last_motion_ms(void) {
    const GltbFollow &f = gltb_current->following;
    return f.sample_count > 0 ? gltb_sample(0).ms : f.press_ms;
}

// The hand's steps still held in the samples: one a batch, from the batch before it or from the
// press. Once the samples have gone round, the oldest has no batch before it left.
static int gltb_hand_steps(void) {
    const int batches = gltb_current->following.sample_count;
    return batches <= gltb_sample_capacity ? batches : gltb_sample_capacity - 1;
}

// The batch `back` batches before the newest as a step of the hand: the wait since the batch
// before it (or since the press, for the first batch) in milliseconds, and its turn.
struct GltbHandStep {
    double ms;
    double path[2];
};

static GltbHandStep gltb_hand_step(int back) {
    const GltbFollow &f = gltb_current->following;
    const GltbHandSample &after = gltb_sample(back);
    const bool first = back + 1 >= f.sample_count;
    const double before_ms = first ? f.press_ms : gltb_sample(back + 1).ms;
    const double before[2] = {first ? 0 : gltb_sample(back + 1).path[0],
                              first ? 0 : gltb_sample(back + 1).path[1]};
    return {after.ms - before_ms, {after.path[0] - before[0], after.path[1] - before[1]}};
}

// The hand's usual wait between batches that turned, in milliseconds: the median of the waits
// still in the samples, which a display that paces frames makes its frame interval.
static double gltb_usual_wait_ms(int steps) {
    double waits[gltb_sample_capacity];
    int n = 0;
    for (int back = 0; back < steps; back++) {
        const GltbHandStep s = gltb_hand_step(back);
        if (s.path[0] != 0 || s.path[1] != 0) {
            waits[n++] = s.ms;
        }
    }
    if (n == 0) {
        return 0;
    }
    std::sort(waits, waits + n);
    return n % 2 == 1 ? waits[n / 2] : (waits[n / 2 - 1] + waits[n / 2]) / 2;
}

// The hand's velocity at a release at fine-clock time `release_ms`, over the last
// gltb_velocity_ms or more that it moved. GLUT tells no event times, so motions are timed when
// they are delivered, and on a display that paces frames a batch of them is delivered at once,
// holding the hand's motion since the batch before: the turns of the latest batches along the
// hand's path, over the waits before them, are the hand's velocity however the motions were
// grouped. A batch that turned nothing counts no time, and a pause counts as one usual wait, so
// that a hold or a pause does not slow the spin. A batch that comes with the release holds the
// hand only up to the release, somewhere in its time, so the measure ends at the batch before it
// where one before it turned. The spin turns about the axis of the hand's turn over that span, at
// its rate.
bool gltb_follow_release(double release_ms) {
    GltbFollow &f = gltb_current->following;
    if (f.sample_count == 0) {
        return false;
    }
    const int steps = gltb_hand_steps();
    int end = 0;
    if (release_ms - gltb_sample(0).first_ms < gltb_batch_ms) {
        for (int back = 1; back < steps && end == 0; back++) {
            const GltbHandStep s = gltb_hand_step(back);
            end = s.path[0] != 0 || s.path[1] != 0 ? 1 : 0;
        }
    }
    const double usual_ms = gltb_usual_wait_ms(steps);
    double ms = 0, path[2] = {0, 0};
    for (int back = end; back < steps && ms < gltb_velocity_ms; back++) {
        const GltbHandStep s = gltb_hand_step(back);
        if (s.path[0] == 0 && s.path[1] == 0) {
            continue;
        }
        ms += s.ms > gltb_pause_factor * usual_ms ? usual_ms : s.ms;
        path[0] += s.path[0];
        path[1] += s.path[1];
    }
    // The path's turns summed as vectors: their sum's direction is the axis of the hand's latest
    // motion, whole pixels and all, where a single step's axis swings with the pixels it crossed.
    const double degrees = std::sqrt(path[0] * path[0] + path[1] * path[1]);
    f.spin_rate = degrees / std::max(ms, gltb_shortest_span_ms) * 1e3;
    f.spin_axis[0] = degrees > 0 ? path[0] / degrees : f.step_axis[0];
    f.spin_axis[1] = degrees > 0 ? path[1] / degrees : f.step_axis[1];
    f.spin_axis[2] = 0;
    f.frame_ms = release_ms;
    return std::isfinite(f.spin_rate) && f.spin_rate > 0;
}

void gltb_follow_fold(void) {
    GltbFollow &f = gltb_current->following;
    GltbQuaternion turn = f.undrawn;
    bool turns = gltb_quaternion_turns(f.undrawn);
    if (gltb_current->ball.spinning) {
        const double now = gltb_clock_ms();
        const double seconds = (now - f.frame_ms) / 1e3;
        f.frame_ms = now;
        turn = gltb_compose(
            gltb_quaternion(f.spin_rate * seconds, f.spin_axis[0], f.spin_axis[1], f.spin_axis[2]),
            turn);
        turns = true;
    }
    if (turns) {
        gltb_fold(turn);
    }
    f.undrawn = GltbQuaternion{};
}
