// The trackball's follow mode beside its default mode, driven through its entry points with both
// stand-in clocks set together: a hand that moves at known times, and frames that come at a
// display's pace. What the frames turn is read back from the rotation each one multiplies on.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "trackball_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstdio>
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
    trackball_reset();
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

// A path for the hand: the pixel of motion i, 0 being the press.
struct HandPath {
    int (*x)(int);
    int (*y)(int);
};

// The hand's drag, pressed at time 0, delivered as a display that paces frames every
// `interval_ms` delivers it: the motions since the last frame all at the next frame's time, then
// the frame. An interval of 0 delivers each motion at its own time with a frame after it, whose
// rotations go into `drawn` when it is given. The release comes 1 ms after the last motion, and
// is delivered the same way. Returns the time of the last frame.
double paced_drag(double interval_ms, HandPath path = {hand_x, hand_y},
                  std::vector<Matrix> *drawn = nullptr) {
    const auto hand_x = path.x;
    const auto hand_y = path.y;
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
            const Matrix m = trackball_frame();
            if (drawn != nullptr) {
                drawn->push_back(m);
            }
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

// Circles about the centre, where every pixel of the way turns the sphere alike, whose pixels
// step unalike: 2 pixels a motion on a circle of 120, 1 on a circle of 60, and 1.5 the other way
// round on a circle of 90.
int circle_x(int i) {
    return 150 + static_cast<int>(std::lround(120 * std::cos(2.0 * i / 120)));
}
int circle_y(int i) {
    return 150 + static_cast<int>(std::lround(120 * std::sin(2.0 * i / 120)));
}
int small_circle_x(int i) {
    return 150 + static_cast<int>(std::lround(60 * std::cos(1.0 * i / 60)));
}
int small_circle_y(int i) {
    return 150 + static_cast<int>(std::lround(60 * std::sin(1.0 * i / 60)));
}
int backwards_circle_x(int i) {
    return 150 + static_cast<int>(std::lround(90 * std::cos(-1.5 * i / 90)));
}
int backwards_circle_y(int i) {
    return 150 + static_cast<int>(std::lround(90 * std::sin(-1.5 * i / 90)));
}

struct NamedPath {
    const char *name;
    HandPath path;
};

void PrintTo(const NamedPath &c, std::ostream *os) {
    *os << c.name;
}

class PathSpin : public Follow, public ::testing::WithParamInterface<NamedPath> {};

// Whichever pixels the hand's last motion crossed, a steady hand at 60 Hz spins at the rate at
// which it turned the cube over its last 50 ms: the turn between the frames after its motions
// 75 and 100, delivered one by one.
TEST_P(PathSpin, IsTheHandsRateAt60Hz) {
    const HandPath &path = GetParam().path;
    std::vector<Matrix> drawn;
    paced_drag(0, path, &drawn);
    ASSERT_EQ(drawn.size(), static_cast<size_t>(hand_motions));
    const double hand = turn_between(drawn[74], drawn[99]).degrees / 50 * 1e3;
    ASSERT_GT(hand, 100) << "degrees per second";

    start_following();
    std::vector<double> turns;
    paced_drag(1000.0 / 60, path);
    const double spin = spin_rate(1000.0 / 60, &turns);
    EXPECT_NEAR(spin / hand, 1, 0.05) << spin << " against the hand's " << hand << " degrees/s";
}

// And it turns about the axis of the hand's turn along its path, not about its last step's,
// which swings with the pixels that step crossed (up to 45 degrees off, on these circles): within
// 15 degrees of the hand's turn over its last 50 ms, as the measure ends a frame before the last
// batch, 8 degrees further back along the circle.
TEST_P(PathSpin, TurnsAboutTheAxisOfTheHandsPathNotOfItsLastStep) {
    const HandPath &path = GetParam().path;
    std::vector<Matrix> drawn;
    paced_drag(0, path, &drawn);
    const Turn hand = turn_between(drawn[74], drawn[99]);

    start_following();
    paced_drag(1000.0 / 60, path);
    const Matrix released = trackball_frame();
    at(glut_stand_in.clock_ms + 1000.0 / 60);
    const Turn spin = turn_between(released, trackball_frame());
    ASSERT_GT(spin.degrees, 0);
    const double cosine = spin.x * hand.x + spin.y * hand.y + spin.z * hand.z;
    EXPECT_GT(cosine, std::cos(15 * 3.14159265358979 / 180))
        << "spin axis (" << spin.x << ", " << spin.y << ", " << spin.z << "), hand's (" << hand.x
        << ", " << hand.y << ", " << hand.z << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathSpin,
    ::testing::Values(NamedPath{"Circle", {circle_x, circle_y}},
                      NamedPath{"SmallCircle", {small_circle_x, small_circle_y}},
                      NamedPath{"BackwardsCircle", {backwards_circle_x, backwards_circle_y}}),
    [](const auto &info) { return info.param.name; });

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

// A release with no drag open, such as the second of two buttons held, is no hand to spin by: a
// quick drag released with the spin switched off, then a release once it is on, spins nothing.
TEST_F(Follow, AReleaseWithNoDragOpenDoesNothing) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(5);
    gltb_on_motion(160, 150);
    gltb_set_spin(false);
    at(6);
    gltb_on_mouse(middle, GLUT_UP, 160, 150);
    gltb_set_spin(true);
    at(7);
    gltb_on_mouse(middle, GLUT_UP, 160, 150);
    EXPECT_FALSE(gltb_spinning());
    EXPECT_EQ(glut_stand_in.idle, nullptr);
}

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

// A hand's gesture, delivered as a 60 Hz display delivers it: the hand moves at `speed` pixels
// per millisecond from (x, y) in the direction (dx, dy) for `moving_ms`, reporting a motion each
// millisecond, after holding still from its press for `hold_ms`, and pausing `pause_ms` once it
// has moved for `pause_after_ms`. The motions since the last frame are delivered at the next
// frame's time, then the frame; the release comes 1 ms after the last motion and is delivered
// the same way. Returns the time of the release.
struct Gesture {
    int x, y, dx, dy;
    double speed, moving_ms;
    double hold_ms = 0, pause_after_ms = 0, pause_ms = 0;
};

constexpr double frame_60_hz_ms = 1000.0 / 60;

double deliver_at_60_hz(const Gesture &g) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, g.x, g.y);
    double frame_ms = 0;
    const auto deliver_until = [&frame_ms](double hand_ms) {
        while (frame_ms < hand_ms) {
            frame_ms += frame_60_hz_ms;
            at(frame_ms);
            trackball_frame();
        }
        at(frame_ms);
    };
    int px = g.x, py = g.y;
    for (int ms = 1; ms <= static_cast<int>(g.moving_ms); ms++) {
        double hand_ms = g.hold_ms + ms;
        if (g.pause_ms > 0 && ms > g.pause_after_ms) {
            hand_ms += g.pause_ms;
        }
        const int distance = static_cast<int>(std::lround(g.speed * ms));
        const int x = g.x + g.dx * distance, y = g.y + g.dy * distance;
        if (x == px && y == py) {
            continue; // the pointer reports motion only when it reaches another pixel
        }
        deliver_until(hand_ms);
        gltb_on_motion(x, y);
        px = x;
        py = y;
    }
    double end_ms = g.hold_ms + g.moving_ms + 1 + g.pause_ms;
    deliver_until(end_ms);
    gltb_on_mouse(middle, GLUT_UP, px, py);
    return frame_ms;
}

// The spin's rate in degrees per second about the unit axis (ax, ay, 0), signed, over frames a
// millisecond apart from a frame drawn `after_ms` after the time given.
double signed_spin_rate(double ms, double ax, double ay) {
    at(ms + 5);
    const Matrix before = trackball_frame();
    at(ms + 6);
    const Turn t = turn_between(before, trackball_frame());
    return t.degrees * (t.x * ax + t.y * ay) * 1e3;
}

struct Direction {
    const char *name;
    int dx, dy;
    double ax, ay; // the eye axis that such a drag turns the model about
};

void PrintTo(const Direction &c, std::ostream *os) {
    *os << c.name;
}

class Flick : public Follow, public ::testing::WithParamInterface<Direction> {};

// Across the window from one side to the other, slow to fast: the spin turns the way the hand
// went, and a faster hand never spins more than 10 % slower than a slower one.
TEST_P(Flick, SpinsTheWayTheHandWentAtAnySpeed) {
    const Direction &d = GetParam();
    double slower = 0;
    for (const double speed : {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 7.0, 10.0}) {
        start_following();
        const Gesture g = {150 - d.dx * 140, 150 - d.dy * 140, d.dx, d.dy, speed, 280 / speed};
        const double release_ms = deliver_at_60_hz(g);
        ASSERT_NE(glut_stand_in.idle, nullptr) << speed << " px/ms did not spin";
        const double rate = signed_spin_rate(release_ms, d.ax, d.ay);
        EXPECT_GT(rate, 0) << speed << " px/ms spins backwards";
        EXPECT_GE(rate, 0.9 * slower) << speed << " px/ms: " << rate << " against " << slower;
        slower = rate;
        std::printf("%s flick at %.1f px/ms, 60 Hz: spins at %.0f degrees/s\n", d.name, speed,
                    rate);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, Flick,
                         ::testing::Values(Direction{"Rightwards", 1, 0, 0, 1},
                                           Direction{"Leftwards", -1, 0, 0, -1},
                                           Direction{"Downwards", 0, 1, 1, 0},
                                           Direction{"Upwards", 0, -1, -1, 0}),
                         [](const auto &info) { return info.param.name; });

// The spin is the hand's velocity at the release, measured while it moved: a hold before the
// flick, or a pause halfway through a drag, does not change it.
TEST_F(Follow, AHoldOrAPauseDoesNotChangeTheSpin) {
    const auto rate = [](const Gesture &g) {
        start_following();
        const double release_ms = deliver_at_60_hz(g);
        return signed_spin_rate(release_ms, 0, 1);
    };
    Gesture flick = {90, 150, 1, 0, 2, 60};
    const double alone = rate(flick);
    ASSERT_GT(alone, 100);
    flick.hold_ms = 1000;
    const double held = rate(flick) / alone;
    EXPECT_NEAR(held, 1, 0.1) << "after a 1 s hold";

    Gesture drag = {30, 150, 1, 0, 2, 120};
    const double steady = rate(drag);
    ASSERT_GT(steady, 100);
    drag.pause_after_ms = 60;
    drag.pause_ms = 300;
    const double paused = rate(drag) / steady;
    EXPECT_NEAR(paused, 1, 0.1) << "with a 300 ms pause halfway";
    std::printf("after a 1 s hold, %.3f times the flick alone; with a 300 ms pause, %.3f times the "
                "steady drag\n",
                held, paused);
}

// A hand that stops and goes on sending motions at its pixel, as a hand at rest does, is at rest
// in the velocity: a release 20 ms into the rest, quick as it is, spins at a fraction of the
// moving hand's speed, where motions at rest taken for nothing would leave it spinning at full
// speed.
TEST_F(Follow, MotionsAtRestBeforeTheReleaseSlowTheSpin) {
    const auto spin_after_rest = [](int rest_motions) {
        start_following();
        at(0);
        gltb_on_mouse(middle, GLUT_DOWN, 120, 150);
        double t = 0;
        for (int i = 1; i <= 30; i++) {
            at(t += 2);
            gltb_on_motion(120 + 2 * i, 150);
            trackball_frame();
        }
        for (int i = 0; i < rest_motions; i++) {
            at(t += 5);
            gltb_on_motion(180, 150);
            trackball_frame();
        }
        at(t += 1);
        gltb_on_mouse(middle, GLUT_UP, 180, 150);
        return gltb_spinning() ? signed_spin_rate(t, 0, 1) : 0.0;
    };
    const double moving = spin_after_rest(0);
    ASSERT_GT(moving, 500);
    EXPECT_LT(spin_after_rest(4), 0.5 * moving);
}

// A drag of one motion a pixel rightwards from (x, 150): `slow` pixels at 0.5 px/ms, then
// `fast` at 2 px/ms, with a frame after each motion and a quick release. Returns the release's
// time.
double speeding_drag(int x, int slow, int fast) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, x, 150);
    double t = 0;
    for (int i = 1; i <= slow + fast; i++) {
        t += i <= slow ? 2 : 0.5;
        at(t);
        gltb_on_motion(++x, 150);
        trackball_frame();
    }
    at(t + 1);
    gltb_on_mouse(middle, GLUT_UP, x, 150);
    return t + 1;
}

// A hand that speeds up before the release spins at its speed over the last 50 ms, not at its
// average since the press.
TEST_F(Follow, AHandThatSpeedsUpSpinsAtItsLatestSpeed) {
    const double fast = signed_spin_rate(speeding_drag(120, 0, 120), 0, 1);
    start_following();
    const double speeding = signed_spin_rate(speeding_drag(20, 100, 120), 0, 1);
    EXPECT_NEAR(speeding / fast, 1, 0.05) << speeding << " against " << fast << " degrees/s";
}

// A drag of one motion is a fit of degree 1 through the press and the motion: it spins at the
// motion's turn over the time since the press, however short; a motion that GLUT delivers at the
// press's own time gives the velocity tracker one time, and no spin.
TEST_F(Follow, ADragOfOneMotionSpinsAtItsTurnSinceThePress) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(2);
    gltb_on_motion(154, 150);
    const double step = turn_of(trackball_frame()).degrees;
    ASSERT_GT(step, 1);
    at(3);
    gltb_on_mouse(middle, GLUT_UP, 154, 150);
    EXPECT_NEAR(signed_spin_rate(3, 0, 1) / (step / 2 * 1e3), 1, 1e-3);

    start_following();
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(154, 150);
    at(1);
    gltb_on_mouse(middle, GLUT_UP, 154, 150);
    EXPECT_EQ(glut_stand_in.idle, nullptr) << "a spin from one time";
}

// Ten 2-pixel steps rightwards from (130, 150), 2 ms apart from a press at 0, with a frame after
// the fifth when asked.
void ten_steps(bool frame_after_fifth) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 130, 150);
    for (int i = 1; i <= 10; i++) {
        at(2 * i);
        gltb_on_motion(130 + 2 * i, 150);
        if (i == 5 && frame_after_fifth) {
            trackball_frame();
        }
    }
}

// Steps that arrive after the last frame but before a quick release are drawn by the next frame,
// and the spin's first frame turns by the rate times the time since the release, no more.
TEST_F(Follow, TheFramesAfterAQuickReleaseDrawEveryStepAndTheSpinFromTheRelease) {
    // The same drag, every step drawn, and stopped by a press.
    ten_steps(true);
    gltb_on_mouse(middle, GLUT_DOWN, 130, 150);
    gltb_on_mouse(middle, GLUT_UP, 130, 150);
    const Matrix dragged = trackball_frame();

    start_following();
    ten_steps(true);
    at(30); // 10 ms after the last motion: quick, and no frame since the fifth step
    gltb_on_mouse(middle, GLUT_UP, 150, 150);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    expect_matrix_near(trackball_frame(), dragged, 1e-6); // at the release: every step, no spin
    const double rate = signed_spin_rate(30, 0, 1);

    // A frame 5 ms after the release turns as the next 5 ms do.
    start_following();
    ten_steps(false);
    const Matrix drawn = trackball_frame();
    at(28);
    gltb_on_mouse(middle, GLUT_UP, 150, 150);
    at(33);
    const Matrix first = trackball_frame();
    at(38);
    const Turn first_turn = turn_between(drawn, first);
    const Turn second_turn = turn_between(first, trackball_frame());
    EXPECT_NEAR(first_turn.degrees / second_turn.degrees, 1, 1e-3);
    EXPECT_NEAR(first_turn.degrees / (rate * 5e-3), 1, 1e-3);
}

// A long spin stays a rotation, as the specified mode's does.
TEST_F(Follow, ALongSpinStaysARotation) {
    paced_drag(16.667);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    Matrix m;
    double t = glut_stand_in.clock_ms;
    for (int i = 0; i < (1 << 22); i++) {
        t += 1.0 / 3;
        glut_stand_in.clock_ms = t;
        m = trackball_frame();
    }
    EXPECT_LT(orthonormality_error(m), 1e-5);
    EXPECT_NEAR(determinant(m), 1.0, 1e-5);
}

void programs_idle(void) {}

// With the spin switch off, a quick release in follow mode leaves the program's idle callback.
TEST_F(Follow, WithTheSpinSwitchOffAQuickReleaseLeavesTheIdleCallbackAlone) {
    gltb_set_spin(false);
    glut_stand_in.idle = programs_idle;
    paced_drag(0);
    EXPECT_EQ(glut_stand_in.idle, programs_idle);
    gltb_set_spin(true);
}

// A step not yet drawn is kept through a change of mode, either way.
class ModeChangeKeeps : public Follow, public ::testing::WithParamInterface<bool> {};

TEST_P(ModeChangeKeeps, AStepNotYetDrawn) {
    const bool from_follow = GetParam();
    // The step drawn in the mode it was taken in.
    gltb_set_follow(from_follow);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(5);
    gltb_on_motion(190, 130);
    const Matrix drawn = trackball_frame();
    ASSERT_GT(turn_of(drawn).degrees, 10);

    start_following();
    gltb_set_follow(from_follow);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(5);
    gltb_on_motion(190, 130);
    gltb_set_follow(!from_follow);
    expect_matrix_near(trackball_frame(), drawn, 1e-6);
    // And only once: the next frame turns nothing more.
    expect_matrix_near(trackball_frame(), drawn, 1e-6);
}

// A step that a frame has drawn is not folded in again by a change of mode: the default mode
// keeps its increment after the frame, for the frames to come, but the change takes only what
// no frame has drawn; whichever call drew the frame.
TEST_P(ModeChangeKeeps, NothingOfAStepAlreadyDrawn) {
    const std::function<Matrix()> frames[] = {[] { return trackball_frame(); },
                                              [] {
                                                  Matrix m = identity_matrix();
                                                  gltb_apply_to(m.data());
                                                  return m;
                                              },
                                              [] {
                                                  Matrix m = identity_matrix();
                                                  gltb_apply_to_view(m.data(), nullptr);
                                                  return m;
                                              }};
    for (const auto &frame : frames) {
        start_following();
        gltb_set_follow(GetParam());
        at(0);
        gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
        at(5);
        gltb_on_motion(190, 130);
        const Matrix drawn = frame();
        ASSERT_GT(turn_of(drawn).degrees, 10);
        gltb_set_follow(!GetParam());
        expect_matrix_near(trackball_frame(), drawn, 1e-6);
    }
}

// A change in the middle of a drag, then a quick release, spins by the new mode's rule, the way
// the hand went.
TEST_P(ModeChangeKeeps, AChangeMidDragThenAQuickReleaseSpins) {
    const bool from_follow = GetParam();
    gltb_set_follow(from_follow);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 120, 150);
    at(5);
    gltb_on_motion(130, 150);
    trackball_frame();
    gltb_set_follow(!from_follow);
    for (int i = 1; i <= 5; i++) {
        at(5 + 2 * i);
        gltb_on_motion(130 + 4 * i, 150);
        trackball_frame();
    }
    at(16);
    gltb_on_mouse(middle, GLUT_UP, 150, 150);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    at(17);
    const Matrix before = trackball_frame();
    at(18);
    const Turn t = turn_between(before, trackball_frame());
    EXPECT_GT(t.degrees * t.y, 0.1) << "about +y, as the hand went rightwards";
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeChangeKeeps, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "FromFollow" : "FromDefault";
                         });

// In both modes every slow release with the spin on calls glutIdleFunc(NULL), whether or not a
// spin was in progress: a program's own idle callback does not outlive it.
class SlowRelease : public Follow, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowRelease, TakesOutTheIdleCallback) {
    gltb_set_follow(GetParam());
    glut_stand_in.idle = programs_idle;
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(5);
    gltb_on_motion(160, 150);
    at(200);
    gltb_on_mouse(middle, GLUT_UP, 160, 150);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, SlowRelease, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Follow" : "Default";
                         });

} // namespace
