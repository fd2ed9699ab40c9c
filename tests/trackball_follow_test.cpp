// The trackball's follow mode beside its default mode, driven through its entry points with both
// stand-in clocks set together: a hand that moves at known times, and frames that come at a
// display's pace. What the frames turn is read back from the rotation each one multiplies on.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "modules_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;

// Sets both clocks to `ms`: GLUT's counts whole milliseconds, the trackball's fine one does not.
void at(double ms) {
    glut_stand_in.elapsed_ms = static_cast<int>(std::floor(ms));
    glut_stand_in.clock_ms = ms;
}

// A trackball at rest in follow mode in a 300 x 300 window with the identity rotation.
void start_following() {
    glLoadIdentity();
    modules_reset();
    gltb_resize(300, 300);
    gltb_set_follow(true);
}

class Follow : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        start_following();
    }
    void TearDown() override {
        gltb_set_follow(false);
        GlTest::TearDown();
    }
};

// A hand that moves one pixel every 2 ms for 200 ms, rightwards and a little down through the
// centre, so that its steps do not all share one axis: motion i (1 to 100) at 2i ms.
constexpr int hand_motions = 100;
int hand_x(int i) {
    return 100 + i;
}
int hand_y(int i) {
    return 130 + i / 3;
}
double hand_ms(int i) {
    return 2.0 * i;
}

// The hand's drag, pressed at time 0, delivered as a display that paces frames every
// `interval_ms` delivers it: the motions since the last frame all at the next frame's time, then
// the frame. An interval of 0 delivers each motion at its own time with a frame after it. The
// release comes 1 ms after the last motion, and is delivered the same way. Returns the time of
// the last frame.
double paced_drag(double interval_ms) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, hand_x(0), hand_y(0));
    double frame_ms = 0;
    const auto deliver_until = [&](double hand_time) {
        if (interval_ms == 0) {
            at(hand_time);
            return;
        }
        while (frame_ms < hand_time) {
            frame_ms += interval_ms;
            at(frame_ms);
            trackball_frame();
        }
    };
    for (int i = 1; i <= hand_motions; i++) {
        deliver_until(hand_ms(i));
        gltb_on_motion(hand_x(i), hand_y(i));
        if (interval_ms == 0) {
            frame_ms = hand_ms(i);
            trackball_frame();
        }
    }
    deliver_until(hand_ms(hand_motions) + 1);
    gltb_on_mouse(middle, GLUT_UP, hand_x(hand_motions), hand_y(hand_motions));
    return frame_ms;
}

// The same motions turn the model the same however many come before each frame.
class Grouping : public Follow, public ::testing::WithParamInterface<int> {};

// Motion i of the table's drag; the drag sweeps most of the window so that errors would show.
int sweep_x(int i) {
    return 60 + i;
}
int sweep_y(int i) {
    return 250 - (i * i) / 60;
}

Matrix drag_in_groups(int per_frame) {
    start_following();
    gltb_on_mouse(middle, GLUT_DOWN, sweep_x(0), sweep_y(0));
    for (int i = 1; i <= 96; i++) {
        gltb_on_motion(sweep_x(i), sweep_y(i));
        if (i % per_frame == 0) {
            trackball_frame();
        }
    }
    return trackball_frame();
}

TEST_P(Grouping, GivesTheMatrixOfOneMotionPerFrame) {
    const Matrix one = drag_in_groups(1);
    ASSERT_GT(turn_of(one).degrees, 60) << "the drag turns far enough to show a loss";
    expect_matrix_near(drag_in_groups(GetParam()), one, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(MotionsPerFrame, Grouping, ::testing::Values(4, 16));

TEST_F(Follow, AFrameWithNoNewMotionTurnsNothingWhileTheButtonIsHeld) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(5);
    gltb_on_motion(170, 150);
    const Matrix after_step = trackball_frame();
    ASSERT_GT(turn_of(after_step).degrees, 1);
    // An exposure, and a redisplay after another button, each draw a frame with no motion.
    at(30);
    expect_matrix_near(trackball_frame(), after_step, 0);
    gltb_on_mouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 170, 150);
    expect_matrix_near(trackball_frame(), after_step, 0);
}

TEST_F(Follow, AtRestTheRotationStaysBitForBit) {
    paced_drag(16.7);
    at(1000);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150); // a press stops the spin
    const Matrix rest = trackball_frame();
    for (int i = 0; i < 100; i++) {
        expect_matrix_near(trackball_frame(), rest, 0);
    }
}

// The spin's rate in degrees per second, measured over 20 frames `interval_ms` apart from a
// frame drawn now, right after the release.
double spin_rate(double interval_ms, std::vector<double> *turns) {
    Matrix before = trackball_frame();
    double t = glut_stand_in.clock_ms;
    double degrees = 0;
    for (int i = 0; i < 20; i++) {
        t += interval_ms;
        at(t);
        const Matrix now = trackball_frame();
        turns->push_back(turn_between(before, now).degrees);
        degrees += turns->back();
        before = now;
    }
    return degrees / (20 * interval_ms) * 1e3;
}

// A steady hand released while moving spins at the same rate at any frame rate.
class SpinRate : public Follow, public ::testing::WithParamInterface<double> {};

TEST_P(SpinRate, IsTheHandsWhateverTheFrameInterval) {
    std::vector<double> turns;
    paced_drag(0);
    const double unpaced = spin_rate(1.0, &turns);
    ASSERT_GT(unpaced, 100) << "degrees per second";

    start_following();
    const double interval = GetParam();
    turns.clear();
    paced_drag(interval);
    const double paced = spin_rate(interval, &turns);
    EXPECT_NEAR(paced / unpaced, 1, 0.05) << paced << " against " << unpaced << " degrees/s";
    // Frames evenly apart turn evenly: the spin is timed on the fine clock, not in whole
    // milliseconds.
    for (size_t i = 1; i < turns.size(); i++) {
        EXPECT_NEAR(turns[i] / turns[i - 1], 1, 0.02) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameIntervalsMs, SpinRate, ::testing::Values(1.0, 6.944, 16.667, 33.333));

// Whether a release spins: the last motion at 10 ms, a frame at once that may block on the
// display for `frame_ms`, and the release `gap_ms` after the motion, delivered no earlier than
// the frame's end.
struct Release {
    const char *name;
    bool follow;
    double frame_ms; // 0 for no frame in between
    double gap_ms;
    bool spins;
};

void PrintTo(const Release &c, std::ostream *os) {
    *os << c.name;
}

class QuickRelease : public Follow, public ::testing::WithParamInterface<Release> {};

TEST_P(QuickRelease, SpinsByTheModesRule) {
    const Release &c = GetParam();
    gltb_set_follow(c.follow);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(5);
    gltb_on_motion(152, 150);
    at(10);
    gltb_on_motion(154, 150);
    if (c.frame_ms > 0) {
        trackball_frame();
    }
    at(10 + std::fmax(c.gap_ms, c.frame_ms));
    gltb_on_mouse(middle, GLUT_UP, 154, 150);
    EXPECT_EQ(glut_stand_in.idle != nullptr, c.spins);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickRelease,
    ::testing::Values(Release{"Default9msSpins", false, 0, 9, true},
                      Release{"Default10msStops", false, 0, 10, false},
                      Release{"DefaultFlickBehindA60HzFrameStops", false, 16.7, 4, false},
                      Release{"Follow4msSpins", true, 0, 4, true},
                      Release{"FollowFlickBehindA60HzFrameSpins", true, 16.7, 4, true},
                      Release{"FollowFlickBehindA30HzFrameSpins", true, 33.3, 4, true},
                      Release{"Follow49msSpins", true, 0, 49.9, true},
                      Release{"Follow50msStops", true, 0, 50, false},
                      Release{"FollowStillFor100msStops", true, 16.7, 100, false}));

TEST_F(Follow, AClickWithNoTurnDoesNotSpin) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(2);
    gltb_on_motion(150, 150);
    gltb_on_mouse(middle, GLUT_UP, 150, 150);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
}

// A release that GLUT delivers with no press since gltb_setup, or since the mode was chosen, has
// no hand to spin by, whatever the drag before: an open drag whose trackball is set up again,
// and a second release, straight after a change of mode, of a drag that spun.
TEST_F(Follow, ALoneReleaseAfterSetupOrAChangeOfModeSpinsNothing) {
    for (const bool setup : {true, false}) {
        at(0);
        gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
        at(5);
        gltb_on_motion(170, 150);
        if (setup) {
            gltb_setup(middle);
        } else {
            gltb_on_mouse(middle, GLUT_UP, 170, 150);
            ASSERT_NE(glut_stand_in.idle, nullptr);
            gltb_set_follow(false);
            gltb_set_follow(true);
        }
        at(6);
        gltb_on_mouse(middle, GLUT_UP, 170, 150);
        EXPECT_EQ(glut_stand_in.idle, nullptr) << (setup ? "after gltb_setup" : "after a change");
    }
}

// A spin, in each mode, and a press of the trackball's button.
class PressDuringASpin : public Follow, public ::testing::WithParamInterface<bool> {};

TEST_P(PressDuringASpin, StopsItInFollowModeOnly) {
    const bool follow = GetParam();
    gltb_set_follow(follow);
    const double last = paced_drag(0);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    at(last + 16.667);
    const Matrix before = trackball_frame();
    at(last + 20);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(last + 33.3);
    const Turn turn = turn_between(before, trackball_frame());
    EXPECT_EQ(glut_stand_in.idle != nullptr, !follow);
    EXPECT_EQ(turn.degrees > 0.01, !follow) << turn.degrees << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Modes, PressDuringASpin, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Follow" : "Default";
                         });

TEST_F(Follow, AHiddenSpinGoesOnWhereItWasWithNoJump) {
    double t = paced_drag(16.667);
    t += 16.667;
    at(t);
    Matrix before = trackball_frame();
    t += 16.667;
    at(t);
    Matrix now = trackball_frame();
    const double per_frame = turn_between(before, now).degrees;
    ASSERT_GT(per_frame, 0.1);

    gltb_on_window_status(GLUT_HIDDEN);
    EXPECT_EQ(glut_stand_in.idle, nullptr) << "no frames are asked for while hidden";
    t += 5000;
    at(t);
    gltb_on_window_status(GLUT_FULLY_RETAINED);
    EXPECT_NE(glut_stand_in.idle, nullptr) << "the spin goes on";
    t += 16.667;
    at(t);
    before = now;
    now = trackball_frame();
    EXPECT_NEAR(turn_between(before, now).degrees / per_frame, 1, 0.02)
        << "one frame's turn, not five seconds'";
}

// The spin switch, the same in both modes: off during a spin, it stops it and hands back the
// idle callback.
TEST_F(Follow, TheSpinSwitchStopsAFollowSpin) {
    paced_drag(16.667);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    gltb_set_spin(false);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    const Matrix before = trackball_frame();
    at(2000);
    expect_matrix_near(trackball_frame(), before, 0);
    gltb_set_spin(true);
}

// Changing the mode stops a spin: each mode spins by its own measure.
class ModeChange : public Follow, public ::testing::WithParamInterface<bool> {};

TEST_P(ModeChange, StopsASpin) {
    const bool from_follow = GetParam();
    gltb_set_follow(from_follow);
    const double last = paced_drag(0);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    gltb_set_follow(!from_follow);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    const Matrix before = trackball_frame();
    at(last + 100);
    expect_matrix_near(trackball_frame(), before, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeChange, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "FromFollow" : "FromDefault";
                         });

TEST_F(Follow, AChangeOfModeKeepsATurnNotYetDrawn) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(170, 140);
    const Matrix drawn = trackball_frame();
    ASSERT_GT(turn_of(drawn).degrees, 1);

    start_following();
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(170, 140);
    gltb_set_follow(false);
    expect_matrix_near(trackball_frame(), drawn, 1e-6);
}

} // namespace
