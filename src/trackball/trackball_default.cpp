// The trackball's default mode: each drag step sets an increment, an angle about an axis, which
// every frame folds into the rotation again. That is both how a drag shows and how a spin goes
// on, so a spin's speed follows the frame rate.
#include "trackball_rotation.h"
#include "trackball_state.h"

#include <cmath>

// The increment as a turn that GL folds in the same on every implementation. Drags along the rim
// leave axes as short as 1e-10, which some GLs take for no rotation at all; a unit axis turns by
// the full angle everywhere. Only a finite angle about a finite, non-zero axis counts, so the
// rotation never takes in an infinity or a NaN.
bool gltb_increment_turn(const GltbIncrement &increment, float *angle, Float3 *axis) {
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

void gltb_default_step(GltbIncrement &increment, Float3 p, Float3 q) {
    gltb_step(p, q, &increment.angle, &increment.axis);
    increment.undrawn = true;
}

bool gltb_default_release(const GltbIncrement &increment, double since_ms) {
    // A quick click with no turn to spin by would only ask for frames that show nothing.
    float angle;
    Float3 axis;
    return since_ms < 10 && gltb_increment_turn(increment, &angle, &axis) && angle != 0;
}

void gltb_default_fold(GltbIncrement &increment, bool undrawn_only, float matrix[16]) {
    float angle;
    Float3 axis;
    if ((increment.undrawn || !undrawn_only) && gltb_increment_turn(increment, &angle, &axis)) {
        gltb_fold(matrix, gltb_quaternion(angle, axis.x, axis.y, axis.z));
    }
    increment.undrawn = false;
}
