// The core library's examples, programs of GLFW and SDL that link no GLUT, driven through real
// input: a drag turns the cube of the window it is made in and no other, a quick release spins it
// and a slow click stops it, and the GLFW program sleeps while nothing moves.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The picture once it has held still for 300 ms.
Image settled(Display *display, Window window) {
    Image still;
    EXPECT_TRUE(wait_for_still(display, window, 300, patient(5000), &still));
    return still;
}

// A press and a release of the middle button 100 ms apart, well over follow mode's 50 ms, in
// `window`: it stops a spin and starts none, and the program draws the window again.
void slow_click(Display *display, Window window) {
    pointer_move(display, window, 150, 150);
    pointer_button(display, middle_button, true);
    hold_for(100);
    pointer_button(display, middle_button, false);
}

void slow_click(ViewerRun &run) {
    slow_click(run.display(), run.window);
}

class GlfwCube : public ::testing::Test {
  protected:
    void SetUp() override {
        run.program = ZELM3D_GLFW_EXAMPLE;
        run.title = "GLFW cube: first";
        run.start({}, errors.path.c_str());
        if (HasFatalFailure()) {
            return;
        }
        second = window_wait(run.display(), "GLFW cube: second", patient(10000));
        ASSERT_NE(second, 0u);
        ASSERT_TRUE(window_move(run.display(), second, 420, 100));
        second_first = settled(run.display(), second);
        ASSERT_TRUE(lit(second_first.at(150, 150))) << "the second window shows no cube";
    }

    ErrorLog errors;
    ViewerRun run;
    Window second = 0;
    Image second_first;
};

// Each window is drawn again after the other's drag, by a click in it, so that a trackball the two
// windows shared would show.
TEST_F(GlfwCube, ADragTurnsOnlyTheCubeOfItsWindow) {
    const Image turned = slow_drag(run, {middle_button, false, 150, 150, 6, 0, 8});
    EXPECT_NE(turned, run.first) << "the first window's cube did not turn";
    slow_click(run.display(), second);
    EXPECT_EQ(settled(run.display(), second), second_first) << "the second window's cube moved";

    // Shift+left in the second window, downwards.
    const Window first = run.window;
    run.window = second;
    const Image second_turned = slow_drag(run, {left_button, true, 150, 150, 0, 6, 8});
    run.window = first;
    EXPECT_NE(second_turned, second_first) << "the second window's cube did not turn";
    slow_click(run.display(), first);
    EXPECT_EQ(settled(run.display(), first), turned) << "the first window's cube moved";
    EXPECT_EQ(run.escape(), 0) << errors.text();
}

TEST_F(GlfwCube, AQuickReleaseSpinsAndASlowClickStops) {
    quick_drag(run, {middle_button, false, 150, 150, 6, 0, 6});
    EXPECT_TRUE(keeps_spinning(run)) << "the cube does not spin";
    slow_click(run);
    const Image still = settled(run.display(), run.window);
    EXPECT_FALSE(still.pixels.empty()) << "the cube spins on";
    EXPECT_EQ(run.escape(), 0) << errors.text();
    EXPECT_EQ(errors.text().find("GL error"), std::string::npos) << errors.text();
}

// At rest the loop waits for events: some 0 of CPU over two seconds, where a spin that draws every
// frame takes a good part of a core.
TEST_F(GlfwCube, SleepsAtRestAndDrawsOnlyWhileASpinGoesOn) {
    settled(run.display(), run.window);
    double before = program_cpu_seconds(run.pid);
    hold_for(2000);
    const double at_rest = program_cpu_seconds(run.pid) - before;
    EXPECT_LT(at_rest, 0.05) << "seconds of CPU over 2 s at rest";

    quick_drag(run, {middle_button, false, 150, 150, 6, 0, 6});
    ASSERT_TRUE(keeps_spinning(run));
    before = program_cpu_seconds(run.pid);
    hold_for(2000);
    const double spinning = program_cpu_seconds(run.pid) - before;
    EXPECT_GT(spinning, 0.2) << "seconds of CPU over 2 s of a spin: is it drawing?";
    std::printf("GLFW example: %.3f s of CPU over 2 s at rest, %.3f s while spinning\n", at_rest,
                spinning);
}

class SdlCube : public ::testing::Test {
  protected:
    void SetUp() override {
        run.program = ZELM3D_SDL_EXAMPLE;
        run.title = "SDL cube";
        run.start({}, errors.path.c_str());
    }

    ErrorLog errors;
    ViewerRun run;
};

TEST_F(SdlCube, ADragTurnsTheCubeAQuickReleaseSpinsAndASlowClickStops) {
    // The first press comes as the pointer brings the window the focus.
    const Image turned = slow_drag(run, {left_button, true, 150, 150, 6, 0, 8});
    EXPECT_NE(turned, run.first) << "the cube did not turn";

    quick_drag(run, {middle_button, false, 150, 150, 0, 6, 6});
    EXPECT_TRUE(keeps_spinning(run)) << "the cube does not spin";
    slow_click(run);
    EXPECT_FALSE(settled(run.display(), run.window).pixels.empty()) << "the cube spins on";
    EXPECT_EQ(run.escape(), 0) << errors.text();
    EXPECT_EQ(errors.text().find("GL error"), std::string::npos) << errors.text();
}

} // namespace
