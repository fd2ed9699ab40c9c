#include "velocity_tracker.h"

#include <algorithm>
#include <cmath>

static constexpr double gltb_pi = 3.14159265358979323846;

// The fit's time unit: the horizon, so that its sums stay near 1 however the times fall.
static constexpr double gltb_fit_unit_ms = gltb_velocity_horizon_ms;

// Solves the n x n system a x = b (n at most 3) by Gaussian elimination with partial pivoting;
// false where it is singular.
static bool gltb_solve(int n, double a[3][3], double b[3], double x[3]) {
    for (int column = 0; column < n; column++) {
        int pivot = column;
        for (int row = column + 1; row < n; row++) {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) {
                pivot = row;
            }
        }
        if (std::fabs(a[pivot][column]) < 1e-12) {
            return false;
        }
        std::swap(a[column], a[pivot]);
        std::swap(b[column], b[pivot]);
        for (int row = column + 1; row < n; row++) {
            const double factor = a[row][column] / a[column][column];
            for (int k = column; k < n; k++) {
                a[row][k] -= factor * a[column][k];
            }
            b[row] -= factor * b[column];
        }
    }
    for (int row = n - 1; row >= 0; row--) {
        double sum = b[row];
        for (int k = row + 1; k < n; k++) {
            sum -= a[row][k] * x[k];
        }
        x[row] = sum / a[row][row];
    }
    return true;
}

// Writes into `taken`, newest first, the positions that a fit takes of `count`, each at least
// `apart` milliseconds before the one taken after it; returns how many.
static int gltb_take(const GltbHandPoint *points, int count, double apart,
                     const GltbHandPoint *taken[gltb_velocity_points]) {
    int n = 0;
    taken[n++] = &points[count - 1];
    const double newest_ms = points[count - 1].ms;
    for (int i = count - 2; i >= 0 && n < gltb_velocity_points; i--) {
        if (points[i + 1].ms - points[i].ms > gltb_velocity_gap_ms ||
            newest_ms - points[i].ms > gltb_velocity_horizon_ms) {
            break;
        }
        if (taken[n - 1]->ms - points[i].ms >= apart) {
            taken[n++] = &points[i];
        }
    }
    return n;
}

bool gltb_hand_velocity(const GltbHandPoint *points, int count, const double *lift_ms,
                        double stretch_ms, double velocity[2]) {
    velocity[0] = velocity[1] = 0;
    if (count < 1) {
        return false;
    }
    // The lift, a batch or more after the newest position, is a position at rest there: sooner, the
    // hand may not yet have reached its next pixel.
    GltbHandPoint with_lift[gltb_velocity_points + 1];
    if (lift_ms != nullptr && *lift_ms - points[count - 1].ms >= gltb_velocity_batch_ms) {
        const int kept = std::min(count, gltb_velocity_points);
        std::copy(points + count - kept, points + count, with_lift);
        with_lift[kept] = {*lift_ms, {points[count - 1].path[0], points[count - 1].path[1]}};
        points = with_lift;
        count = kept + 1;
    }
    // The positions the fit takes, newest first: at least a batch apart, or where that leaves
    // fewer than three, as little as positions may be apart.
    const GltbHandPoint *taken[gltb_velocity_points];
    int n = 0;
    for (const double apart : {gltb_velocity_batch_ms, gltb_velocity_apart_ms}) {
        n = gltb_take(points, count, apart, taken);
        if (n >= 3) {
            break;
        }
    }
    if (n < 2) {
        return false;
    }
    const double newest_ms = taken[0]->ms;
    const int degree = n >= 3 ? 2 : 1;
    stretch_ms = std::min(stretch_ms, newest_ms - taken[n - 1]->ms);

    // Weighted least squares of each coordinate against u, the time before the newest in fit
    // units: the normal equations' sums of powers of u, and of u's powers times the coordinate.
    // Read over a stretch, the positions older than it weigh less.
    double powers[5] = {0, 0, 0, 0, 0};
    double moments[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; i++) {
        const double u = (taken[i]->ms - newest_ms) / gltb_fit_unit_ms;
        const bool older = stretch_ms > 0 && newest_ms - taken[i]->ms > stretch_ms;
        double p = older ? gltb_velocity_older_weight : 1; // the weight, times u^k below
        for (int k = 0; k < 5; k++) {
            powers[k] += p;
            if (k < 3) {
                moments[0][k] += p * taken[i]->path[0];
                moments[1][k] += p * taken[i]->path[1];
            }
            p *= u;
        }
    }
    // The fitted P(u) = c0 + c1 u + c2 u^2 turns by (P(0) - P(-s)) / s over a stretch of s before
    // the newest position, which is c1 - c2 s: its derivative c1 there for a stretch of 0.
    const double s = stretch_ms / gltb_fit_unit_ms;
    for (int axis = 0; axis < 2; axis++) {
        double a[3][3], b[3], c[3] = {0, 0, 0};
        for (int row = 0; row <= degree; row++) {
            for (int column = 0; column <= degree; column++) {
                a[row][column] = powers[row + column];
            }
            b[row] = moments[axis][row];
        }
        if (!gltb_solve(degree + 1, a, b, c)) {
            velocity[0] = velocity[1] = 0;
            return false;
        }
        velocity[axis] = (c[1] - (degree == 2 ? c[2] * s : 0)) / gltb_fit_unit_ms * 1e3;
    }
    if (!std::isfinite(velocity[0]) || !std::isfinite(velocity[1])) {
        velocity[0] = velocity[1] = 0;
        return false;
    }

    // The hand's own turn, from the newest position back to the one the fit takes at the
    // stretch's start (or the last before it), or at the newest sample to the latest one that
    // lies elsewhere: its last step.
    const GltbHandPoint &newest = *taken[0];
    int start = 1;
    while (start + 1 < n && newest_ms - taken[start]->ms < stretch_ms) {
        start++;
    }
    if (stretch_ms == 0) {
        while (start + 1 < n && taken[start]->path[0] == newest.path[0] &&
               taken[start]->path[1] == newest.path[1]) {
            start++;
        }
    }
    const double own[2] = {newest.path[0] - taken[start]->path[0],
                           newest.path[1] - taken[start]->path[1]};
    const double agreement = velocity[0] * own[0] + velocity[1] * own[1];
    const double lengths = std::hypot(velocity[0], velocity[1]) * std::hypot(own[0], own[1]);
    if (stretch_ms == 0) {
        // A hand that stopped short bends the fit back past where it stopped: it reads no
        // velocity the other way, and none where it did not move at all.
        if (agreement <= 0) {
            velocity[0] = velocity[1] = 0;
            return true;
        }
    } else if (agreement <= std::cos(gltb_pi / 4) * lengths) {
        // A jump in the hand's positions can bend the fitted curve so that its last stretch
        // turns well away from the hand, more than 45 degrees, and a hand that came to rest
        // bends it back a little; the hand's own turn over the stretch is then its velocity,
        // none for a hand at rest over it.
        const double ms = newest_ms - taken[start]->ms;
        velocity[0] = ms > 0 ? own[0] / ms * 1e3 : 0;
        velocity[1] = ms > 0 ? own[1] / ms * 1e3 : 0;
    }
    const double rate = std::hypot(velocity[0], velocity[1]);
    if (rate > gltb_fastest_velocity) {
        velocity[0] *= gltb_fastest_velocity / rate;
        velocity[1] *= gltb_fastest_velocity / rate;
    }
    return true;
}
