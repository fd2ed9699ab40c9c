// The velocity tracker alone: the platforms' properties of a fling's reading at the newest
// position, on hands whose velocity is known, and for each of the tracker's rules (the horizon,
// the gap, the caps, the batching, the stretch's weights and its 45-degree rule) a hand whose
// reading that rule decides.
#include "velocity_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Positions every `step_ms` from `from_ms` to `to_ms`, at path(t).
std::vector<GltbHandPoint> along(double from_ms, double to_ms, double step_ms,
                                 const std::function<double(double)> &path) {
    std::vector<GltbHandPoint> points;
    for (double t = from_ms; t <= to_ms + 1e-9; t += step_ms) {
        points.push_back({t, {path(t), 0}});
    }
    return points;
}

std::vector<GltbHandPoint> then(std::vector<GltbHandPoint> a, const std::vector<GltbHandPoint> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The reading about the eye's x axis, in degrees per second; NaN where there is none.
double reading(const std::vector<GltbHandPoint> &points, double stretch_ms = 0) {
    double velocity[2] = {7, 7};
    if (!gltb_hand_velocity(points.data(), static_cast<int>(points.size()), nullptr, stretch_ms,
                            velocity)) {
        EXPECT_EQ(velocity[0], 0);
        EXPECT_EQ(velocity[1], 0);
        return NAN;
    }
    EXPECT_EQ(velocity[1], 0) << "a hand along x turns about x alone";
    return velocity[0];
}

// A hand at 0.5 degrees a millisecond, then as `path` from 100 ms, sampled every millisecond.
std::vector<GltbHandPoint> after_a_steady_start(const std::function<double(double)> &path) {
    return then(along(0, 99, 1, [](double t) { return 0.5 * t; }), along(100, 200, 1, path));
}

TEST(VelocityTracker, AConstantHandReadsItsVelocityWithin1Percent) {
    std::vector<GltbHandPoint> points;
    for (double t = 0; t <= 300; t += 1) {
        points.push_back({t, {0.5 * t, -0.25 * t}});
    }
    double velocity[2];
    ASSERT_TRUE(
        gltb_hand_velocity(points.data(), static_cast<int>(points.size()), nullptr, 0, velocity));
    EXPECT_NEAR(velocity[0], 500, 5);
    EXPECT_NEAR(velocity[1], -250, 2.5);
}

// At the newest position, not over a stretch: a hand slowing to 0.25 degrees a millisecond reads
// 250 degrees a second, below its average over any stretch before it, and one speeding up to
// 1.5 reads 1500, above it; the fit of degree 2 reads such a hand exactly.
TEST(VelocityTracker, ASlowingHandReadsLowerAndOneSpeedingUpHigher) {
    const double slowing = reading(after_a_steady_start(
        [](double t) { return 50 + 0.5 * (t - 100) - (t - 100) * (t - 100) / 800; }));
    EXPECT_NEAR(slowing, 250, 1e-6);
    const double speeding = reading(after_a_steady_start(
        [](double t) { return 50 + 0.5 * (t - 100) + (t - 100) * (t - 100) / 200; }));
    EXPECT_NEAR(speeding, 1500, 1e-6);
}

// A hand that stops short, its positions repeated at rest: the fit of degree 2 overshoots past
// where it stopped, and would read backwards.
TEST(VelocityTracker, ASuddenStopNeverReadsBackwards) {
    for (double rest_ms = 4; rest_ms <= 60; rest_ms += 4) {
        const auto points = then(along(0, 150, 1, [](double t) { return t; }),
                                 along(151, 150 + rest_ms, 1, [](double) { return 150; }));
        const double v = reading(points);
        EXPECT_GE(v, 0) << "a rest of " << rest_ms << " ms";
        EXPECT_LT(v, 1000) << "a rest of " << rest_ms << " ms";
    }
}

TEST(VelocityTracker, ARestWithRepeatedPositionsReadsZero) {
    const auto points = then(along(0, 100, 1, [](double t) { return 2 * t; }),
                             along(101, 300, 1, [](double) { return 200; }));
    EXPECT_EQ(reading(points), 0);
    EXPECT_EQ(reading(points, 16), 0);
}

// The lift, where it is known, is a position at rest at the newest one's place: 4 ms or more
// after it, a hand that stopped before it let go, which reads the slower; sooner, a hand that has
// not yet reached its next pixel, which reads as if it had not lifted.
TEST(VelocityTracker, TheLiftIsAPositionAtRestABatchAfterTheNewest) {
    const auto points = along(0, 100, 2, [](double t) { return t; });
    double moving[2], lifted[2], soon[2];
    const double at_4_ms = 104, at_3_ms = 103;
    ASSERT_TRUE(
        gltb_hand_velocity(points.data(), static_cast<int>(points.size()), nullptr, 0, moving));
    ASSERT_TRUE(
        gltb_hand_velocity(points.data(), static_cast<int>(points.size()), &at_4_ms, 0, lifted));
    ASSERT_TRUE(
        gltb_hand_velocity(points.data(), static_cast<int>(points.size()), &at_3_ms, 0, soon));
    EXPECT_NEAR(moving[0], 1000, 1e-6);
    EXPECT_LT(lifted[0], 900);
    EXPECT_EQ(soon[0], moving[0]);
}

// The rules, each deciding a reading: the hand's positions and what the tracker reads of them.
struct Rule {
    const char *name;
    std::vector<GltbHandPoint> points;
    double stretch_ms;
    double expected; // degrees per second about x; NaN for no reading
    double tolerance;
};

void PrintTo(const Rule &c, std::ostream *os) {
    *os << c.name;
}

class Rules : public ::testing::TestWithParam<Rule> {};

TEST_P(Rules, DecideTheReading) {
    const Rule &c = GetParam();
    const double v = reading(c.points, c.stretch_ms);
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(v)) << v;
    } else {
        EXPECT_NEAR(v, c.expected, c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hands, Rules,
    ::testing::Values(
        // Fast before a wait of more than 40 ms, slow after it: the wait cuts the history, and
        // the slow part alone is read. A wait of 40 ms is no pause, and the fast part bends the
        // fit.
        Rule{"AWaitOver40MsCutsTheHistory",
             then(along(0, 100, 4, [](double t) { return 2 * t; }),
                  along(141, 165, 4, [](double t) { return 282 + (t - 141); })),
             0, 1000, 1e-6},
        Rule{"AWaitOf40MsDoesNot",
             then(along(0, 100, 4, [](double t) { return 2 * t; }),
                  along(140, 164, 4, [](double t) { return 280 + (t - 140); })),
             0, 1337.67, 0.01},
        // Positions more than 100 ms older than the newest do not count: a hand that turned the
        // other way long ago.
        Rule{"OnlyTheLast100Ms",
             then(along(0, 16, 8, [](double t) { return -t; }),
                  along(24, 124, 8, [](double t) { return -16 + 2 * (t - 24); })),
             0, 2000, 1e-6},
        // Of 26 positions 4 ms apart, the fit takes the newest 20: the bend 80 ms back is out.
        Rule{"AtMost20Positions",
             then(along(0, 20, 4, [](double t) { return 0.25 * t * t; }),
                  along(24, 100, 4, [](double t) { return 100 + 3 * (t - 24); })),
             0, 3000, 1e-6},
        // Positions a millisecond apart whose pixel steps come every other millisecond: the fit
        // takes them 4 ms apart, where they lie on the hand's line.
        Rule{"PositionsTakenAtLeast4MsApart",
             along(0, 60, 1,
                   [](double t) { return std::floor(t / 2) + (std::fmod(t, 4) == 2) * 3; }),
             0, 500, 1e-6},
        // A drag of 2 ms from the press: fewer than three positions 4 ms apart, so those half a
        // millisecond apart are taken, a fit of degree 1.
        Rule{"AShortDragTakesItsPositionsCloser", {{10, {0, 0}}, {12, {3, 0}}}, 0, 1500, 1e-6},
        // Positions less than half a millisecond apart came together: one time, no reading.
        Rule{"PositionsTogetherAreNoVelocity", {{10, {0, 0}}, {10.2, {30, 0}}}, 0, NAN, 0},
        Rule{"OnePosition", {{10, {1, 0}}}, 0, NAN, 0},
        // A jump of 90 degrees in a millisecond reads the fastest velocity, 10,000 a second.
        Rule{"HeldTo10000DegreesASecond", {{0, {0, 0}}, {1, {90, 0}}}, 0, 10000, 1e-6},
        // Read over a stretch of 16 ms: a hand that sped up from 0.5 to 2 degrees a millisecond
        // 20 ms before the newest reads near its new speed, the positions before the stretch
        // weighing a tenth.
        Rule{"OverAStretchTheOlderPositionsWeighATenth",
             then(along(0, 180, 2, [](double t) { return 0.5 * t; }),
                  along(182, 200, 2, [](double t) { return 90 + 2 * (t - 180); })),
             16, 1706.85, 0.01}),
    [](const auto &info) { return info.param.name; });

// Read over a stretch: a jump of the pointer across the hand's path and back (a glitch of the
// window system) bends the fit's last stretch well away from the hand, more than 45 degrees; the
// hand's own turn over the stretch, 16 degrees about x in 16 ms, is read instead.
TEST(VelocityTracker, OverAStretchTheHandsOwnTurnWhereTheFitTurnsAway) {
    std::vector<GltbHandPoint> points;
    for (double t = 0; t <= 200; t += 4) {
        points.push_back({t, {t, t == 188 ? 200.0 : 0.0}});
    }
    double velocity[2];
    ASSERT_TRUE(
        gltb_hand_velocity(points.data(), static_cast<int>(points.size()), nullptr, 16, velocity));
    EXPECT_NEAR(velocity[0], 1000, 1e-6);
    EXPECT_NEAR(velocity[1], 0, 1e-6);
}

} // namespace
