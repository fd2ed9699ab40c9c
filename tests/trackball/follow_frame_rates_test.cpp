// Follow mode at every frame rate from 10 Hz up, at every phase of the hand against the frames:
// the simulation's hand on a 1 kHz mouse, handed on by a program's loop that draws every frame
// and hands each frame's events on together at its end, some microseconds apart, without the
// hand's times and with them. The spin against the hand's own rate at the lift.
#include "hand_simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int phases = 17;

// The spins of `path` lifted at `release_ms` at every phase of a loop at `hz`, as shares of the
// hand's rate at the lift (or at `moving_ms`, where it stopped before); none where a phase did not
// spin.
struct Spins {
    double lowest = 1e9, highest = -1e9;
    int none = 0;
};

Spins spins_of(const HandPath &path, double release_ms, double hz, bool hand_times,
               double moving_ms = -1) {
    const Gesture g = sampled(path, release_ms);
    const double own = hand_rate_at(path, moving_ms >= 0 ? moving_ms : release_ms);
    Spins s;
    for (int k = 0; k < phases; k++) {
        Loop loop;
        loop.hz = hz;
        loop.phase_ms = k * (1000 / hz) / phases;
        loop.hand_times = hand_times;
        const Outcome o = deliver(g, loop);
        if (!o.spins) {
            s.none++;
            continue;
        }
        s.lowest = std::min(s.lowest, o.rate / own);
        s.highest = std::max(s.highest, o.rate / own);
    }
    return s;
}

// Along the window's middle row, rightwards at `px_per_ms` from pixel x0.
HandPath rightwards(double x0, double px_per_ms) {
    return [=](double t, double *x, double *y) {
        *x = x0 + px_per_ms * t;
        *y = 150;
    };
}

// Still at pixel x0 until `from_ms`, then rightwards at `px_per_ms` until `to_ms`, then still.
HandPath stretch_of(double x0, double from_ms, double to_ms, double px_per_ms) {
    return [=](double t, double *x, double *y) {
        *x = stretch(t, x0, from_ms, to_ms, px_per_ms);
        *y = 150;
    };
}

class FrameRates : public ::testing::TestWithParam<double> {
  protected:
    double period() const {
        return 1000 / GetParam();
    }
};

std::string rate_name(const ::testing::TestParamInfo<double> &info) {
    return std::to_string(static_cast<int>(info.param)) + "Hz";
}

// Without times a steady drag of 300 ms, lifted 5 ms after it stops, spins at its rate, within
// 12 %: put back evenly over the frames, the hand's positions keep the steps of its pixels, which
// at 144 Hz, three or four a frame, leave it within 20 %. The lift often comes a frame after the
// last motion, which the window for a quick release takes in.
TEST_P(FrameRates, WithoutTimesASteadyDragSpinsAtItsRate) {
    const Spins s = spins_of(stretch_of(75, 0, 300, 0.5), 305, GetParam(), false, 300);
    EXPECT_EQ(s.none, 0);
    EXPECT_GT(s.lowest, GetParam() > 100 ? 0.8 : 0.88);
    EXPECT_LT(s.highest, 1.05);
    std::printf("%g Hz, a steady drag: %.2f to %.2f of the hand's rate\n", GetParam(), s.lowest,
                s.highest);
}

// A flick of two frames or three from the press, across the window's middle, at 1 px/ms or
// slower where that would leave the window, spins the hand's way near its speed: within 25 % of
// it.
TEST_P(FrameRates, WithoutTimesAFlickOfTwoFramesOrMoreSpinsNearTheHandsSpeed) {
    for (const int frames : {2, 3}) {
        const double length_ms = frames * period();
        const double speed = std::min(1.0, 120 / length_ms);
        const Spins s =
            spins_of(rightwards(150 - speed * length_ms / 2, speed), length_ms, GetParam(), false);
        EXPECT_EQ(s.none, 0) << frames << " frames";
        EXPECT_GT(s.lowest, 0.75) << frames << " frames";
        EXPECT_LT(s.highest, 1.25) << frames << " frames";
        std::printf("%g Hz, a flick of %d frames: %.2f to %.2f of the hand's speed\n", GetParam(),
                    frames, s.lowest, s.highest);
    }
}

// Shorter flicks, and a press that comes with its first motions in one frame, give the hand's way
// but no speed the hand did not have: the positions came together, and the trackball reads them
// at the slowest pace that fits the frames they waited through. At most a quarter faster than the
// hand, the pixel steps of a short frame.
TEST_P(FrameRates, WithoutTimesNoSpinIsFasterThanTheHand) {
    for (const double length_ms : {10.0, 20.0, 40.0}) {
        const Spins s = spins_of(rightwards(130, 1.5), length_ms, GetParam(), false);
        EXPECT_GT(s.lowest, 0) << length_ms << " ms: the hand's way";
        EXPECT_LT(s.highest, 1.25) << length_ms << " ms: " << s.highest;
    }
}

// A flick, then a rest of three frames and at least 60 ms before the lift, never spins.
TEST_P(FrameRates, WithoutTimesARestOfAFewFramesNeverSpins) {
    const double rest_ms = std::max(60.0, 3 * period());
    const Spins s = spins_of(stretch_of(100, 0, 60, 2), 60 + rest_ms, GetParam(), false);
    EXPECT_EQ(s.none, phases);
}

// With the hand's own times the frame rate, the phase and the library's clock, 5,000 s from the
// hand's, change nothing: every phase spins as the hand delivered at its own pace does, and a
// steady drag within 5 % of the hand's rate, a flick within 10 % of its speed.
TEST_P(FrameRates, WithTheHandsTimesTheLoopChangesNothing) {
    struct Case {
        const char *name;
        HandPath path;
        double release_ms;
        double tolerance;
    };
    const Case cases[] = {
        {"a steady drag", rightwards(75, 0.5), 300, 0.05},
        {"a 10 ms flick", rightwards(135, 3), 10, 0.1},
        {"a 40 ms flick", rightwards(120, 1.5), 40, 0.1},
        {"a flick after a hold of 1 s", stretch_of(135, 1000, 1020, 1.5), 1020, 0.1}};
    for (const Case &c : cases) {
        Loop unpaced;
        unpaced.hand_times = true;
        const Gesture g = sampled(c.path, c.release_ms);
        const Outcome alone = deliver(g, unpaced);
        ASSERT_TRUE(alone.spins) << c.name;
        EXPECT_NEAR(alone.rate / hand_rate_at(c.path, c.release_ms), 1, c.tolerance) << c.name;
        for (int k = 0; k < phases; k++) {
            Loop loop = unpaced;
            loop.hz = GetParam();
            loop.phase_ms = k * period() / phases;
            const Outcome o = deliver(g, loop);
            ASSERT_TRUE(o.spins) << c.name << ", phase " << loop.phase_ms;
            // The same spin, to the single precision of the rotation it is read back from.
            EXPECT_NEAR(o.rate / alone.rate, 1, 1e-5) << c.name << ", phase " << loop.phase_ms;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, FrameRates, ::testing::Values(10.0, 20.0, 30.0, 60.0, 144.0),
                         rate_name);

// Whatever the loop, with its times: a hand that turns back in its last 20 ms spins the new way,
// one that slows to a stop reads a tenth of its speed at the lift, below its average over its last
// 50 ms, and one that rests before the lift does not spin.
TEST(WithTheHandsTimes, TheSpinIsTheHandsAtTheLift) {
    const HandPath back = [](double t, double *x, double *y) {
        *x = 60 + (t < 150 ? t : 300 - t);
        *y = 150;
    };
    EXPECT_LT(deliver(sampled(back, 170), {60, 5, true}).rate, 0);
    const HandPath slowing = [](double t, double *x, double *y) {
        *x = 60 + t - 0.9 * t * t / 400;
        *y = 150;
    };
    const Outcome slowed = deliver(sampled(slowing, 200), {60, 5, true});
    EXPECT_NEAR(slowed.rate / hand_rate_at(slowing, 200), 1, 0.1);
    EXPECT_LT(slowed.rate, 0.6 * hand_rate_at(slowing, 175));
    const Outcome rested = deliver(sampled(stretch_of(100, 0, 60, 2), 160), {60, 5, true});
    EXPECT_FALSE(rested.spins);
}

// A browser's positions are fractional: a steady hand round the window's centre, where every
// pixel of the way turns the model alike, reads its rate within 1 %.
TEST(WithTheHandsTimes, FractionalPositionsReadASteadyHandWithin1Percent) {
    const HandPath circle = [](double t, double *x, double *y) {
        *x = 150 + 100 * std::cos(t / 400);
        *y = 150 + 100 * std::sin(t / 400);
    };
    const Outcome o = deliver(sampled(circle, 300, true), {144, 3, true});
    ASSERT_TRUE(o.spins);
    EXPECT_NEAR(o.speed / std::fabs(hand_rate_at(circle, 300)), 1, 0.01);
}

} // namespace
