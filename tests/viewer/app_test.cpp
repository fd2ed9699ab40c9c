// The application shell on an offscreen context: set-up, the frame, the projection and the
// keyboard and pointer callbacks, with the stand-in GLUT.
#include "app.h"
#include "scene.h"
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "modules_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

class App : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        modules_reset();
        init_scene();
    }
};

// Gives the trackball a rotation of 6.02 degrees about y, by a drag and a frame, and leaves it at
// rest.
Matrix turn_the_trackball() {
    reshape(300, 300);
    glut_stand_in.elapsed_ms = 0;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
    motion(160, 150);
    const Matrix rotation = trackball_frame();
    glut_stand_in.elapsed_ms = 1000;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 160, 150);
    return rotation;
}

TEST_F(App, InitSceneSetsTheRenderStateAndLightZero) {
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (float c : clear) {
        EXPECT_EQ(c, 0);
    }
    GLint value;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Nothing else: normals are not renormalised and the material tracks no colour.
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));

    const GLenum light[] = {GL_POSITION, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR};
    const float expected[][4] = {
        {0, 0, 1, 0}, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
    for (int i = 0; i < 4; i++) {
        float value4[4];
        glGetLightfv(GL_LIGHT0, light[i], value4);
        for (int k = 0; k < 4; k++) {
            EXPECT_FLOAT_EQ(value4[k], expected[i][k]) << "parameter " << light[i];
        }
    }
    EXPECT_EQ(face_normals[2].z, 1); // the normals are computed
    // The trackball is set up with the identity: a frame multiplies nothing on.
    glLoadIdentity();
    gltb_apply();
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), identity_matrix(), 0);
}

struct WindowSize {
    int width, height;
};

void PrintTo(const WindowSize &c, std::ostream *os) {
    *os << c.width << "x" << c.height;
}

class Reshape : public App, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(Reshape, FitsViewportAndProjectionAndLeavesTheViewCurrent) {
    const WindowSize c = GetParam();
    const Matrix rotation = turn_the_trackball();
    glMatrixMode(GL_PROJECTION); // reshape must select the model-view stack again itself
    reshape(c.width, c.height);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.height);

    // 45 degrees vertically whatever the width; near 1 and far 100.
    const double f = 1 / std::tan(22.5 * pi / 180);
    const double aspect = static_cast<double>(c.width) / c.height;
    Matrix projection = {};
    projection[0] = static_cast<float>(f / aspect);
    projection[5] = static_cast<float>(f);
    projection[10] = -101.0f / 99;
    projection[11] = -1;
    projection[14] = -200.0f / 99;
    expect_matrix_near(gl_matrix(GL_PROJECTION_MATRIX), projection, 1e-6);

    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    Matrix view = identity_matrix();
    view[14] = -30;
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), view, 0);

    // The rotation lives in the trackball, so the next frame multiplies it on again.
    gltb_apply();
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), product(view, rotation), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Reshape,
                         ::testing::Values(WindowSize{300, 300}, WindowSize{600, 300},
                                           WindowSize{300, 600}, WindowSize{1, 7}));

// The turn of one drag step from the window's centre ten pixels to the right, in degrees: 6.02 in
// a window 300 pixels wide, about half that in one 600 wide.
double ten_pixels_right_of_the_centre(int width, int height) {
    const Matrix before = trackball_frame();
    glut_stand_in.elapsed_ms = 0;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, width / 2, height / 2);
    motion(width / 2 + 10, height / 2);
    const double degrees = turn_between(before, trackball_frame()).degrees;
    glut_stand_in.elapsed_ms = 1000;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, width / 2 + 10, height / 2);
    return degrees;
}

TEST_F(App, AReshapeToNoHeightChangesNothingAndTheNextOneRestoresAll) {
    reshape(300, 300);
    glTranslatef(1, 2, 3);
    const Matrix view = gl_matrix(GL_MODELVIEW_MATRIX);
    const Matrix projection = gl_matrix(GL_PROJECTION_MATRIX);

    reshape(600, 0);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 300);
    expect_matrix_near(gl_matrix(GL_PROJECTION_MATRIX), projection, 0);
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), view, 0);
    // The trackball still maps with 300 x 300.
    EXPECT_NEAR(ten_pixels_right_of_the_centre(300, 300), 6.0229130, 2e-4);

    reshape(600, 300);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 600);
    EXPECT_EQ(viewport[3], 300);
    const double f = 1 / std::tan(22.5 * pi / 180);
    EXPECT_NEAR(gl_matrix(GL_PROJECTION_MATRIX)[0], f / 2, 1e-6);
    EXPECT_NEAR(gl_matrix(GL_PROJECTION_MATRIX)[5], f, 1e-6);
    EXPECT_EQ(gl_matrix(GL_MODELVIEW_MATRIX)[12], 0);
    EXPECT_EQ(gl_matrix(GL_MODELVIEW_MATRIX)[14], -30);
    const double degrees = ten_pixels_right_of_the_centre(600, 300);
    EXPECT_GT(degrees, 2.9);
    EXPECT_LT(degrees, 3.1);
}

TEST_F(App, AReshapeToNoWidthStillSetsTheViewport) {
    reshape(300, 300);
    glTranslatef(1, 2, 3);
    reshape(0, 300);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 0);
    EXPECT_EQ(viewport[3], 300);
    for (float v : gl_matrix(GL_PROJECTION_MATRIX)) {
        EXPECT_TRUE(std::isfinite(v));
    }
    Matrix view = identity_matrix();
    view[14] = -30;
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), view, 0);

    // Width 0 is stored: the trackball has no area to map onto, so a drag takes no step.
    glut_stand_in.elapsed_ms = 0;
    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0, 150);
    gltb_on_motion(0, 160);
    EXPECT_EQ(glut_stand_in.redisplays, 0);
}

// Head-on, the face z = +5 has normal (0, 0, 1) and faces the light from +z and the viewer:
// N.L = 1 and N.H = 1, so each channel is
//   scene ambient 0.2 x material ambient + light ambient 0.2 x material ambient
//   + diffuse 1 x material diffuse + specular 0.5 x material specular 1 x 1^100,
// red 0.004 + 0.004 + 0.1 + 0.5 = 0.608 (155 of 255), green and blue
// 0.032 + 0.032 + 0.8 + 0.5 = 1.364, clamped to 1 (255). The face lies 25 units from the eye;
// with a 45 degree field, its half edge of 5 spans 5 / 25 / tan(22.5) = 0.4828 of the half
// height: 72.43 of 150 pixels. Its edges fall at 77.57 and 222.43, so the pixel centres from
// 78.5 to 221.5 are covered: 144 pixels, rows and columns 78 to 221. The tolerance is 3 of 255
// for 8-bit channels.
constexpr Rgb head_on = {155, 255, 255};

void expect_colour(Rgb actual, Rgb expected, int x, int y) {
    EXPECT_NEAR(actual.r, expected.r, 3) << "at " << x << ", " << y;
    EXPECT_NEAR(actual.g, expected.g, 3) << "at " << x << ", " << y;
    EXPECT_NEAR(actual.b, expected.b, 3) << "at " << x << ", " << y;
}

struct FirstFrame {
    int width, height;
    int left, right, top, bottom; // the lit square's outermost pixels
};

void PrintTo(const FirstFrame &c, std::ostream *os) {
    *os << c.width << "x" << c.height;
}

class Display : public App, public ::testing::WithParamInterface<FirstFrame> {};

TEST_P(Display, AtRestShowsTheFrontFaceAsACentredSquare) {
    const FirstFrame c = GetParam();
    gl_buffer_size(c.width, c.height);
    reshape(c.width, c.height);
    const Matrix view = gl_matrix(GL_MODELVIEW_MATRIX);
    GLint depth;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);

    display();

    EXPECT_EQ(glut_stand_in.swaps, 1);
    GLint depth_after;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
    EXPECT_EQ(depth_after, depth);
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), view, 0);

    const int middle_x = (c.left + c.right) / 2;
    const int middle_y = (c.top + c.bottom) / 2;
    for (int x : {c.left, middle_x, c.right}) {
        for (int y : {c.top, middle_y, c.bottom}) {
            expect_colour(gl_pixel(x, y), head_on, x, y);
        }
    }
    const Rgb black = {0, 0, 0};
    for (int x : {c.left - 1, c.right + 1}) {
        expect_colour(gl_pixel(x, middle_y), black, x, middle_y);
    }
    for (int y : {c.top - 1, c.bottom + 1}) {
        expect_colour(gl_pixel(middle_x, y), black, middle_x, y);
    }
    expect_colour(gl_pixel(0, 0), black, 0, 0);
}

// In a window twice as wide the field stays 45 degrees vertically: the same 144-pixel square,
// centred at 300.
INSTANTIATE_TEST_SUITE_P(Windows, Display,
                         ::testing::Values(FirstFrame{300, 300, 78, 221, 78, 221},
                                           FirstFrame{600, 300, 228, 371, 78, 221}));

// Turned by n folds of 6.02 degrees about y, the cube's right edge nearest the eye, at
// (5 cos a + 5 sin a, 0, 5 cos a - 5 sin a), lies 25.55, 26.15 and 26.80 units from the eye for
// n = 1, 2, 3, and projects 77.9, 82.2 and 85.2 pixels right of the centre: the lit area ends
// at column 227.9, 232.2 or 235.2. Column 230 is lit and column 233 black after two folds only.
TEST_F(App, EachFrameTurnsTheModelByTheIncrement) {
    reshape(300, 300);
    glut_stand_in.elapsed_ms = 0;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
    motion(160, 150);
    display();
    display();
    EXPECT_GT(gl_pixel(230, 150).g, 100) << "less than two folds";
    expect_colour(gl_pixel(233, 150), {0, 0, 0}, 233, 150);
}

// Without a GL context, and in a fresh process: GL's threads do not survive a fork, and exit runs
// GL's clean-up.
TEST(Keyboard, EscapeEndsTheProgramWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(keyboard(27, 0, 0), ::testing::ExitedWithCode(0), "");
}

// In a child process that must reach its own exit code: a key that ended the program would end
// the child with another status.
TEST(Keyboard, EveryOtherKeyDoesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int every_key_passed = 3;
    EXPECT_EXIT(
        {
            for (int key = 0; key < 256; key++) {
                if (key != 27) {
                    keyboard(static_cast<unsigned char>(key), 10, 10);
                }
            }
            std::_Exit(glut_stand_in.redisplays == 0 ? every_key_passed : 1);
        },
        ::testing::ExitedWithCode(every_key_passed), "");
}

struct ButtonEvent {
    int button, state;
    int modifier_queries; // the modifiers are read for left-button presses only
};

void PrintTo(const ButtonEvent &c, std::ostream *os) {
    *os << "button " << c.button << " state " << c.state;
}

class MouseRouting : public App, public ::testing::WithParamInterface<ButtonEvent> {};

TEST_P(MouseRouting, EveryButtonEventRequestsOneFrame) {
    reshape(300, 300);
    glut_stand_in.modifiers = GLUT_ACTIVE_SHIFT;
    mouse(GetParam().button, GetParam().state, 150, 150);
    EXPECT_EQ(glut_stand_in.redisplays, 1);
    EXPECT_EQ(glut_stand_in.modifier_queries, GetParam().modifier_queries);
    glut_stand_in.elapsed_ms = 1000;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 150, 150);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseRouting,
                         ::testing::Values(ButtonEvent{GLUT_LEFT_BUTTON, GLUT_DOWN, 1},
                                           ButtonEvent{GLUT_LEFT_BUTTON, GLUT_UP, 0},
                                           ButtonEvent{GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0},
                                           ButtonEvent{GLUT_MIDDLE_BUTTON, GLUT_UP, 0},
                                           ButtonEvent{GLUT_RIGHT_BUTTON, GLUT_DOWN, 0},
                                           ButtonEvent{3, GLUT_UP, 0}));

TEST_F(App, EveryMotionRequestsOneFrameDragOrNot) {
    reshape(300, 300);
    motion(10, 10);
    EXPECT_EQ(glut_stand_in.redisplays, 1);
    mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
    motion(160, 150); // the trackball's step asks too; GLUT merges the two requests
    EXPECT_EQ(glut_stand_in.redisplays, 4);
    glut_stand_in.elapsed_ms = 1000;
    mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 150, 150);
}

} // namespace
