// The application's pointer routing with the trackball behind it: the left button with Shift
// held at its press stands in for the middle button, through the press's release, whatever
// Shift does in between; Ctrl and Alt alone change nothing.
#include "app.h"
#include <zelm3d/trackball.h>

#include "event_scripts.h"
#include "glut_stand_in.h"
#include "modules_reset.h"
#include "offscreen_gl.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;
constexpr int left = GLUT_LEFT_BUTTON;
constexpr int right = GLUT_RIGHT_BUTTON;
constexpr int shift = GLUT_ACTIVE_SHIFT;
constexpr int ctrl = GLUT_ACTIVE_CTRL;
constexpr int alt = GLUT_ACTIVE_ALT;

class PointerRouting : public GlTest, public ::testing::WithParamInterface<Script> {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        glLoadIdentity();
        modules_reset();
        gltb_resize(300, 300);
    }
};

TEST_P(PointerRouting, EndsInTheStatedState) {
    expect_script_ends_in_its_state(GetParam(), {mouse, motion});
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PointerRouting,
    ::testing::Values(
        // The first release ends the drag and spins; the second, slow, stops that spin.
        Script{"TwoPressesHeldFirstRelease",
               {press(middle, 0), shift_press(1), move(2, 160, 150), release(middle, 5)},
               spinning,
               towards_right},
        Script{"TwoPressesHeldSecondRelease",
               {press(middle, 0), shift_press(1), move(2, 160, 150), release(middle, 5),
                move(6, 170, 150), shift_release(30)},
               resting,
               still},
        Script{"ShiftLeftDragTurns", {shift_press(0), move(5, 160, 150)}, dragging, towards_right},
        Script{"ShiftLeftQuickReleaseSpins",
               {shift_press(0), move(5, 160, 150), shift_release(6)},
               spinning,
               towards_right},
        // With Shift let go first, the release still ends the drag that its press began.
        Script{"ShiftLetGoBeforeTheRelease",
               {shift_press(0), move(5, 160, 150), release(left, 6)},
               spinning,
               towards_right},
        Script{"ShiftLetGoBeforeASlowReleaseLeavesNoDragOpen",
               {shift_press(0), move(5, 160, 150), release(left, 100), press(left, 200),
                move(205, 170, 150), press(right, 210), move(215, 180, 150)},
               resting,
               still},
        Script{"ShiftWithCtrl",
               {press(left, 0, 150, 150, shift | ctrl), move(5, 160, 150)},
               dragging,
               towards_right},
        Script{"ShiftWithAlt",
               {press(left, 0, 150, 150, shift | alt), move(5, 160, 150)},
               dragging,
               towards_right},
        Script{"CtrlAloneIsNoDrag",
               {press(left, 0, 150, 150, ctrl), move(5, 160, 150)},
               resting,
               still},
        Script{
            "AltAloneIsNoDrag", {press(left, 0, 150, 150, alt), move(5, 160, 150)}, resting, still},
        // A left press without Shift was not the trackball's, so its release ends nothing, with
        // Shift held or not: the middle drag goes on.
        Script{"LeftReleasedWithShiftEndsNoDrag",
               {press(middle, 0), move(5, 160, 150), press(left, 6), shift_release(7)},
               dragging,
               towards_right}),
    [](const auto &info) { return info.param.name; });

} // namespace
