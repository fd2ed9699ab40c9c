// The real program in a private Xvfb, with keys and pointer driven through XTest. Each test
// starts its own server and waits for the first frame before it sends any input, since input
// sent earlier is lost.
#include "x_session.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Found by gtest through the image type, so it lives beside it in the global namespace.
void PrintTo(const Image &image, std::ostream *os) {
    int lit_pixels = 0;
    for (const Colour &c : image.pixels) {
        lit_pixels += !(c == Colour{0, 0, 0});
    }
    *os << image.width << "x" << image.height << " image with " << lit_pixels << " lit pixels";
}

namespace {

// Head-on, the face z = +5 has normal (0, 0, 1) and faces the light from +z and the viewer:
// N.L = 1 and N.H = 1, so each channel is
//   scene ambient 0.2 x material ambient + light ambient 0.2 x material ambient
//   + diffuse 1 x material diffuse + specular 0.5 x material specular 1 x 1^100,
// red 0.004 + 0.004 + 0.1 + 0.5 = 0.608 (155 of 255), green and blue
// 0.032 + 0.032 + 0.8 + 0.5 = 1.364, clamped to 1 (255). The face lies 25 units from the eye;
// with a 45 degree vertical field its half edge of 5 spans 5 / 25 / tan(22.5) = 0.4828 of the
// half height, 72.43 of 150 pixels. Its edges fall at 77.57 and 222.43 from the centre line's
// ends, so pixel centres 78.5 to 221.5 are covered: 144 pixels. The tolerance is 3 of 255 for
// 8-bit channels; outside the square the window is cleared to black.
constexpr Colour head_on = {155, 255, 255};
constexpr Colour black = {0, 0, 0};

bool near(Colour a, Colour b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// The pixels that break "a head-on square from (left, top) to (right, bottom), black elsewhere".
int square_faults(const Image &image, int left, int right, int top, int bottom) {
    int faults = 0;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            faults += !(inside ? near(image.at(x, y), head_on) : image.at(x, y) == black);
        }
    }
    return faults;
}

bool lit(Colour c) {
    return !(c == black);
}

// The program under test: the one just built, or the one that ZELM3D_PROGRAM names, such as an
// installed copy or the built one under a tracer.
std::string program_under_test() {
    const char *chosen = std::getenv("ZELM3D_PROGRAM");
    return chosen != nullptr && *chosen != '\0' ? chosen : ZELM3D_PROGRAM;
}

// One run of the viewer on its own server, from its first frame.
struct ViewerRun {
    XServer server;
    pid_t pid = 0;
    Window window = 0;
    Image first;

    ~ViewerRun() {
        program_kill(pid);
        xvfb_stop(&server);
    }

    Display *display() const {
        return server.display;
    }

    void start(const std::vector<std::string> &args = {}) {
        std::string error;
        ASSERT_TRUE(xvfb_start(&server, &error)) << error;
        pid = program_start(server, program_under_test(), args);
        window = window_wait(display(), "Zelm 3D ", 10000);
        ASSERT_NE(window, 0u) << "no window titled \"Zelm 3D \"";
        // With no window manager the window is mapped at (-1, -1), partly off screen.
        window_move(display(), window, 100, 100);
        ASSERT_TRUE(wait_for_picture(
            display(), window, [](const Image &i) { return lit(i.at(150, 150)); }, 10000, &first))
            << "no first frame";
    }

    Image capture() const {
        return window_capture(display(), window);
    }
};

class Viewer : public ::testing::Test {
  protected:
    void SetUp() override {
        run.start();
    }
    ViewerRun run;
};

TEST_F(Viewer, OpensA300By300WindowShowingTheFrontFace) {
    int width, height;
    window_size(run.display(), run.window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(square_faults(run.first, 78, 221, 78, 221), 0);
}

TEST_F(Viewer, AWiderWindowKeepsTheSquareItsHeightAndCentresIt) {
    window_resize(run.display(), run.window, 600, 300);
    Image wide;
    // Twice the width, the same 45 degree vertical field: the same 144-pixel square about x = 300.
    EXPECT_TRUE(wait_for_picture(
        run.display(), run.window,
        [](const Image &i) { return i.width == 600 && square_faults(i, 228, 371, 78, 221) == 0; },
        5000, &wide))
        << "faults: " << (wide.width == 600 ? square_faults(wide, 228, 371, 78, 221) : -1);
}

TEST_F(Viewer, OtherKeysChangeNothing) {
    pointer_move(run.display(), run.window, 150, 150); // keys go to the window under the pointer
    for (unsigned long key : {XK_a, XK_space, XK_Return, XK_q, XK_F1}) {
        key_tap(run.display(), key);
    }
    Image still;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 300, 5000, &still));
    EXPECT_EQ(still, run.first);
    EXPECT_TRUE(program_running(run.pid));
}

TEST_F(Viewer, EscapeEndsTheProgramWithStatusZero) {
    pointer_move(run.display(), run.window, 150, 150);
    key_tap(run.display(), XK_Escape);
    EXPECT_EQ(program_wait(run.pid, 5000), 0);
    run.pid = 0;
}

// A drag of `button` (with Shift held around it if asked) from (x, y) along `steps` of
// (dx, dy) pixels. When the drag turns the cube, every motion is sent only after the frame of
// the one before, as GLUT folds all queued events into one frame.
struct Drag {
    int button;
    bool shift;
    int x, y;
    int dx, dy, steps;
};

void press(ViewerRun &run, const Drag &d) {
    pointer_move(run.display(), run.window, d.x, d.y);
    if (d.shift) {
        key_event(run.display(), XK_Shift_L, true);
    }
    pointer_button(run.display(), d.button, true);
}

void release(ViewerRun &run, const Drag &d) {
    pointer_button(run.display(), d.button, false);
    if (d.shift) {
        key_event(run.display(), XK_Shift_L, false);
    }
}

// Moves through all the steps but the last, each followed by its frame.
void move_along(ViewerRun &run, const Drag &d, int steps) {
    Image before = run.capture();
    for (int i = 1; i <= steps; i++) {
        pointer_move(run.display(), run.window, d.x + i * d.dx, d.y + i * d.dy);
        Image after;
        ASSERT_TRUE(wait_for_change(run.display(), run.window, before, 5000, &after))
            << "no frame after step " << i;
        before = after;
    }
}

// A drag that ends with a slow release, so the cube stops; the picture once it holds still.
Image slow_drag(ViewerRun &run, const Drag &d) {
    press(run, d);
    move_along(run, d, d.steps);
    Image still;
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 100, 5000, &still));
    release(run, d); // over 10 ms after the last step
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 200, 5000, &still));
    return still;
}

// A drag whose last step and release go out together, well within 10 ms of each other.
void quick_drag(ViewerRun &run, const Drag &d) {
    press(run, d);
    move_along(run, d, d.steps - 1);
    pointer_move(run.display(), run.window, d.x + d.steps * d.dx, d.y + d.steps * d.dy);
    release(run, d);
}

constexpr int left_button = 1;
constexpr int middle_button = 2;
const Drag rightwards = {middle_button, false, 150, 150, 6, 0, 8};

TEST_F(Viewer, AMiddleDragToTheRightBringsTheLeftFaceIntoView) {
    const Image turned = slow_drag(run, rightwards);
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
    Image middle, shifted;
    {
        ViewerRun run;
        run.start();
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
    EXPECT_NE(middle, Image()) << "the drag did not turn the cube";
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
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 300, 5000, &still));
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
        ASSERT_TRUE(wait_for_change(run.display(), run.window, before, 5000, &after))
            << "the picture stopped changing after " << frame << " frames";
        before = after;
    }
}

TEST_F(Viewer, ASlowClickStopsTheSpinAndLeavesTheProgramIdle) {
    quick_drag(run, rightwards);
    Image spinning = run.capture(), after;
    ASSERT_TRUE(wait_for_change(run.display(), run.window, spinning, 5000, &after));

    // Holding the button still does not stop the spin; releasing it slowly does.
    pointer_button(run.display(), middle_button, true);
    for (int frame = 0; frame < 3; frame++) {
        spinning = after;
        ASSERT_TRUE(wait_for_change(run.display(), run.window, spinning, 5000, &after))
            << "the spin stopped while the button was held";
    }
    Image held;
    wait_for_still(run.display(), run.window, 50, 50, &held); // hold for at least 50 ms
    pointer_button(run.display(), middle_button, false);

    Image still;
    ASSERT_TRUE(wait_for_still(run.display(), run.window, 200, 5000, &still));
    const double cpu_before = program_cpu_seconds(run.pid);
    Image later;
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 1000, 1000, &later));
    EXPECT_EQ(later, still);
    // No idle callback is left: over that second the program has all but slept.
    EXPECT_LT(program_cpu_seconds(run.pid) - cpu_before, 0.05);
}

} // namespace
