// The hand's own times and fractional positions, through gltb_on_button_at and
// gltb_on_motion_at: on a clock of the program's far from the library's, in both modes, mixed
// with the calls without times, and with times or positions that are not numbers.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "offscreen_gl.h"
#include "rotation.h"
#include "trackball_reset.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;

// The library's clocks at `ms`: GLUT's counts whole milliseconds.
void at(double ms) {
    glut_stand_in.elapsed_ms = static_cast<int>(std::floor(ms));
    glut_stand_in.clock_ms = ms;
}

class HandTimes : public GlTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        glLoadIdentity();
        trackball_reset();
        gltb_resize(300, 300);
        gltb_set_follow(GetParam());
    }
    void TearDown() override {
        gltb_set_follow(false);
        GlTest::TearDown();
    }
};

// The program's clock, a day ahead of the library's, which runs from 0.
constexpr double hand_clock = 86'400'000;

// A drag rightwards along the middle row, a pixel and a half every millisecond on the hand's
// clock from the press at hand time 0, delivered 30 ms late all at once, as a program busy for
// a frame hands it on; released at hand time `release_ms`.
void late_flick(double release_ms) {
    at(30);
    gltb_on_button_at(middle, true, 130, 150, hand_clock);
    for (int i = 1; i <= 20; i++) {
        at(30 + 0.002 * i);
        gltb_on_motion_at(130 + 1.5 * i, 150, hand_clock + i);
    }
    at(30.05);
    gltb_on_button_at(middle, false, 160, 150, hand_clock + release_ms);
}

// The first frame after the release, 5 ms later on the library's clock, turns by the spin's rate
// for those 5 ms, however far the program's clock is from the library's: no jump.
TEST_P(HandTimes, AClockFarFromTheLibrarysDoesNotMakeTheSpinJump) {
    if (!GetParam()) {
        GTEST_SKIP() << "the default mode's spin turns by its last step a frame";
    }
    late_flick(21);
    ASSERT_TRUE(gltb_spinning());
    const Matrix released = trackball_frame();
    at(35.05);
    const Turn first = turn_between(released, trackball_frame());
    at(40.05);
    const Turn second = turn_between(released, trackball_frame());
    EXPECT_GT(first.degrees, 1);
    EXPECT_NEAR(second.degrees, 2 * first.degrees, 1e-3);
}

// The release rules read the hand's times, not when the events came 30 ms late: in the default
// mode 9 ms after the last motion spins, 10 does not; in follow mode 50 ms does not, and a hand
// that rests before it lifts spins the slower for the rest, its lift a position at rest.
TEST_P(HandTimes, TheReleaseRulesReadTheHandsTimes) {
    if (!GetParam()) {
        late_flick(29);
        EXPECT_TRUE(gltb_spinning());
        SetUp();
        late_flick(30);
        EXPECT_FALSE(gltb_spinning());
        return;
    }
    const auto rate_after_a_rest = [this](double rest_ms) {
        SetUp();
        late_flick(20 + rest_ms);
        if (!gltb_spinning()) {
            return 0.0;
        }
        const Matrix released = trackball_frame();
        at(35.05);
        return turn_between(released, trackball_frame()).degrees / 5 * 1e3;
    };
    const double straight = rate_after_a_rest(0);
    const double rested = rate_after_a_rest(6);
    EXPECT_GT(straight, 500);
    EXPECT_GT(rested, 0);
    EXPECT_LT(rested, straight);
    EXPECT_EQ(rate_after_a_rest(50), 0);
}

// A program may hand each motion on twice: with its time and fractional position, and again
// from a GLUT callback without them, whole pixels, as the page does. Once motions come with
// times the plain ones change nothing, and a plain press and release take the hand's clock
// from them.
TEST_P(HandTimes, PlainCallsBesideTimedOnesChangeNothing) {
    const auto drag = [](bool plain_too) {
        at(0);
        gltb_on_mouse(middle, GLUT_DOWN, 130, 150);
        for (int i = 1; i <= 20; i++) {
            at(i);
            gltb_on_motion_at(130 + 1.3 * i, 150.4, hand_clock + i);
            if (plain_too) {
                gltb_on_motion(static_cast<int>(130 + 1.3 * i), 150);
            }
        }
        at(20.5);
        gltb_on_mouse(middle, GLUT_UP, 156, 150);
        return trackball_frame();
    };
    const Matrix timed = drag(false);
    ASSERT_TRUE(gltb_spinning());
    SetUp();
    expect_matrix_near(drag(true), timed, 0);
    EXPECT_TRUE(gltb_spinning());
}

// The page's glue hands the release's own sample, where the hand let go, before the plain
// release that GLUT's callback makes, however late the page takes them both: the release is
// timed by it, and judged by the hand's last movement. Plain press and release, timed motions
// a 60 Hz frame apart of the hand's that come 60 ms apart, as on a busy page; a flick spins, in
// the default mode with its last step, and a hand held still for 100 ms before it lets go does
// not. So too where the motions come plain, 10 ms apart, and the release's sample alone has a
// time.
TEST_P(HandTimes, TheReleasesOwnSampleTimesAPlainRelease) {
    const auto drag = [](double held_ms, bool timed_motions = true) {
        at(0);
        gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
        double hand = hand_clock;
        for (int i = 1; i <= 4; i++) {
            at((timed_motions ? 60.0 : 10.0) * i);
            hand += 16.7;
            if (timed_motions) {
                gltb_on_motion_at(150 + 6 * i, 150, hand);
            }
            gltb_on_motion(150 + 6 * i, 150);
        }
        at((timed_motions ? 60.0 : 10.0) * 4 + 1 + held_ms);
        gltb_on_motion_at(174, 150, hand + 1 + held_ms);
        at((timed_motions ? 60.0 : 10.0) * 4 + 1.01 + held_ms);
        gltb_on_mouse(middle, GLUT_UP, 174, 150);
        return gltb_spinning();
    };
    EXPECT_TRUE(drag(0));
    const Matrix released = trackball_frame();
    at(60.0 * 4 + 17);
    EXPECT_GT(turn_between(released, trackball_frame()).degrees, 0.5)
        << "a spin that turns nothing";
    SetUp();
    EXPECT_FALSE(drag(100));
    SetUp();
    EXPECT_TRUE(drag(0, false)) << "plain motions";
    SetUp();
    EXPECT_FALSE(drag(100, false)) << "plain motions";
}

// A press with a time and motions without: the drag is on the hand's clock, each plain motion
// placed on it by the library's clock since the press, so the quick release is the hand's.
TEST_P(HandTimes, APlainMotionInADragOnTheHandsClockIsTimedByTheLibrarysClockSince) {
    at(0);
    gltb_on_button_at(middle, true, 130, 150, hand_clock);
    at(5);
    gltb_on_motion(140, 150);
    at(6);
    gltb_on_button_at(middle, false, 140, 150, hand_clock + 5 + (GetParam() ? 1 : 9));
    EXPECT_TRUE(gltb_spinning()) << "released soon after the motion by the hand's clock";
    SetUp();
    at(0);
    gltb_on_button_at(middle, true, 130, 150, hand_clock);
    at(5);
    gltb_on_motion(140, 150);
    at(6);
    gltb_on_button_at(middle, false, 140, 150, hand_clock + 5 + (GetParam() ? 50 : 10));
    EXPECT_FALSE(gltb_spinning());
}

// A time that is not a number is no time: the event is timed as it comes. A position that is not
// a number is no position: it turns nothing.
TEST_P(HandTimes, TimesAndPositionsThatAreNotNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    at(0);
    gltb_on_button_at(middle, true, 130, 150, nan);
    at(2);
    gltb_on_motion_at(140, 150, inf);
    at(3);
    gltb_on_motion_at(nan, 150, 3);
    gltb_on_motion_at(150, -inf, 3);
    at(4);
    gltb_on_button_at(middle, false, 140, 150, nan);
    EXPECT_TRUE(gltb_spinning()) << "released 2 ms after the last motion, as it came";
    const Matrix m = trackball_frame();
    for (float v : m) {
        ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_NEAR(orthonormality_error(m), 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Modes, HandTimes, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Follow" : "Default"; });

} // namespace
