// The real program in a private Xvfb, with keys and pointer driven through XTest. Each test
// starts its own server and waits for the first frame before it sends any input, since input
// sent earlier is lost.
#include "viewer_run.h"
#include "x_session.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Viewer : public ::testing::Test {
  protected:
    void SetUp() override {
        run.start();
    }
    ViewerRun run;
};

TEST_F(Viewer, OpensA300By300WindowShowingTheFrontFace) {
    expect_the_first_frame(run);
}

TEST_F(Viewer, AWiderWindowKeepsTheSquareItsHeightAndCentresIt) {
    ASSERT_TRUE(window_resize(run.display(), run.window, 600, 300));
    expect_the_wide_square(run.display(), run.window, patient(5000));
}

TEST_F(Viewer, OtherKeysChangeNothing) {
    pointer_move(run.display(), run.window, 150, 150); // keys go to the window under the pointer
    for (unsigned long key : {XK_a, XK_space, XK_Return, XK_q, XK_F1}) {
        key_tap(run.display(), key);
    }
    Image still;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 300, patient(5000), &still));
    EXPECT_EQ(still, run.first);
    EXPECT_TRUE(program_running(run.pid));
}

TEST_F(Viewer, EscapeEndsTheProgramWithStatusZero) {
    EXPECT_EQ(run.escape(), 0);
}

const Drag rightwards = {middle_button, false, 150, 150, 6, 0, 8};

TEST_F(Viewer, AMiddleDragToTheRightBringsTheLeftFaceIntoView) {
    const Image turned = slow_drag(run, rightwards);
    keep_picture(turned, "middle-drag-rightwards");
    // Turned about +y by some 30 degrees: the face x = -5 now shows left of the front face, at
    // a more glancing angle to the light and so darker.
    int leftmost = 0, rightmost = 299;
    while (leftmost < 300 && !lit(turned.at(leftmost, 150))) {
        leftmost++;
    }
    while (rightmost >= 0 && !lit(turned.at(rightmost, 150))) {
        rightmost--;
    }
    ASSERT_LT(leftmost, rightmost);
    const Colour side = turned.at(leftmost + 3, 150);
    const Colour front = turned.at(rightmost - 3, 150);
    EXPECT_LT(side.g + 30, front.g) << "the left face is not the darker one";
    EXPECT_GT(side.g, 50) << "the left face is not lit";
    EXPECT_LT(front.g, 250) << "the front face still faces the viewer head-on";
    // The square has moved off centre to the right and a new face has grown on the left.
    EXPECT_GT(rightmost, 221);
}

TEST(ViewerDrags, ShiftWithTheLeftButtonTurnsLikeTheMiddleButton) {
    Image first, middle, shifted;
    {
        ViewerRun run;
        run.start();
        first = run.first;
        middle = slow_drag(run, rightwards);
    }
    {
        ViewerRun run;
        run.start();
        Drag d = rightwards;
        d.button = left_button;
        d.shift = true;
        shifted = slow_drag(run, d);
    }
    ASSERT_EQ(middle.width, 300);
    EXPECT_NE(middle, first) << "the drag did not turn the cube";
    EXPECT_EQ(middle, shifted);
}

TEST_F(Viewer, APlainLeftDragTurnsNothing) {
    const Drag d = {left_button, false, 150, 150, 6, 0, 8};
    press(run, d);
    for (int i = 1; i <= d.steps; i++) {
        pointer_move(run.display(), run.window, d.x + i * d.dx, d.y);
    }
    release(run, d);
    Image still;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 300, patient(5000), &still));
    EXPECT_EQ(still, run.first);
}

TEST_F(Viewer, AShortDragInACornerTurnsTheCube) {
    const Image turned = slow_drag(run, {middle_button, false, 285, 295, 3, 0, 3});
    EXPECT_NE(turned, run.first);
}

TEST_F(Viewer, AQuickReleaseKeepsTheCubeSpinning) {
    quick_drag(run, rightwards);
    Image before = run.capture();
    for (int frame = 0; frame < 10; frame++) {
        Image after;
        ASSERT_TRUE(wait_for_change(run.display(), run.window, before, patient(5000), &after))
            << "the picture stopped changing after " << frame << " frames";
        before = after;
    }
}

TEST_F(Viewer, ASlowClickStopsTheSpinAndLeavesTheProgramIdle) {
    quick_drag(run, rightwards);
    Image spinning = run.capture(), after;
    ASSERT_TRUE(wait_for_change(run.display(), run.window, spinning, patient(5000), &after));

    // Holding the button still does not stop the spin; releasing it slowly does.
    pointer_button(run.display(), middle_button, true);
    for (int frame = 0; frame < 3; frame++) {
        spinning = after;
        ASSERT_TRUE(wait_for_change(run.display(), run.window, spinning, patient(5000), &after))
            << "the spin stopped while the button was held";
    }
    hold_for(50); // well over the 10 ms of a quick release
    pointer_button(run.display(), middle_button, false);

    Image still;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 200, patient(5000), &still));
    const double cpu_before = program_cpu_seconds(run.pid);
    Image later;
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 1000, patient(3000), &later));
    EXPECT_EQ(later, still);
    // No idle callback is left: over that second the program has all but slept.
    EXPECT_LT(program_cpu_seconds(run.pid) - cpu_before, 0.05);
}

// Start, drag, spin, stop and Escape: one session through every path of the program, also run
// under valgrind.
TEST_F(Viewer, AWholeSessionEndsWithStatusZero) {
    const Image turned = slow_drag(run, rightwards);
    EXPECT_NE(turned, run.first);

    quick_drag(run, {middle_button, false, 150, 150, 0, 6, 4});
    Image spinning = run.capture(), after;
    ASSERT_TRUE(wait_for_change(run.display(), run.window, spinning, patient(5000), &after));

    pointer_button(run.display(), middle_button, true);
    hold_for(50); // well over the 10 ms of a quick release
    pointer_button(run.display(), middle_button, false);
    Image still;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 200, patient(5000), &still));

    EXPECT_EQ(run.escape(), 0);
}

} // namespace
