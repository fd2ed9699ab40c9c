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

bool gltb_hand_velocity(const GltbHandPoint *points, int count, double velocity[2]) {
    velocity[0] = velocity[1] = 0;
    if (count < 1) {
        return false;
    }
    // The positions the fit takes, back from the newest.
    const double newest_ms = points[count - 1].ms;
    int first = count - 1;
    while (first > 0 && count - first < gltb_velocity_points &&
           newest_ms - points[first - 1].ms <= gltb_velocity_horizon_ms &&
           points[first].ms - points[first - 1].ms <= gltb_velocity_gap_ms) {
        first--;
    }
    int times = 1;
    for (int i = first + 1; i < count; i++) {
        times += points[i].ms != points[i - 1].ms;
    }
    if (times < 2) {
        return false;
    }
    const int degree = times >= 3 ? 2 : 1;
    const int n = degree + 1;

    // Weighted least squares of each coordinate against u, the time before the newest in fit
    // units: the normal equations' sums of powers of u, and of u's powers times the coordinate.
    double powers[5] = {0, 0, 0, 0, 0};
    double moments[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (int i = first; i < count; i++) {
        const double u = (points[i].ms - newest_ms) / gltb_fit_unit_ms;
        const bool older = newest_ms - points[i].ms > gltb_velocity_stretch_ms;
        double p = older ? gltb_velocity_older_weight : 1.0; // the weight, times u^k below
        for (int k = 0; k < 5; k++) {
            powers[k] += p;
            if (k < 3) {
                moments[0][k] += p * points[i].path[0];
                moments[1][k] += p * points[i].path[1];
            }
            p *= u;
        }
    }
    // The velocity over the stretch up to the newest position: (P(0) - P(-s)) / s for the fitted
    // P(u) = c0 + c1 u + c2 u^2, which is c1 - c2 s.
    const double stretch_ms = std::min(gltb_velocity_stretch_ms, newest_ms - points[first].ms);
    const double s = stretch_ms / gltb_fit_unit_ms;
    for (int axis = 0; axis < 2; axis++) {
        double a[3][3], b[3], c[3] = {0, 0, 0};
        for (int row = 0; row < n; row++) {
            for (int column = 0; column < n; column++) {
                a[row][column] = powers[row + column];
            }
            b[row] = moments[axis][row];
        }
        if (!gltb_solve(n, a, b, c)) {
            velocity[0] = velocity[1] = 0;
            return false;
        }
        const double per_unit = c[1] - (degree == 2 ? c[2] * s : 0);
        velocity[axis] = per_unit / gltb_fit_unit_ms * 1e3; // degrees per second
    }
    // The hand's own turn over the stretch, from the position taken at its start (or the last
    // before it) to the newest. A jump in the hand's positions can bend the fitted curve so that
    // its last stretch turns well away from the hand, more than 45 degrees, and a hand that came
    // to rest bends it back a little; the hand's own turn is then its velocity, none for a hand
    // at rest over the stretch.
    int start = first;
    while (start + 1 < count && points[start + 1].ms <= newest_ms - stretch_ms) {
        start++;
    }
    const double own[2] = {points[count - 1].path[0] - points[start].path[0],
                           points[count - 1].path[1] - points[start].path[1]};
    const double agreement = velocity[0] * own[0] + velocity[1] * own[1];
    const double lengths = std::hypot(velocity[0], velocity[1]) * std::hypot(own[0], own[1]);
    if (agreement <= std::cos(gltb_pi / 4) * lengths) {
        const double ms = newest_ms - points[start].ms;
        velocity[0] = ms > 0 ? own[0] / ms * 1e3 : 0;
        velocity[1] = ms > 0 ? own[1] / ms * 1e3 : 0;
    }
    return std::isfinite(velocity[0]) && std::isfinite(velocity[1]);
}
