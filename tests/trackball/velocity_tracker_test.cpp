// The velocity tracker alone, on tables of positions whose velocity is known.
#include "velocity_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Positions {
    const char *name;
    std::vector<GltbHandPoint> points;
    bool gives;         // a velocity at all
    double expected[2]; // degrees per second, where it gives one
};

void PrintTo(const Positions &c, std::ostream *os) {
    *os << c.name;
}

// Positions every `step_ms` from `from_ms` to `to_ms`, at path(t).
std::vector<GltbHandPoint> along(double from_ms, double to_ms, double step_ms,
                                 const std::function<void(double, double *)> &path) {
    std::vector<GltbHandPoint> points;
    for (double t = from_ms; t <= to_ms + 1e-9; t += step_ms) {
        GltbHandPoint p{t, {0, 0}};
        path(t, p.path);
        points.push_back(p);
    }
    return points;
}

std::vector<GltbHandPoint> then(std::vector<GltbHandPoint> a, const std::vector<GltbHandPoint> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class VelocityTracker : public ::testing::TestWithParam<Positions> {};

TEST_P(VelocityTracker, ReadsTheFittedPathsTurnOverItsLastStretch) {
    double velocity[2] = {7, 7};
    const bool gives = gltb_hand_velocity(GetParam().points.data(),
                                          static_cast<int>(GetParam().points.size()), 0, velocity);
    ASSERT_EQ(gives, GetParam().gives);
    for (int axis = 0; axis < 2; axis++) {
        EXPECT_NEAR(velocity[axis], GetParam().expected[axis],
                    1e-6 + 1e-9 * std::fabs(velocity[axis]))
            << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hands, VelocityTracker,
    ::testing::Values(
        // 0.5 degrees a millisecond about x and -0.25 about y, every 4 ms: exactly its slope.
        Positions{"Steady",
                  along(0, 200, 4, [](double t, double *p) { p[0] = 0.5 * t, p[1] = -0.25 * t; }),
                  true,
                  {500, -250}},
        // p = t^2 / 100: over the last 50 ms up to 200, (200^2 - 150^2) / 100 / 50 = 3.5 per ms.
        Positions{"SpeedingUp",
                  along(0, 200, 4, [](double t, double *p) { p[0] = t * t / 100, p[1] = 0; }),
                  true,
                  {3500, 0}},
        // The same hand slowing down to rest at 200: (0 - (-50)^2 / 100 ... ) read over 50 ms,
        // p = -(200 - t)^2 / 100: (0 + 25) / 50 = 0.5 per ms.
        Positions{"SlowingDown",
                  along(100, 200, 4,
                        [](double t, double *p) { p[0] = -(200 - t) * (200 - t) / 100, p[1] = 0; }),
                  true,
                  {500, 0}},
        // Fast before a wait of 60 ms, slow after it: the wait cuts the history.
        Positions{"CutAtAPause",
                  then(along(0, 100, 4, [](double t, double *p) { p[0] = 5 * t, p[1] = 0; }),
                       along(160, 200, 4,
                             [](double t, double *p) { p[0] = 500 + 0.1 * (t - 160), p[1] = 0; })),
                  true,
                  {100, 0}},
        // Positions older than 100 ms do not count: a hand that turned the other way long ago.
        Positions{"OnlyTheHorizon",
                  then(along(0, 96, 4, [](double t, double *p) { p[0] = 0, p[1] = -t; }),
                       along(100, 300, 4,
                             [](double t, double *p) { p[0] = 0, p[1] = -96 + 2 * (t - 100); })),
                  true,
                  {0, 2000}},
        // Two positions at distinct times: a fit of degree 1, their slope over their 2 ms.
        Positions{"TwoTimes", {{10, {0, 0}}, {12, {0, 3}}}, true, {0, 1500}},
        // One time: nothing to fit.
        Positions{"OneTime", {{10, {0, 0}}, {10, {0, 3}}}, false, {0, 0}},
        Positions{"OnePosition", {{10, {1, 3}}}, false, {0, 0}},
        // A hand at rest after a wait longer than the gap: the rest alone, which is still.
        Positions{"RestAfterAPause",
                  then({{0, {0, 0}}, {10, {5, 0}}},
                       along(60, 160, 16, [](double, double *p) { p[0] = 5, p[1] = 0; })),
                  true,
                  {0, 0}}),
    [](const auto &info) { return info.param.name; });

} // namespace
