// The trackball's follow mode: the hand's steps composed as unit quaternions in double and
// folded once a frame, the hand's path timed batch by batch, and a spin at the velocity that the
// velocity tracker reads from that path, in degrees per second on the fine clock.
#include "trackball_clock.h"
#include "trackball_state.h"
#include "velocity_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static constexpr double gltb_pi = 3.14159265358979323846;

// The fastest spin, in degrees per second: past half a turn a frame at 60 Hz (10,800) a spin
// looks like a turn the other way. It is above the fastest flick of a hand, 10 px/ms across the
// centre, some 8,600; a jump of the pointer, a whole turn in a fraction of a millisecond, would
// otherwise spin at millions.
static constexpr double gltb_fastest_spin = 10000;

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
    f.moved_ms = ms;
    f.sample_count = 0;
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
        const double unit[2] = {axis.x / length, axis.y / length};
        f.undrawn = gltb_compose(gltb_quaternion(degrees, unit[0], unit[1], 0), f.undrawn);
        path[0] += degrees * unit[0];
        path[1] += degrees * unit[1];
        f.moved_ms = ms;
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

double gltb_follow_last_move_ms(void) {
    return gltb_current->following.moved_ms;
}

// The hand's positions, oldest first, for the velocity tracker: the press's, where the batches
// have not gone round since, then each batch's at its last motion. A batch of motions at the same
// pixel is a position of a hand at rest, which slows the fit as the hand slowed. A batch that
// comes with the release holds the hand only up to the release, somewhere in the frame before,
// though it is timed at the frame's end: it is left out where the positions before it still
// give a velocity.
bool gltb_follow_release(double release_ms) {
    GltbFollow &f = gltb_current->following;
    GltbHandPoint points[gltb_sample_capacity + 1];
    int count = 0;
    if (f.sample_count <= gltb_sample_capacity) {
        points[count++] = {f.press_ms, {0, 0}};
    }
    for (int back = std::min(f.sample_count, gltb_sample_capacity) - 1; back >= 0; back--) {
        const GltbHandSample &batch = gltb_sample(back);
        points[count++] = {batch.ms, {batch.path[0], batch.path[1]}};
    }
    // Left out only where it follows the batch before it within the tracker's gap (after a longer
    // wait it is all that the tracker takes, and a hand that waited gives no velocity), and where
    // the hand moved before it: a hand that rested, then moved in the release's frame, moved.
    const bool with_the_release =
        f.sample_count > 0 && release_ms - gltb_sample(0).first_ms < gltb_batch_ms && count >= 2 &&
        points[count - 1].ms - points[count - 2].ms <= gltb_velocity_gap_ms;
    double velocity[2];
    const bool before_the_release = with_the_release &&
                                    gltb_hand_velocity(points, count - 1, velocity) &&
                                    (velocity[0] != 0 || velocity[1] != 0);
    if (!before_the_release && !gltb_hand_velocity(points, count, velocity)) {
        return false;
    }
    // The spin turns about the velocity's axis at its rate: the fitted path's direction, whole
    // pixels and all, where a single step's axis swings with the pixels it crossed.
    const double rate = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1]);
    if (!std::isfinite(rate) || rate == 0) {
        return false;
    }
    f.spin_rate = std::min(rate, gltb_fastest_spin);
    f.spin_axis[0] = velocity[0] / rate;
    f.spin_axis[1] = velocity[1] / rate;
    f.spin_axis[2] = 0;
    f.frame_ms = release_ms;
    return true;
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
