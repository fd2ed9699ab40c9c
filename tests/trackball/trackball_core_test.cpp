// The core library, as a GLFW or SDL program drives it: linked here with its own host and a
// stand-in clock alone, with no GLUT and no GL, so that the test's link is the proof that it needs
// neither. Keys select the trackball, the buttons come as presses and releases, follow mode is on
// from the start, and the same path leaves the rotation the GLUT library leaves.
#include "long_drag.h"
#include "trackball_state.h"
#include <zelm3d/trackball.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>

// The fine clock, which the core reads for both modes: the test sets it.
static double clock_now_ms = 0;
extern "C" double gltb_clock_ms(void) {
    return clock_now_ms;
}

namespace {

constexpr int middle = 2; // GLFW's and SDL's middle button

void at(double ms) {
    clock_now_ms = ms;
}

class Core : public ::testing::Test {
  protected:
    void SetUp() override {
        gltb_reset();
        at(0);
    }

    // Sets up trackball `key` in a 300 x 300 window.
    static void set_up(intptr_t key) {
        gltb_select(key);
        gltb_setup_without_gl(middle);
        gltb_resize(300, 300);
    }

    // A drag of the current trackball rightwards from the centre, 2 pixels every 2 ms, the
    // release `still_ms` after the last motion; the clock ends at the release.
    static void drag(double still_ms) {
        gltb_on_button(middle, true, 150, 150);
        for (int i = 1; i <= 10; i++) {
            at(2.0 * i);
            gltb_on_motion(150 + 2 * i, 150);
        }
        at(20 + still_ms);
        gltb_on_button(middle, false, 170, 150);
    }

    // The turn about the eye's y axis of the current trackball's rotation, in degrees.
    static double turn_about_y() {
        float r[16];
        gltb_get_rotation(r);
        return std::atan2(r[8], r[0]) * 180 / 3.14159265358979;
    }

    // The model-view matrix that a frame draws with: the identity under the rotation.
    static void frame() {
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        gltb_apply_to(m);
    }
};

TEST_F(Core, EachKeyHasItsOwnTrackballAndKeyZeroIsCurrentAtTheStart) {
    gltb_setup_without_gl(middle); // key 0, never selected
    gltb_resize(300, 300);
    const intptr_t window = reinterpret_cast<intptr_t>(&clock_now_ms); // a pointer, as GLFW's
    set_up(window);
    drag(100);
    frame();
    EXPECT_GT(turn_about_y(), 5) << "the drag did not turn the selected trackball";
    gltb_select(0);
    EXPECT_EQ(turn_about_y(), 0) << "key 0's trackball turned with the other's drag";
    gltb_select(window);
    EXPECT_GT(turn_about_y(), 5);
}

// GLFW's and SDL's press is 1, its release 0: gltb_on_button takes them so, gltb_on_mouse takes
// GLUT's codes, which are the other way round.
TEST_F(Core, ButtonsComeAsPressesAndReleases) {
    EXPECT_EQ(GLTB_DOWN, 0);
    EXPECT_EQ(GLTB_UP, 1);
    set_up(0);
    gltb_on_button(middle, true, 150, 150);
    at(2);
    gltb_on_motion(156, 150);
    at(4);
    gltb_on_button(middle, false, 156, 150);
    EXPECT_TRUE(gltb_spinning()) << "a press, a motion and a quick release";

    at(100);
    gltb_on_mouse(middle, GLTB_DOWN, 156, 150); // the press stops the spin
    at(102);
    gltb_on_motion(150, 150);
    at(104);
    gltb_on_mouse(middle, GLTB_UP, 150, 150);
    EXPECT_TRUE(gltb_spinning()) << "the same gesture in GLUT's codes";
}

// Follow mode from the start: a frame drawn while the hand holds still turns nothing, and the
// spin goes by the clock, not by the frames.
TEST_F(Core, FollowModeIsOnFromTheStart) {
    set_up(0);
    gltb_on_button(middle, true, 150, 150);
    at(2);
    gltb_on_motion(160, 150);
    frame();
    EXPECT_GT(turn_about_y(), 1);
    float moved[16], held[16];
    gltb_get_rotation(moved);
    frame();
    frame();
    gltb_get_rotation(held);
    EXPECT_EQ(std::memcmp(held, moved, sizeof held), 0)
        << "frames with the hand held still turned the model";

    at(4);
    gltb_on_button(middle, false, 160, 150);
    ASSERT_TRUE(gltb_spinning());
    frame();
    const double released = turn_about_y();
    at(9);
    frame();
    const double after_5_ms = turn_about_y() - released;
    ASSERT_GT(after_5_ms, 1);
    at(19);
    frame();
    EXPECT_NEAR((turn_about_y() - released) / after_5_ms, 3, 0.01) << "15 ms against 5";
}

// The default mode stays available, timed on the same clock: a release 5 ms after the last motion
// spins, one 15 ms after does not, and each frame folds the last step in again.
TEST_F(Core, TheDefaultModeIsAvailableOnTheSameClock) {
    set_up(0);
    gltb_set_follow(false);
    drag(15);
    EXPECT_FALSE(gltb_spinning()) << "15 ms after the last motion";
    at(100);
    drag(5);
    ASSERT_TRUE(gltb_spinning()) << "5 ms after the last motion";
    frame();
    const double one = turn_about_y();
    frame();
    EXPECT_NEAR(turn_about_y(), 2 * one, 0.01) << "the step folds in at every frame";
}

// No window size comes from a toolkit: until a resize, a drag has no sphere to turn.
TEST_F(Core, ADragBeforeAnyResizeTurnsNothing) {
    gltb_setup_without_gl(middle);
    drag(100);
    frame();
    EXPECT_EQ(turn_about_y(), 0);
    gltb_resize(300, 300);
    drag(100);
    frame();
    EXPECT_GT(turn_about_y(), 5);
}

// A loop with several windows keeps drawing while any of them spins, whichever is current.
TEST_F(Core, AnySpinningSeesEveryKey) {
    EXPECT_FALSE(gltb_any_spinning()) << "before any set-up";
    set_up(1);
    set_up(2);
    EXPECT_FALSE(gltb_any_spinning());
    drag(2);
    ASSERT_TRUE(gltb_spinning());
    gltb_select(1);
    EXPECT_FALSE(gltb_spinning());
    EXPECT_TRUE(gltb_any_spinning());
    gltb_select(2);
    gltb_teardown();
    EXPECT_FALSE(gltb_any_spinning()) << "the torn-down trackball's spin";

    // Every slot taken, and only the trackball in the table's last one spins.
    gltb_select(1);
    gltb_teardown();
    for (intptr_t key = 10; key < 10 + gltb_capacity; key++) {
        set_up(key);
    }
    drag(2);
    ASSERT_TRUE(gltb_spinning());
    EXPECT_TRUE(gltb_any_spinning()) << "the last slot's spin";
}

// Switches thrown before the program selects any key are where every set-up starts, and take no
// key of their own: 16 windows keyed by their pointers all set up after them, and each starts in
// the default mode with the spin switched off.
TEST_F(Core, SwitchesBeforeAnySelectionAreEverySetUpsAndTakeNoKey) {
    gltb_set_follow(false);
    gltb_set_spin(false);
    int windows[gltb_capacity];
    for (int &w : windows) {
        set_up(reinterpret_cast<intptr_t>(&w));
        drag(5); // quick in the default mode, but the spin is off
        EXPECT_FALSE(gltb_spinning());
        frame();
        frame();
        EXPECT_EQ(turn_about_y(), 0) << "the default mode's release clears the increment";
    }
}

// Before any selection, calls act on key 0: once its trackball is set up, a switch is its own.
TEST_F(Core, ASwitchAfterKeyZerosSetUpIsKeyZeros) {
    gltb_setup_without_gl(middle);
    gltb_resize(300, 300);
    gltb_set_spin(false);
    drag(0);
    EXPECT_FALSE(gltb_spinning());
    gltb_set_spin(true);
    drag(0);
    EXPECT_TRUE(gltb_spinning());
}

// The core's calls for a program's camera and viewports: a trackball in the right half of a
// GLFW window, a press in the left half turning nothing, and the frame of a camera looking down
// from above that keeps the pivot where it is in the eye's coordinates while the model turns.
TEST_F(Core, AViewportAndACameraOfTheProgramsOwn) {
    set_up(1);
    gltb_set_viewport(150, 0, 150, 300);
    gltb_on_button(middle, true, 40, 150);
    at(16);
    gltb_on_motion(60, 150);
    frame();
    EXPECT_EQ(turn_about_y(), 0) << "a press outside the viewport dragged";
    gltb_on_button(middle, false, 60, 150);

    gltb_on_button(middle, true, 225, 150);
    at(32);
    gltb_on_motion(235, 150);
    // From above: the eye at y = 10 looking down, with -z up the screen.
    float view[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -10, 1};
    const float pivot[3] = {1, 0, 2};
    gltb_apply_to_view(view, pivot);
    // The pivot stays 10 units ahead, a unit right and two down; the model turns about the eye's
    // y axis, its x axis away from the eye, by the 12.18 degrees of 10 pixels from the centre of a
    // window 150 pixels wide (where 300 pixels give 6.02).
    EXPECT_NEAR(view[0] * pivot[0] + view[4] * pivot[1] + view[8] * pivot[2] + view[12], 1, 1e-5);
    EXPECT_NEAR(view[1] * pivot[0] + view[5] * pivot[1] + view[9] * pivot[2] + view[13], -2, 1e-5);
    EXPECT_NEAR(view[2] * pivot[0] + view[6] * pivot[1] + view[10] * pivot[2] + view[14], -10,
                1e-5);
    EXPECT_NEAR(view[5], 0, 1e-6) << "the model's y axis stays on the line of sight";
    EXPECT_NEAR(std::atan2(view[2], view[0]) * 180 / 3.14159265358979, -12.18, 0.01);
}

TEST_F(Core, SetUpBeyondTheLimitAbortsNamingItAndATeardownFreesASlot) {
    for (intptr_t key = 0; key < gltb_capacity; key++) {
        set_up(100 + key);
    }
    gltb_select(999);
    EXPECT_DEATH(gltb_setup_without_gl(middle), "at most 16 windows have a trackball at once");
    gltb_select(100);
    gltb_teardown();
    set_up(999);
    drag(100);
    frame();
    EXPECT_GT(turn_about_y(), 5) << "the freed slot's new trackball";
}

// The GLUT library's rotations after the same long drag and spin, as its own program wrote them
// into the tests' folder, where the test runs.
std::string glut_rotations() {
    std::string text;
    FILE *in = std::fopen("glut_rotations.txt", "r");
    if (in == nullptr) {
        return text;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(in);
    return text;
}

TEST_F(Core, TheSamePathLeavesTheGlutLibrarysRotationInBothModes) {
    const std::string glut = glut_rotations();
    const char *p = glut.c_str();
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "follow mode" : "the default mode");
        gltb_reset();
        gltb_setup_without_gl(1);
        float rotation[16];
        long_drag(follow, at, rotation);
        double largest = 0, turned = 0;
        for (int i = 0; i < 16; i++) {
            char *end;
            const double expected = std::strtod(p, &end);
            ASSERT_NE(end, p) << "glut_rotations.txt, which ctest has glut_long_drag write "
                                 "first, holds \""
                              << glut << "\"";
            p = end;
            largest = std::fmax(largest, std::fabs(rotation[i] - expected));
            turned = std::fmax(turned, std::fabs(rotation[i] - (i % 5 == 0 ? 1 : 0)));
        }
        EXPECT_GT(turned, 0.5) << "the path turns the model far";
        EXPECT_LE(largest, 1e-5);
        std::printf("%s: the core's rotation differs from the GLUT library's by %g at most\n",
                    follow ? "follow mode" : "default mode", largest);
    }
}

} // namespace
