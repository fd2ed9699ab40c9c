// The trackball library's examples of GLUT programs other than the viewer, driven through real
// input: one with two windows and a subwindow, each turning only its own model, and one with an
// OpenGL 3.3 core context that keeps its own matrices and draws its own frames from its own idle
// callback, through a spin and after it, with no GL error.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A rectangle of window pixels, from (left, top) up to but not including (right, bottom).
struct Area {
    int left, top, right, bottom;
    bool holds(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

// How many pixels differ between two pictures of the same window, inside `area` or, with
// `inside` false, outside it.
int differing(const Image &a, const Image &b, const Area &area, bool inside) {
    if (a.width != b.width || a.height != b.height) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height; y++) {
        for (int x = 0; x < a.width; x++) {
            count += area.holds(x, y) == inside && !(a.at(x, y) == b.at(x, y));
        }
    }
    return count;
}

// The subwindow, 100 x 100 at (190, 190) of the first window.
constexpr Area subwindow = {190, 190, 290, 290};

class SeveralWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        run.program = program_named("ZELM3D_WINDOWS_EXAMPLE", ZELM3D_WINDOWS_EXAMPLE);
        run.title = "Windows: first";
        run.start();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        second = window_wait(run.display(), "Windows: second", patient(10000));
        ASSERT_NE(second, 0u);
        ASSERT_TRUE(window_move(run.display(), second, 420, 100));
        ASSERT_TRUE(wait_for_picture(
            run.display(), second,
            // The torus's ring, 43 to 101 pixels from the centre, above it.
            [](const Image &i) { return !i.pixels.empty() && lit(i.at(150, 78)); }, patient(10000),
            &second_first));
    }

    // Waits until the subwindow's grey background shows in the first window's picture. Under
    // wine a subwindow's GL frames are not in its parent's picture, and the tests of the
    // top-level windows alone run there.
    void wait_for_the_subwindow() {
        ASSERT_TRUE(wait_for_picture(
            run.display(), run.window,
            [](const Image &i) { return !i.pixels.empty() && lit(i.at(195, 195)); }, patient(10000),
            &run.first));
    }

    // A slow drag down the second window's torus; the picture it left there.
    Image turn_the_torus() {
        const Window first = run.window;
        run.window = second;
        const Image turned = slow_drag(run, {middle_button, false, 100, 150, 0, 6, 8});
        run.window = first;
        return turned;
    }

    // The picture once it has held still for 300 ms.
    Image settled(Window window) {
        Image still;
        EXPECT_TRUE(wait_for_still(run.display(), window, 300, patient(5000), &still));
        return still;
    }

    ViewerRun run;
    Window second = 0;
    Image second_first;
};

TEST_F(SeveralWindows, ADragInEachWindowTurnsOnlyThatWindowsModel) {
    wait_for_the_subwindow();
    // The teapot, in the first window outside its subwindow.
    const Image before = settled(run.window);
    const Image turned = slow_drag(run, {middle_button, false, 60, 100, 6, 0, 8});
    EXPECT_GT(differing(before, turned, subwindow, false), 100) << "the teapot did not turn";
    EXPECT_EQ(differing(before, turned, subwindow, true), 0) << "the subwindow's cube moved";
    EXPECT_EQ(settled(second), second_first) << "the second window's torus moved";

    // The cube, in the subwindow.
    const Image cube_turned = slow_drag(run, {middle_button, false, 220, 240, 6, 0, 8});
    EXPECT_GT(differing(turned, cube_turned, subwindow, true), 100) << "the cube did not turn";
    EXPECT_EQ(differing(turned, cube_turned, subwindow, false), 0) << "the teapot moved";
    EXPECT_EQ(settled(second), second_first) << "the second window's torus moved";

    // The torus, in the second window.
    const Image torus_turned = turn_the_torus();
    EXPECT_NE(torus_turned, second_first) << "the torus did not turn";
    EXPECT_EQ(settled(run.window), cube_turned) << "the first window's models moved";
}

// One idle callback serves both spins: each window's frames keep coming, not only the window that
// took the last event.
TEST_F(SeveralWindows, FlicksInTwoWindowsSpinBothAndOnlyTheirOwnModels) {
    wait_for_the_subwindow();
    quick_drag(run, {middle_button, false, 220, 240, 6, 0, 6});
    const Window first = run.window;
    run.window = second;
    quick_drag(run, {middle_button, false, 100, 150, 0, 6, 6});
    run.window = first;

    Image before = run.capture(), second_before = window_capture(run.display(), second);
    for (int frame = 0; frame < 5; frame++) {
        Image after, second_after;
        ASSERT_TRUE(wait_for_picture(
            run.display(), run.window,
            [&](const Image &i) { return differing(before, i, subwindow, true) > 0; },
            patient(5000), &after))
            << "the cube stopped after " << frame << " frames";
        EXPECT_EQ(differing(before, after, subwindow, false), 0) << "the teapot moved";
        ASSERT_TRUE(
            wait_for_change(run.display(), second, second_before, patient(5000), &second_after))
            << "the torus stopped after " << frame << " frames";
        before = after;
        second_before = second_after;
    }
}

// The two top-level windows alone, their pictures away from the subwindow: a drag in each turns
// its own model and not the other's.
TEST_F(SeveralWindows, TheTopLevelWindowsTurnOnlyTheirOwnModels) {
    const Image before = settled(run.window);
    const Image turned = slow_drag(run, {middle_button, false, 60, 100, 6, 0, 8});
    EXPECT_GT(differing(before, turned, subwindow, false), 100) << "the teapot did not turn";
    EXPECT_EQ(settled(second), second_first) << "the second window's torus moved";

    const Image torus_turned = turn_the_torus();
    EXPECT_NE(torus_turned, second_first) << "the torus did not turn";
    EXPECT_EQ(differing(settled(run.window), turned, subwindow, false), 0) << "the teapot moved";
}

// The pixels of the core program's own animation, a square at the lower left, and the rest.
constexpr Area animated = {0, 280, 20, 300};

class CoreProfile : public ::testing::Test {
  protected:
    void SetUp() override {
        run.program = ZELM3D_CORE_PROFILE_EXAMPLE;
        run.title = "Core profile";
        run.settle_first = false; // its own animation never holds still
        run.start({}, errors.path.c_str());
    }

    // Waits until the picture outside the animated square differs from `before`'s, or, with
    // `changed` false, until it has held for 300 ms; the last picture goes into *last.
    bool wait_for_the_cube(const Image &before, bool changed, Image *last) {
        if (changed) {
            return wait_for_picture(
                run.display(), run.window,
                [&](const Image &i) { return differing(before, i, animated, false) > 0; },
                patient(5000), last);
        }
        Image held = before;
        const auto since = std::chrono::steady_clock::now();
        return wait_for_picture(
            run.display(), run.window,
            [&](const Image &i) {
                if (differing(held, i, animated, false) != 0) {
                    held = i;
                    return false;
                }
                return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(300);
            },
            patient(5000), last);
    }

    // Waits until the animated square differs from `before`'s.
    bool animates(const Image &before) {
        Image after;
        return wait_for_picture(
            run.display(), run.window,
            [&](const Image &i) { return differing(before, i, animated, true) > 0; }, patient(3000),
            &after);
    }

    ErrorLog errors;
    ViewerRun run;
};

TEST_F(CoreProfile, ItsOwnAnimationGoesOnThroughASpinAndAfterASlowClick) {
    EXPECT_TRUE(animates(run.first)) << "the program's own frames do not come";

    quick_drag(run, {middle_button, false, 150, 150, 6, 0, 6});
    Image before = run.capture();
    for (int frame = 0; frame < 5; frame++) {
        Image after;
        ASSERT_TRUE(wait_for_the_cube(before, true, &after))
            << "the cube stopped after " << frame << " frames";
        before = after;
    }
    EXPECT_TRUE(animates(before)) << "the animation stopped during the spin";

    pointer_button(run.display(), middle_button, true);
    hold_for(100); // well over follow mode's 50 ms
    pointer_button(run.display(), middle_button, false);
    Image still;
    ASSERT_TRUE(wait_for_the_cube(run.capture(), false, &still)) << "the cube spins on";
    EXPECT_TRUE(animates(still)) << "a slow click stopped the program's own animation";
    EXPECT_EQ(run.escape(), 0) << errors.text();
    EXPECT_EQ(errors.text().find("GL error"), std::string::npos) << errors.text();
}

TEST_F(CoreProfile, ADragTurnsTheCubeWithNoGlError) {
    // A Shift+left drag downwards, each step once the cube has shown the one before, and a slow
    // release.
    const Drag down = {left_button, true, 150, 150, 0, 6, 8};
    press(run, down);
    Image before = run.first, turned;
    for (int i = 1; i <= down.steps; i++) {
        pointer_move(run.display(), run.window, down.x, down.y + i * down.dy);
        ASSERT_TRUE(wait_for_the_cube(before, true, &turned)) << "no frame after step " << i;
        before = turned;
    }
    hold_for(100);
    release(run, down);
    ASSERT_TRUE(wait_for_the_cube(run.capture(), false, &turned)) << "the cube spins on";
    EXPECT_GT(differing(run.first, turned, animated, false), 100);
    EXPECT_EQ(run.escape(), 0) << errors.text();
}

// A spinning window that goes away, destroyed by the program or closed by the window manager,
// with its trackball torn down first or not, leaves the program at rest: no idle loop runs on
// for it. Its second window still turns. In both modes.
struct Closing {
    const char *name;
    bool follow;
    bool teardown;
    bool by_manager; // WM_DELETE_WINDOW, as a close button sends, or else the program's own key
};

void PrintTo(const Closing &c, std::ostream *os) {
    *os << c.name;
}

class ClosingASpinningWindow : public ::testing::TestWithParam<Closing> {};

TEST_P(ClosingASpinningWindow, LeavesTheProgramAtRest) {
    const Closing &c = GetParam();
    ViewerRun run;
    run.program = ZELM3D_CUBE_WINDOWS;
    run.title = "Cubes: first";
    std::vector<std::string> args;
    if (c.follow) {
        args.push_back("follow");
    }
    if (c.teardown) {
        args.push_back("teardown");
    }
    ErrorLog errors;
    run.start(args, errors.path.c_str());
    if (HasFatalFailure()) {
        return;
    }
    const Window second = window_wait(run.display(), "Cubes: second", patient(10000));
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(window_move(run.display(), second, 420, 100));

    quick_drag(run, {middle_button, false, 150, 150, 6, 0, 6});
    ASSERT_TRUE(keeps_spinning(run)) << "the first window's cube does not spin";
    if (c.by_manager) {
        window_delete(run.display(), run.window);
    } else {
        key_tap(run.display(), XK_d); // over the window, where the drag left the pointer
    }
    ASSERT_TRUE(window_wait_viewable(run.display(), run.window, false, patient(5000)));

    const double before = program_cpu_seconds(run.pid);
    hold_for(1000);
    const double at_rest = program_cpu_seconds(run.pid) - before;
    EXPECT_LT(at_rest, 0.1) << "seconds of CPU over 1 s with the spinning window gone";
    ASSERT_TRUE(program_running(run.pid)) << errors.text();

    run.window = second;
    const Image still = run.capture();
    EXPECT_NE(slow_drag(run, {middle_button, false, 150, 150, 6, 0, 6}), still)
        << "the second window's cube does not turn";
    EXPECT_EQ(errors.text(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingASpinningWindow,
                         ::testing::Values(Closing{"Destroyed", false, false, false},
                                           Closing{"DestroyedTornDown", false, true, false},
                                           Closing{"Closed", false, false, true},
                                           Closing{"ClosedTornDown", false, true, true},
                                           Closing{"FollowDestroyed", true, false, false},
                                           Closing{"FollowDestroyedTornDown", true, true, false},
                                           Closing{"FollowClosed", true, false, true},
                                           Closing{"FollowClosedTornDown", true, true, true}),
                         [](const auto &info) { return info.param.name; });

// The camera example's two viewports in its 600 x 300 window: the circling camera's on the right,
// where the trackball is, the fixed camera's on the left.
constexpr Area right_half = {300, 0, 600, 300};
constexpr Area left_half = {0, 0, 300, 300};

// Where the pixels of a colour lie within an area: their mean position and their count.
struct Spot {
    double x = 0, y = 0;
    int pixels = 0;
};

Spot spot(const Image &image, const Area &area, bool (*colour)(Colour)) {
    Spot s;
    for (int y = area.top; y < area.bottom && y < image.height; y++) {
        for (int x = area.left; x < area.right && x < image.width; x++) {
            if (colour(image.at(x, y))) {
                s.x += x;
                s.y += y;
                s.pixels++;
            }
        }
    }
    if (s.pixels > 0) {
        s.x /= s.pixels;
        s.y /= s.pixels;
    }
    return s;
}

// The model's yellow ball, at its pivot, and its red ball, lit from the eye.
bool yellow(Colour c) {
    return c.r > 120 && c.g > 100 && c.b < 60;
}
bool red(Colour c) {
    return c.r > 100 && c.g < 50 && c.b < 50;
}

class CameraExample : public ::testing::Test {
  protected:
    void SetUp() override {
        run.program = program_named("ZELM3D_CAMERA_EXAMPLE", ZELM3D_CAMERA_EXAMPLE);
        run.title = "Camera";
        run.start({}, errors.path.c_str());
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        // Both viewports drawn, both balls in sight in each.
        ASSERT_TRUE(wait_for_picture(
            run.display(), run.window,
            [](const Image &i) {
                return i.width == 600 && spot(i, right_half, yellow).pixels > 50 &&
                       spot(i, right_half, red).pixels > 20 &&
                       spot(i, left_half, yellow).pixels > 50;
            },
            patient(10000), &run.first))
            << "the model is not in both viewports";
    }

    // The picture once it has held still for 300 ms.
    Image settled() {
        Image still;
        EXPECT_TRUE(wait_for_still(run.display(), run.window, 300, patient(5000), &still));
        return still;
    }

    ErrorLog errors;
    ViewerRun run;
};

// A drag rightwards in the circling camera's viewport, which looks down on the scene from one
// side: the red ball goes right with the hand and neither up nor down, and the yellow ball, the
// pivot, stays where it is.
TEST_F(CameraExample, ADragTurnsTheModelWithTheHandAboutItsPivotWhateverTheCamera) {
    const Image before = settled();
    const Image turned = slow_drag(run, {middle_button, false, 450, 150, 6, 0, 5});
    const Spot yellow_before = spot(before, right_half, yellow),
               yellow_after = spot(turned, right_half, yellow);
    const Spot red_before = spot(before, right_half, red),
               red_after = spot(turned, right_half, red);
    EXPECT_NEAR(yellow_after.x, yellow_before.x, 1.5) << "the pivot moved";
    EXPECT_NEAR(yellow_after.y, yellow_before.y, 1.5) << "the pivot moved";
    const double right = red_after.x - red_before.x, down = red_after.y - red_before.y;
    EXPECT_GT(right, 4) << "the red ball did not follow the hand rightwards";
    EXPECT_LT(std::abs(down), 0.15 * right) << "the red ball went " << down << " pixels down";
    std::printf("a drag of 30 pixels: the red ball %.1f right, %.1f down; the pivot %.2f, %.2f\n",
                right, down, yellow_after.x - yellow_before.x, yellow_after.y - yellow_before.y);
}

// The same after the camera has gone round to the front and higher up: the model still follows
// the hand; and a drag in the left viewport, which is not the trackball's, turns nothing.
TEST_F(CameraExample, AfterTheCameraCirclesTheModelStillFollowsAndTheOtherViewportTurnsNothing) {
    pointer_move(run.display(), run.window, 450, 150); // keys go to the window under the pointer
    for (const unsigned long key : {XK_Left, XK_Left, XK_Up, XK_Up}) {
        key_tap(run.display(), key);
    }
    Image before;
    ASSERT_TRUE(wait_for_change(run.display(), run.window, run.first, patient(5000), &before));
    before = settled();
    EXPECT_GT(differing(run.first, before, right_half, true), 1000) << "the camera did not move";

    // In the left viewport: a press, steps and a slow release, and nothing turns.
    pointer_move(run.display(), run.window, 150, 150);
    pointer_button(run.display(), middle_button, true);
    for (int i = 1; i <= 5; i++) {
        hold_for(20);
        pointer_move(run.display(), run.window, 150 + 6 * i, 150);
    }
    hold_for(100);
    pointer_button(run.display(), middle_button, false);
    EXPECT_EQ(settled(), before) << "a drag outside the trackball's viewport turned the model";

    const Image turned = slow_drag(run, {middle_button, false, 450, 150, 6, 0, 5});
    const Spot red_before = spot(before, right_half, red),
               red_after = spot(turned, right_half, red);
    const double right = red_after.x - red_before.x, down = red_after.y - red_before.y;
    EXPECT_GT(right, 4) << "the red ball did not follow the hand rightwards";
    EXPECT_LT(std::abs(down), 0.15 * right) << "the red ball went " << down << " pixels down";
    EXPECT_NEAR(spot(turned, right_half, yellow).x, spot(before, right_half, yellow).x, 1.5)
        << "the pivot moved";
}

TEST_F(CameraExample, AFlickSpinsTheModelAndEscapeEndsIt) {
    quick_drag(run, {middle_button, false, 450, 150, 6, 0, 6});
    EXPECT_TRUE(keeps_spinning(run)) << "the model does not spin";
    EXPECT_EQ(run.escape(), 0) << errors.text();
}

// A program with a loop of its own, glutMainLoopEvent() over and over, where GLUT never runs the
// idle callback: the loop asks for a spin's frames itself, and a flick spins until a slow click.
TEST(OwnLoop, AFlickSpinsUntilASlowClickAndEscapeEndsTheLoop) {
    ViewerRun run;
    run.program = ZELM3D_CUBE_WINDOWS;
    run.title = "Cubes: first";
    ErrorLog errors;
    run.start({"own-loop"}, errors.path.c_str());
    if (HasFatalFailure()) {
        return;
    }
    quick_drag(run, {middle_button, false, 150, 150, 6, 0, 6});
    EXPECT_TRUE(keeps_spinning(run)) << "the cube does not spin";
    pointer_button(run.display(), middle_button, true);
    hold_for(100); // well over follow mode's 50 ms
    pointer_button(run.display(), middle_button, false);
    Image still, later;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 200, patient(5000), &still));
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 500, patient(3000), &later));
    EXPECT_EQ(later, still) << "the cube still spins after a slow click";
    EXPECT_EQ(run.escape(), 0) << errors.text();
}

} // namespace
