// The trackball's follow mode: the hand's steps composed as unit quaternions in double and
// folded once a frame, the hand's path timed batch by batch, and a spin at the velocity that the
// velocity tracker reads from that path, in degrees per second on the fine clock.
#include "trackball_rotation.h"
#include "trackball_clock.h"
#include "trackball_state.h"
#include "velocity_tracker.h"

#include <algorithm>
#include <cmath>

// A release this soon after the last motion spins in follow mode: it spans a frame of a display
// as slow as 25 Hz on top of a hand's 10 ms, so a frame between them does not decide.
static constexpr double gltb_follow_quick_ms = 50;

// The fastest spin, in degrees per second: past half a turn a frame at 60 Hz (10,800) a spin
// looks like a turn the other way. It is above the fastest flick of a hand, 10 px/ms across the
// centre, some 8,600; a jump of the pointer, a whole turn in a fraction of a millisecond, would
// otherwise spin at millions.
static constexpr double gltb_fastest_spin = 10000;

void gltb_follow_begin(GltbFollow &f, double ms) {
    f.press_ms = ms;
    f.moved_ms = ms;
    f.sample_count = 0;
}

// The batch `back` batches before f's newest.
static const GltbHandSample &gltb_sample(const GltbFollow &f, int back) {
    return f.samples[(f.newest_sample - back + gltb_sample_capacity) % gltb_sample_capacity];
}

void gltb_follow_step(GltbFollow &f, Float3 p, Float3 q, double ms) {
    float degrees;
    Float3 axis;
    gltb_step(p, q, &degrees, &axis);
    const double length =
        std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y);
    const bool turns =
        std::isfinite(degrees) && degrees != 0 && std::isfinite(length) && length != 0;

    double path[2] = {0, 0};
    if (f.sample_count > 0) {
        path[0] = gltb_sample(f, 0).path[0];
        path[1] = gltb_sample(f, 0).path[1];
    }
    if (turns) {
        const double unit[2] = {axis.x / length, axis.y / length};
        f.undrawn = gltb_compose(gltb_quaternion(degrees, unit[0], unit[1], 0), f.undrawn);
        path[0] += degrees * unit[0];
        path[1] += degrees * unit[1];
        f.moved_ms = ms;
    }

    if (f.sample_count == 0 || ms - gltb_sample(f, 0).first_ms >= gltb_batch_ms) {
        f.newest_sample = (f.newest_sample + 1) % gltb_sample_capacity;
        f.sample_count = std::min(f.sample_count + 1, gltb_sample_capacity + 1);
        f.samples[f.newest_sample].first_ms = ms;
    }
    GltbHandSample &newest = f.samples[f.newest_sample];
    newest.ms = ms;
    newest.path[0] = path[0];
    newest.path[1] = path[1];
}

// The hand's positions, oldest first, for the velocity tracker: the press's, where the batches
// have not gone round since, then each batch's at its last motion. A batch of motions at the same
// pixel is a position of a hand at rest, which slows the fit as the hand slowed. A batch that
// comes with the release holds the hand only up to the release, somewhere in the frame before,
// though it is timed at the frame's end: it is left out where the positions before it still
// give a velocity.
bool gltb_follow_release(GltbFollow &f, double release_ms) {
    // Timed from the last motion that turned: a hand at rest may still send motions at its pixel.
    if (release_ms - f.moved_ms >= gltb_follow_quick_ms) {
        return false;
    }
    GltbHandPoint points[gltb_sample_capacity + 1];
    int count = 0;
    if (f.sample_count <= gltb_sample_capacity) {
        points[count++] = {f.press_ms, {0, 0}};
    }
    for (int back = std::min(f.sample_count, gltb_sample_capacity) - 1; back >= 0; back--) {
        const GltbHandSample &batch = gltb_sample(f, back);
        points[count++] = {batch.ms, {batch.path[0], batch.path[1]}};
    }
    // Left out only where it follows the batch before it within the tracker's gap (after a longer
    // wait it is all that the tracker takes, and a hand that waited gives no velocity), and where
    // the hand moved before it: a hand that rested, then moved in the release's frame, moved.
    const bool with_the_release =
        f.sample_count > 0 && release_ms - gltb_sample(f, 0).first_ms < gltb_batch_ms &&
        count >= 2 && points[count - 1].ms - points[count - 2].ms <= gltb_velocity_gap_ms;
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

void gltb_follow_fold(GltbFollow &f, bool spinning, float matrix[16]) {
    GltbQuaternion turn = f.undrawn;
    bool turns = gltb_quaternion_turns(f.undrawn);
    if (spinning) {
        const double now = gltb_clock_ms();
        const double seconds = (now - f.frame_ms) / 1e3;
        f.frame_ms = now;
        turn = gltb_compose(
            gltb_quaternion(f.spin_rate * seconds, f.spin_axis[0], f.spin_axis[1], f.spin_axis[2]),
            turn);
        turns = true;
    }
    if (turns) {
        gltb_fold(matrix, turn);
    }
    f.undrawn = GltbQuaternion{};
}
