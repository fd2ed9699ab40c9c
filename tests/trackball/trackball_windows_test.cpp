// The trackball in the GLUT programs that use it: several windows, each with a trackball of its
// own found through the current window; matrices the program keeps itself; programs that draw
// their own frames; and callbacks of the program's own. Driven through the entry points with the
// stand-in GLUT, whose current window each test sets.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "trackball_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"
#include "trackball_state.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;

// Both clocks at `ms`.
void at(double ms) {
    glut_stand_in.elapsed_ms = static_cast<int>(std::floor(ms));
    glut_stand_in.clock_ms = ms;
}

// Makes GLUT window `window` the current one, as GLUT does before each of its callbacks.
void in_window(int window) {
    glut_stand_in.window = window;
}

void programs_idle(void) {}

// A press at `ms` in the centre of a 300 x 300 window, a motion 10 pixels rightwards 2 ms
// later, and the release `release_ms` after the motion.
void drag_right(double ms, double release_ms) {
    at(ms);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(ms + 2);
    gltb_on_motion(160, 150);
    at(ms + 2 + release_ms);
    gltb_on_mouse(middle, GLUT_UP, 160, 150);
}

Matrix rotation_now() {
    Matrix m;
    gltb_get_rotation(m.data());
    return m;
}

// The turn of the current window's next frame.
Turn next_turn() {
    const Matrix before = rotation_now();
    return turn_between(before, trackball_frame());
}

// The redisplays of each window that its display callback has answered, and the windows the
// program has destroyed, whose display callbacks GLUT runs no more.
int answered[8];
bool gone[8];

// One turn of GLUT's loop after the events: the display callback of every window that is there
// with a redisplay outstanding, then the idle callback; the redisplays the idle callback posted
// for `window`.
int redisplays_by_one_idle_call(int window) {
    const int current = glut_stand_in.window;
    for (int w = 0; w < 8; w++) {
        if (glut_stand_in.window_redisplays[w] > answered[w] && !gone[w]) {
            answered[w] = glut_stand_in.window_redisplays[w];
            in_window(w);
            trackball_frame();
        }
    }
    in_window(current);
    const int before = glut_stand_in.window_redisplays[window];
    if (glut_stand_in.idle != nullptr) {
        glut_stand_in.idle();
    }
    return glut_stand_in.window_redisplays[window] - before;
}

// No trackball is set up yet; window 1 is current.
class Windows : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        glLoadIdentity();
        trackball_reset();
        gltb_reset();
        std::fill(std::begin(answered), std::end(answered), 0);
        std::fill(std::begin(gone), std::end(gone), false);
    }
    void TearDown() override {
        gltb_reset();
        GlTest::TearDown();
    }

    // Sets up window `window` with a 300 x 300 size, leaving it current.
    static void set_up(int window, int width = 300, int height = 300) {
        in_window(window);
        gltb_setup(middle);
        gltb_resize(width, height);
    }
};

// GLUT gives menus window ids too, so a program's windows may be 1, 5, 6 and 7.
TEST_F(Windows, ADragTurnsOnlyItsOwnWindowsModelMappedWithItsOwnSize) {
    set_up(1);
    set_up(5, 60, 60); // a small child window's reshape comes last
    set_up(7);

    in_window(1);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(160, 150);
    // 10 pixels from the centre of a 300 x 300 window: 6.0229 degrees about y, whatever size
    // another window's reshape gave.
    const Turn turn = next_turn();
    EXPECT_NEAR(turn.degrees, 6.0229, 2e-4);
    EXPECT_NEAR(turn.y, 1, 1e-6);

    for (const int other : {5, 7}) {
        in_window(other);
        expect_matrix_near(trackball_frame(), identity_matrix(), 0);
        EXPECT_FALSE(gltb_spinning());
    }

    // The same 10 pixels in the 60 x 60 window are a sixth of its width: a larger turn.
    in_window(5);
    gltb_on_mouse(middle, GLUT_DOWN, 30, 30);
    gltb_on_motion(40, 30);
    EXPECT_GT(next_turn().degrees, 25);
    in_window(7);
    expect_matrix_near(trackball_frame(), identity_matrix(), 0);
}

TEST_F(Windows, OneIdleCallbackRedisplaysEverySpinningWindowThatCanBeSeen) {
    set_up(1);
    set_up(5);
    set_up(6);
    in_window(1);
    drag_right(0, 5);
    in_window(5);
    drag_right(100, 5);
    ASSERT_NE(glut_stand_in.idle, nullptr);

    EXPECT_EQ(redisplays_by_one_idle_call(1), 1);
    EXPECT_EQ(redisplays_by_one_idle_call(5), 1);
    EXPECT_EQ(redisplays_by_one_idle_call(6), 0) << "window 6 does not spin";

    // Each window's status is its own.
    in_window(5);
    gltb_on_window_status(GLUT_HIDDEN);
    EXPECT_EQ(redisplays_by_one_idle_call(5), 0) << "window 5 is hidden";
    EXPECT_EQ(redisplays_by_one_idle_call(1), 1);

    // A slow click in window 1 ends its spin; window 5 spins on, hidden, asking for nothing.
    in_window(1);
    drag_right(200, 50);
    EXPECT_FALSE(gltb_spinning());
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    in_window(5);
    EXPECT_TRUE(gltb_spinning());
    gltb_on_window_status(GLUT_FULLY_RETAINED);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    EXPECT_EQ(redisplays_by_one_idle_call(5), 1);
    EXPECT_EQ(redisplays_by_one_idle_call(1), 0);
}

// A spinning window destroyed, with its teardown first or without it, costs nothing: no
// redisplay is posted for it once it is gone, and with no window left spinning the idle
// callback is taken out rather than run in a tight loop. Without its teardown the window cannot
// be told from one out of sight: a frame it draws again starts its spin's frames again. In both
// modes.
struct Going {
    const char *name;
    bool follow;
    bool teardown;
};

void PrintTo(const Going &c, std::ostream *os) {
    *os << c.name;
}

class SpinningWindowGoingAway : public Windows, public ::testing::WithParamInterface<Going> {
  protected:
    // The program destroys window `window`, tearing its trackball down first if the case says so.
    void destroy(int window) {
        in_window(window);
        if (GetParam().teardown) {
            gltb_teardown();
        }
        gone[window] = true;
        posts_when_gone[window] = glut_stand_in.window_redisplays[window];
    }
    int posts_since_gone(int window) const {
        return glut_stand_in.window_redisplays[window] - posts_when_gone[window];
    }
    int posts_when_gone[8] = {};
};

TEST_P(SpinningWindowGoingAway, CostsNothing) {
    for (const int window : {1, 2, 3}) {
        set_up(window);
        gltb_set_follow(GetParam().follow);
        drag_right(100 * window, 5);
        ASSERT_TRUE(gltb_spinning());
    }
    // Window 3 goes in the same events as its release, before its spin's first frame.
    destroy(3);
    EXPECT_EQ(redisplays_by_one_idle_call(2), 1);

    // Window 2 goes: window 1 spins on, also after a flick of its own that starts its spin anew.
    destroy(2);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(redisplays_by_one_idle_call(1), 1) << "loop turn " << i;
    }
    in_window(1);
    drag_right(1000, 5);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(redisplays_by_one_idle_call(1), 1) << "loop turn " << i << " after the flick";
    }
    EXPECT_NE(glut_stand_in.idle, nullptr);

    // Window 1 goes too: nothing is left to draw.
    destroy(1);
    for (int i = 0; i < 3; i++) {
        redisplays_by_one_idle_call(1);
    }
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    for (const int window : {1, 2, 3}) {
        EXPECT_EQ(posts_since_gone(window), 0) << "window " << window;
    }
}

TEST_P(SpinningWindowGoingAway, OrOutOfSightSpinsOnWhenItDrawsAgain) {
    set_up(1);
    gltb_set_follow(GetParam().follow);
    drag_right(0, 5);
    gone[1] = true; // unmapped, where the program hands on no window status
    for (int i = 0; i < 2; i++) {
        redisplays_by_one_idle_call(1);
    }
    EXPECT_EQ(glut_stand_in.idle, nullptr);

    // Mapped again, GLUT draws it on its own; a program that keeps its own matrix draws its
    // frames through gltb_apply_to.
    gone[1] = false;
    float own[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gltb_apply_to(own);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    EXPECT_EQ(redisplays_by_one_idle_call(1), 1);
    EXPECT_EQ(redisplays_by_one_idle_call(1), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinningWindowGoingAway,
                         ::testing::Values(Going{"Default", false, false},
                                           Going{"DefaultTornDown", false, true},
                                           Going{"Follow", true, false},
                                           Going{"FollowTornDown", true, true}),
                         [](const auto &info) { return info.param.name; });

// A release 30 ms after the motion spins in follow mode (50 ms) and not in the default mode
// (10 ms), which tells the modes apart.
bool spins_after_a_30ms_release(int window) {
    in_window(window);
    drag_right(1000 * window, 30);
    const bool spinning = gltb_spinning();
    drag_right(1000 * window + 500, 100); // stops it
    return spinning;
}

TEST_F(Windows, SwitchesAreEachWindowsOwnAndKeptForItsSetUp) {
    in_window(5);
    gltb_set_follow(true); // before its set-up
    set_up(1);
    set_up(5);
    EXPECT_FALSE(spins_after_a_30ms_release(1));
    EXPECT_TRUE(spins_after_a_30ms_release(5));

    in_window(1);
    gltb_set_spin(false);
    in_window(5);
    gltb_set_follow(false);
    EXPECT_FALSE(spins_after_a_30ms_release(5));
    in_window(5);
    drag_right(9000, 5);
    EXPECT_TRUE(gltb_spinning()) << "window 1's spin switch is not window 5's";
}

TEST_F(Windows, SwitchesThrownBeforeAnyWindowAreWhereEveryLaterSetUpStarts) {
    in_window(0); // before glutCreateWindow, GLUT has no current window
    gltb_set_follow(true);
    set_up(1);
    EXPECT_TRUE(spins_after_a_30ms_release(1));
    gltb_set_follow(false); // window 1's own
    set_up(6);
    EXPECT_TRUE(spins_after_a_30ms_release(6));
    EXPECT_FALSE(spins_after_a_30ms_release(1));
}

TEST_F(Windows, ACallFromAWindowWithoutATrackballDoesNothing) {
    set_up(1);
    drag_right(0, 5);
    ASSERT_TRUE(gltb_spinning());
    void (*const idle)(void) = glut_stand_in.idle;
    const Matrix window_1 = rotation_now();

    in_window(6);
    const int redisplays = glut_stand_in.redisplays;
    gltb_resize(10, 10);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(170, 150);
    gltb_on_mouse(middle, GLUT_UP, 170, 150);
    gltb_on_window_status(GLUT_HIDDEN);
    EXPECT_FALSE(gltb_spinning());
    const Matrix half_turn = rotation_matrix(180, 0, 0, 1);
    EXPECT_FALSE(gltb_set_rotation(half_turn.data()));
    Matrix written;
    written.fill(5);
    gltb_get_rotation(written.data());
    expect_matrix_near(written, identity_matrix(), 0);
    glTranslatef(1, 2, 3);
    const Matrix caller = gl_matrix(GL_MODELVIEW_MATRIX);
    gltb_apply();
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), caller, 0);
    Matrix own = caller;
    gltb_apply_to(own.data());
    expect_matrix_near(own, caller, 0);
    gltb_teardown();
    EXPECT_EQ(glut_stand_in.redisplays, redisplays);
    EXPECT_EQ(glut_stand_in.idle, idle);

    in_window(1);
    EXPECT_TRUE(gltb_spinning());
    expect_matrix_near(rotation_now(), window_1, 0);
}

// Every slot is a window's until its teardown; one set-up more is a programming error that says
// what the limit is and what to do.
TEST_F(Windows, SixteenWindowsAtOnceAndTheNextSetUpAbortsNamingTheLimit) {
    for (int window = 1; window <= 16; window++) {
        set_up(window * 3); // ids with gaps, as menus leave them
    }
    in_window(100);
    EXPECT_DEATH(gltb_setup(middle), "at most 16 windows have a trackball at once");
    EXPECT_DEATH(gltb_set_follow(true), "at most 16 windows");

    in_window(9);
    gltb_teardown();
    set_up(100);
    EXPECT_FALSE(gltb_spinning());
    for (int window = 1; window <= 16; window++) {
        in_window(window * 3);
        EXPECT_EQ(gltb_spinning(), false);
    }
}

TEST_F(Windows, ATeardownEndsItsSpinsFramesAndASetUpAgainStartsAfresh) {
    set_up(1);
    set_up(5);
    in_window(5);
    gltb_set_follow(true);
    drag_right(0, 5);
    ASSERT_NE(glut_stand_in.idle, nullptr);

    gltb_teardown();
    EXPECT_EQ(glut_stand_in.idle, nullptr) << "no frames asked for a window that is gone";
    EXPECT_FALSE(gltb_spinning());

    set_up(5);
    expect_matrix_near(rotation_now(), identity_matrix(), 0);
    EXPECT_FALSE(spins_after_a_30ms_release(5)) << "a new trackball is in the default mode";
}

// A set-up during a spin ends it as a slow release would, in both modes.
class SetupDuringASpin : public Windows, public ::testing::WithParamInterface<bool> {};

TEST_P(SetupDuringASpin, StopsItAndTakesOutTheIdleCallback) {
    set_up(1);
    gltb_set_follow(GetParam());
    drag_right(0, 5);
    ASSERT_TRUE(gltb_spinning());
    ASSERT_NE(glut_stand_in.idle, nullptr);

    gltb_setup(middle);
    EXPECT_FALSE(gltb_spinning());
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    at(100);
    EXPECT_EQ(next_turn().degrees, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SetupDuringASpin, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Follow" : "Default"; });

TEST_F(Windows, WithoutAReshapeTheSizeIsGlutsWindowsUntilAResize) {
    glut_stand_in.window_width = glut_stand_in.window_height = 300;
    in_window(1);
    gltb_setup(middle);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(160, 150);
    EXPECT_NEAR(next_turn().degrees, 6.0229, 2e-4);

    // Once a resize gives a size, GLUT's is not asked again: 10 pixels of a 600-pixel width.
    gltb_resize(600, 600);
    gltb_on_mouse(middle, GLUT_DOWN, 300, 300);
    gltb_on_motion(310, 300);
    EXPECT_NEAR(next_turn().degrees, 3.0, 0.05);
}

// The trackball's state for one window, copied whole, so that one frame can be drawn twice from
// the same state.
GltbTrackball saved() {
    return *gltb_current;
}
void restore(const GltbTrackball &t) {
    *gltb_current = t;
}

// A long drag along a curve, 300 motions 2 ms apart each followed by a frame, a quick release,
// then 2,000 frames of its spin at 60 Hz: `deliver` hands each event to the trackballs, and
// `frame` draws a frame at a fine-clock time in milliseconds.
template <typename Deliver, typename Frame> void long_drag_and_spin(Deliver deliver, Frame frame) {
    at(0);
    deliver([] { gltb_on_mouse(middle, GLUT_DOWN, 100, 200); });
    for (int i = 1; i <= 300; i++) {
        at(2.0 * i);
        deliver(
            [i] { gltb_on_motion(100 + i / 2, 200 - static_cast<int>(80 * std::sin(i / 40.0))); });
        frame(2.0 * i + 1);
    }
    at(601);
    deliver([] { gltb_on_mouse(middle, GLUT_UP, 250, 200); });
    for (int i = 1; i <= 2000; i++) {
        frame(601 + 16.7 * i);
    }
}

// gltb_apply_to is gltb_apply with the program's matrix in place of GL's: a long drag along a
// curve, then a spin, compared frame by frame from the same state in both modes.
class ApplyTo : public Windows, public ::testing::WithParamInterface<bool> {};

TEST_P(ApplyTo, LeavesWhatApplyLeavesOnTheGlMatrix) {
    set_up(1);
    gltb_set_follow(GetParam());
    glLoadIdentity();
    glTranslatef(0.5f, -1, -30);
    glRotatef(20, 1, 0, 0);
    const Matrix caller = gl_matrix(GL_MODELVIEW_MATRIX);

    double worst = 0;
    const auto frame = [&](double ms) {
        at(ms);
        const GltbTrackball before = saved();
        glPushMatrix();
        gltb_apply();
        const Matrix on_gl = gl_matrix(GL_MODELVIEW_MATRIX);
        glPopMatrix();
        const GltbTrackball after = saved();
        restore(before);
        Matrix own = caller;
        gltb_apply_to(own.data());
        for (int i = 0; i < 16; i++) {
            worst = std::max(worst, std::fabs(static_cast<double>(own[i]) - on_gl[i]));
        }
        restore(after);
    };

    long_drag_and_spin([](auto event) { event(); }, frame);
    ASSERT_TRUE(gltb_spinning());
    EXPECT_LE(worst, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Modes, ApplyTo, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Follow" : "Default"; });

// The same long drag and spin in two windows, one drawn by gltb_apply and one by gltb_apply_to:
// how far apart their rotations end. Follow mode folds in double either way; the default mode's
// gltb_apply folds on GL's matrix stack in single precision, so there the two drift apart by
// GL's rounding of each frame's turn.
TEST_P(ApplyTo, DriftsFromApplyOverALongDragAndSpinOnlyByGlsRounding) {
    set_up(1);
    gltb_set_follow(GetParam());
    set_up(2);
    gltb_set_follow(GetParam());
    const auto both = [](auto event) {
        for (const int window : {1, 2}) {
            in_window(window);
            event();
        }
    };
    double worst = 0;
    const auto frame = [&](double ms) {
        at(ms);
        in_window(1);
        const Matrix gl = trackball_frame();
        in_window(2);
        Matrix own = identity_matrix();
        gltb_apply_to(own.data());
        for (int i = 0; i < 16; i++) {
            worst = std::max(worst, std::fabs(static_cast<double>(own[i]) - gl[i]));
        }
    };
    long_drag_and_spin(both, frame);
    std::printf("gltb_apply_to against gltb_apply over 300 motions and 2000 frames (%s mode): "
                "%.3g at most per element\n",
                GetParam() ? "follow" : "default", worst);
    // GL rounds each frame's turn to single precision, some 1e-8 of a unit: over 2,300 frames
    // that stays well under 1e-4.
    EXPECT_LE(worst, GetParam() ? 1e-6 : 1e-4);
}

// A read from another window, with or without a trackball of its own, changes nothing, not the
// trackball that calls act on.
TEST_F(Windows, ReadsChangeNothing) {
    set_up(1);
    set_up(2);
    in_window(1);
    drag_right(0, 5);
    GltbTrackball *const acting = gltb_current;
    for (const int window : {2, 3}) {
        in_window(window);
        gltb_spinning();
        float r[16];
        gltb_get_rotation(r);
        gltb_any_spinning();
        EXPECT_EQ(gltb_current, acting) << "window " << window;
    }
}

TEST_F(Windows, GetRotationReadsWithoutFoldingAndSetRotationPutsTheModelWhereAsked) {
    set_up(1);
    drag_right(0, 5);
    const Matrix drawn = trackball_frame();
    expect_matrix_near(rotation_now(), drawn, 0);
    expect_matrix_near(rotation_now(), drawn, 0); // reading twice folds nothing

    // A spin stops and its turn is dropped; the model holds the rotation it was given.
    const Matrix given = rotation_matrix(40, 1, 2, 3);
    ASSERT_TRUE(gltb_set_rotation(given.data()));
    EXPECT_FALSE(gltb_spinning());
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    expect_matrix_near(trackball_frame(), given, 1e-6);

    // A drag in progress goes on from it: its step not yet drawn is dropped, the next one turns.
    at(100);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(160, 150);
    ASSERT_TRUE(gltb_set_rotation(given.data()));
    expect_matrix_near(trackball_frame(), given, 1e-6);
    gltb_on_motion(170, 150);
    const Turn turn = turn_between(given, trackball_frame());
    EXPECT_GT(turn.degrees, 5);
    EXPECT_NEAR(turn.y, 1, 1e-5);
}

TEST_F(Windows, SetRotationDropsFollowModesTurnNotYetDrawnAndItsSpin) {
    set_up(1);
    gltb_set_follow(true);
    drag_right(0, 5);
    ASSERT_TRUE(gltb_spinning());
    const Matrix given = rotation_matrix(-70, 0, 1, 0);
    ASSERT_TRUE(gltb_set_rotation(given.data()));
    at(500);
    expect_matrix_near(trackball_frame(), given, 1e-6);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
}

struct NotARotation {
    const char *name;
    int element;
    float value; // written into the 30-degree turn about (1, 2, 3)
};

void PrintTo(const NotARotation &c, std::ostream *os) {
    *os << c.name;
}

class SetRotationRefuses : public Windows, public ::testing::WithParamInterface<NotARotation> {};

TEST_P(SetRotationRefuses, ChangingNothingNotEvenTheSpin) {
    set_up(1);
    drag_right(0, 5);
    ASSERT_TRUE(gltb_spinning());
    const Matrix before = rotation_now();
    Matrix m = rotation_matrix(30, 1, 2, 3);
    m[GetParam().element] = GetParam().value;

    EXPECT_FALSE(gltb_set_rotation(m.data()));
    expect_matrix_near(rotation_now(), before, 0);
    EXPECT_TRUE(gltb_spinning());
    EXPECT_NE(glut_stand_in.idle, nullptr);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Matrices, SetRotationRefuses,
    ::testing::Values(NotARotation{"NotANumber", 5, nan}, NotARotation{"Infinite", 0, inf},
                      NotARotation{"NotANumberInTheFourthColumn", 13, nan},
                      // The first column's length goes from 1 to about 1.5.
                      NotARotation{"Scaled", 0, 2.0f},
                      // 1e-3 is the tolerance; 0.01 off in one element is past it.
                      NotARotation{"SkewedPastTheTolerance", 4, 0.01f - 0.4f},
                      NotARotation{"Translation", 12, 0.5f}, NotARotation{"ProjectiveRow", 3, 0.1f},
                      NotARotation{"HomogeneousScale", 15, 2.0f}),
    [](const auto &info) { return info.param.name; });

// The tolerance, element by element against the rotation nearest to the matrix given: a
// rotation scaled, nudged in one element or shifted by a translation or a projective row by
// 6e-4 or 9e-4 is taken, as the rotation nearest to it, within the tolerance of the matrix given;
// by 3e-3 it is refused.
struct Nearly {
    const char *name;
    void (*change)(Matrix *m, float by);
};

void PrintTo(const Nearly &c, std::ostream *os) {
    *os << c.name;
}

class SetRotationTolerance : public Windows, public ::testing::WithParamInterface<Nearly> {};

TEST_P(SetRotationTolerance, IsElementByElementAgainstTheNearestRotation) {
    set_up(1);
    const Matrix rotation = rotation_matrix(30, 1, 2, 3);
    for (const float by : {6e-4f, 9e-4f, -9e-4f, 3e-3f}) {
        Matrix m = rotation;
        GetParam().change(&m, by);
        const bool taken = gltb_set_rotation(m.data());
        EXPECT_EQ(taken, std::fabs(by) < 1e-3f) << "off by " << by;
        if (taken) {
            const Matrix stored = rotation_now();
            EXPECT_LT(orthonormality_error(stored), 1e-6);
            for (int i = 0; i < 11; i++) {
                if (i % 4 != 3) {
                    EXPECT_NEAR(stored[i], m[i], 1e-3) << "element " << i << ", off by " << by;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SetRotationTolerance,
    ::testing::Values(
        // Every element of the 3 x 3 part times 1 + by: each within |by| of the rotation's.
        Nearly{"Scaled",
               [](Matrix *m, float by) {
                   for (int i = 0; i < 11; i++) {
                       (*m)[i] *= i % 4 == 3 ? 1 : 1 + by;
                   }
               }},
        Nearly{"Nudged", [](Matrix *m, float by) { (*m)[6] += by; }},
        Nearly{"Shifted", [](Matrix *m, float by) { (*m)[12] = by, (*m)[3] = -by; }}),
    [](const auto &info) { return info.param.name; });

TEST_F(Windows, SetRotationRefusesAReflectionAndTakesANearRotationOrthonormalised) {
    set_up(1);
    Matrix mirror = identity_matrix();
    mirror[0] = -1;
    EXPECT_FALSE(gltb_set_rotation(mirror.data()));
    expect_matrix_near(rotation_now(), identity_matrix(), 0);

    // Off by 5e-4 in one element, within the tolerance: stored as the rotation nearest to it.
    Matrix close_by = rotation_matrix(30, 1, 2, 3);
    close_by[1] += 5e-4f;
    close_by[14] = 1e-4f;
    ASSERT_TRUE(gltb_set_rotation(close_by.data()));
    const Matrix stored = rotation_now();
    EXPECT_LT(orthonormality_error(stored), 1e-6);
    EXPECT_NEAR(determinant(stored), 1, 1e-6);
    EXPECT_EQ(stored[14], 0) << "no translation is kept";
    expect_matrix_near(stored, rotation_matrix(30, 1, 2, 3), 1e-3);
}

// With the idle switch off, the program keeps its own idle callback, and a spin shows in the
// frames it draws: by the frame in the default mode, by the clock in follow mode.
class WithoutTheIdleCallback : public Windows, public ::testing::WithParamInterface<bool> {};

TEST_P(WithoutTheIdleCallback, ASpinShowsInTheProgramsOwnFrames) {
    set_up(1);
    gltb_set_follow(GetParam());
    gltb_use_idle(false);
    glutIdleFunc(programs_idle);

    drag_right(0, 5);
    EXPECT_TRUE(gltb_spinning());
    EXPECT_EQ(glut_stand_in.idle, programs_idle);
    for (int frame = 1; frame <= 3; frame++) {
        at(5 + 16.7 * frame);
        EXPECT_GT(next_turn().degrees, 0.5) << "frame " << frame;
    }
    gltb_on_window_status(GLUT_HIDDEN);
    gltb_on_window_status(GLUT_FULLY_RETAINED);
    EXPECT_EQ(glut_stand_in.idle, programs_idle);

    drag_right(200, 100);
    EXPECT_FALSE(gltb_spinning());
    EXPECT_EQ(glut_stand_in.idle, programs_idle);
    trackball_frame(); // follow mode draws the drag's last step
    at(400);
    EXPECT_EQ(next_turn().degrees, 0);
}

// Switched on again during a spin, the trackball asks for the spin's frames itself; switched off
// during one, it hands the idle callback back.
TEST_P(WithoutTheIdleCallback, SwitchedDuringASpinTheFramesFollowTheSwitch) {
    set_up(1);
    gltb_set_follow(GetParam());
    gltb_use_idle(false);
    drag_right(0, 5);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    gltb_use_idle(true);
    EXPECT_NE(glut_stand_in.idle, nullptr);
    gltb_use_idle(false);
    EXPECT_EQ(glut_stand_in.idle, nullptr);
    EXPECT_TRUE(gltb_spinning());
}

INSTANTIATE_TEST_SUITE_P(Modes, WithoutTheIdleCallback, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Follow" : "Default"; });

// A program with a visibility callback of its own hands the status on, as the manual shows:
// GLUT_VISIBLE as a window that can be seen, GLUT_NOT_VISIBLE as a hidden one.
void programs_visibility(int state) {
    gltb_on_window_status(state == GLUT_VISIBLE ? GLUT_FULLY_RETAINED : GLUT_HIDDEN);
}

// And one with a window-status callback of its own, GLUT's values as they come.
void programs_window_status(int status) {
    gltb_on_window_status(status);
}

struct HandedOn {
    const char *name;
    void (*callback)(int);
    int value;
    bool frames; // a spin still asks for frames
};

void PrintTo(const HandedOn &c, std::ostream *os) {
    *os << c.name;
}

class StatusHandedOn : public Windows, public ::testing::WithParamInterface<HandedOn> {};

TEST_P(StatusHandedOn, FromTheProgramsOwnCallback) {
    set_up(1);
    drag_right(0, 5);
    GetParam().callback(GetParam().value);
    EXPECT_EQ(glut_stand_in.idle != nullptr, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, StatusHandedOn,
    ::testing::Values(HandedOn{"Visible", programs_visibility, GLUT_VISIBLE, true},
                      HandedOn{"NotVisible", programs_visibility, GLUT_NOT_VISIBLE, false},
                      HandedOn{"FullyRetained", programs_window_status, GLUT_FULLY_RETAINED, true},
                      HandedOn{"PartiallyRetained", programs_window_status, GLUT_PARTIALLY_RETAINED,
                               true},
                      HandedOn{"FullyCovered", programs_window_status, GLUT_FULLY_COVERED, false},
                      HandedOn{"Hidden", programs_window_status, GLUT_HIDDEN, false}),
    [](const auto &info) { return info.param.name; });

// A program that keeps its own matrices needs no GL context for the trackball at all.
TEST(TrackballWithoutGl, SetsUpWithNoContextCurrent) {
    gltb_reset();
    glut_stand_in_reset();
    gltb_setup_without_gl(middle);
    Matrix m;
    gltb_get_rotation(m.data());
    expect_matrix_near(m, identity_matrix(), 0);
    gltb_reset();
}

} // namespace
