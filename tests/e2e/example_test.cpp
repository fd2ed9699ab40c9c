// The trackball library's example, a lit teapot, driven as its user would drive it: the copy
// built here, or the one that ZELM3D_EXAMPLE names, such as one built against an installed
// package.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string example_under_test() {
    return program_named("ZELM3D_EXAMPLE", ZELM3D_EXAMPLE);
}

class Teapot : public ::testing::Test {
  protected:
    void SetUp() override {
        run.program = example_under_test();
        run.title = "Teapot";
        run.start();
    }
    ViewerRun run;
};

const Drag rightwards = {middle_button, false, 150, 150, 6, 0, 8};

TEST_F(Teapot, ADragTurnsItAndASlowReleaseLeavesItStill) {
    const Image turned = slow_drag(run, rightwards);
    EXPECT_NE(turned, run.first) << "the drag did not turn the teapot";
    Image later;
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 500, patient(3000), &later));
    EXPECT_EQ(later, turned) << "the teapot moved on after a slow release";
}

TEST_F(Teapot, ShiftWithTheLeftButtonTurnsIt) {
    const Image turned = slow_drag(run, {left_button, true, 150, 150, 6, 0, 8});
    EXPECT_NE(turned, run.first) << "the Shift+left drag did not turn the teapot";
}

TEST_F(Teapot, AQuickReleaseSpinsItUntilASlowClick) {
    quick_drag(run, rightwards);
    Image before = run.capture();
    for (int frame = 0; frame < 5; frame++) {
        Image after;
        ASSERT_TRUE(wait_for_change(run.display(), run.window, before, patient(5000), &after))
            << "the picture stopped changing after " << frame << " frames";
        before = after;
    }

    pointer_button(run.display(), middle_button, true);
    hold_for(100); // well over the 50 ms of a quick release in follow mode
    pointer_button(run.display(), middle_button, false);
    Image still, later;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 200, patient(5000), &still));
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 500, patient(3000), &later));
    EXPECT_EQ(later, still) << "the teapot still spins after a slow click";
}

TEST_F(Teapot, EscapeEndsItWithStatusZero) {
    EXPECT_EQ(run.escape(), 0);
}

} // namespace
