// The trackball in programs with cameras of their own and viewports: gltb_apply_to_view and
// gltb_apply_in_view turn the model about a pivot in the eye's axes whatever the camera, and
// gltb_set_viewport gives a trackball one part of its window. Driven through the entry points
// with the stand-in GLUT, one window for each way of drawing the same drag.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "offscreen_gl.h"
#include "rotation.h"
#include "trackball_reset.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;

struct Vec {
    double x, y, z;
};

Vec minus(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec unit(Vec a) {
    const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / length, a.y / length, a.z / length};
}

// The camera at `eye` looking at `centre` with `up` upwards, as gluLookAt makes it.
Matrix look_at(Vec eye, Vec centre, Vec up) {
    const Vec f = unit(minus(centre, eye));
    const Vec s = unit(cross(f, up));
    const Vec u = cross(s, f);
    const Vec rows[3] = {s, u, {-f.x, -f.y, -f.z}};
    Matrix m = {};
    for (int row = 0; row < 3; row++) {
        const Vec r = rows[row];
        m[row] = static_cast<float>(r.x);
        m[4 + row] = static_cast<float>(r.y);
        m[8 + row] = static_cast<float>(r.z);
        m[12 + row] = static_cast<float>(-(r.x * eye.x + r.y * eye.y + r.z * eye.z));
    }
    m[15] = 1;
    return m;
}

Matrix translation(double x, double y, double z) {
    Matrix m = rotation_matrix(0, 0, 0, 1);
    m[12] = static_cast<float>(x);
    m[13] = static_cast<float>(y);
    m[14] = static_cast<float>(z);
    return m;
}

// The point p carried by the affine matrix m.
Vec carried(const Matrix &m, Vec p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The 3 x 3 part of m alone.
Matrix rotation_part(Matrix m) {
    m[12] = m[13] = m[14] = 0;
    return m;
}

Matrix rotation_now() {
    Matrix m;
    gltb_get_rotation(m.data());
    return m;
}

// GL's model-view matrix.
Matrix model_view_now() {
    return gl_matrix(GL_MODELVIEW_MATRIX);
}

void in_window(int window) {
    glut_stand_in.window = window;
}

void at(double ms) {
    glut_stand_in.elapsed_ms = static_cast<int>(std::floor(ms));
    glut_stand_in.clock_ms = ms;
}

// No trackball is set up yet.
class View : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        trackball_reset();
        gltb_reset();
    }
    void TearDown() override {
        gltb_reset();
        GlTest::TearDown();
    }

    // Sets up window `window` in a 300 x 300 size and the given mode, leaving it current.
    static void set_up(int window, bool follow) {
        in_window(window);
        gltb_setup(middle);
        gltb_set_follow(follow);
        gltb_resize(300, 300);
    }
};

// A camera of the program's own, at frame `frame` of a drag and a spin.
struct Camera {
    const char *name;
    std::function<Matrix(int frame)> at_frame;
};

void PrintTo(const Camera &c, std::ostream *os) {
    *os << c.name;
}

// Where the model stands in the world: off the origin, as a scene's models do.
const Matrix model = translation(0.5, 0, -1);
// The point the model turns about, in its own coordinates.
constexpr Vec pivot = {1.5, -0.5, 2};
constexpr float pivot_floats[3] = {1.5f, -0.5f, 2.0f};

class Cameras : public View, public ::testing::WithParamInterface<std::tuple<Camera, bool>> {};

// Window 1 draws as a program whose camera has no rotation, the pivot straight ahead, turning a
// model already in the camera's orientation with gltb_apply; window 2 draws with the camera on
// GL's stack and gltb_apply_in_view, window 3 with its own matrix and gltb_apply_to_view. The
// same drag and spin, given to each window, give all three the same model-view matrix in every
// frame, and so the same picture.
TEST_P(Cameras, TurnTheModelAsACameraWithNoRotationWouldShowIt) {
    const Camera &camera = std::get<0>(GetParam());
    const bool follow = std::get<1>(GetParam());
    for (const int window : {1, 2, 3}) {
        set_up(window, follow);
    }

    Matrix drawn[4];
    // The frame of window `window` at `frame`.
    const auto draw = [&](int window, int frame) {
        in_window(window);
        const Matrix view = product(camera.at_frame(frame), model);
        glPushMatrix();
        if (window == 1) {
            const Vec e = carried(view, pivot);
            glLoadMatrixf(translation(e.x, e.y, e.z).data());
            gltb_apply();
            glMultMatrixf(rotation_part(view).data());
            glTranslated(-pivot.x, -pivot.y, -pivot.z);
            drawn[1] = model_view_now();
        } else if (window == 2) {
            glLoadMatrixf(view.data());
            gltb_apply_in_view(pivot_floats);
            drawn[2] = model_view_now();
        } else {
            drawn[3] = view;
            gltb_apply_to_view(drawn[3].data(), pivot_floats);
        }
        glPopMatrix();
    };

    // A drag down and to the right, a motion in every frame at 60 Hz, and a quick release; each
    // window's events some microseconds after the last window's.
    for (int frame = 0; frame < 14; frame++) {
        for (const int window : {1, 2, 3}) {
            in_window(window);
            const double ms = 16.7 * frame + 0.01 * window;
            at(ms);
            if (frame == 0) {
                gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
            } else if (frame <= 8) {
                gltb_on_motion(150 + 7 * frame, 150 + 3 * frame);
            }
            if (frame == 8) {
                at(ms + 1);
                gltb_on_mouse(middle, GLUT_UP, 206, 174);
            }
            at(ms + 8);
            draw(window, frame);
        }
        for (const int window : {2, 3}) {
            expect_matrix_near(drawn[window], drawn[1], 2e-5);
        }
    }
    EXPECT_TRUE(gltb_spinning());
    EXPECT_GT(turn_of(rotation_now()).degrees, 20) << "the drag turned too little to tell";
}

INSTANTIATE_TEST_SUITE_P(
    Looking, Cameras,
    ::testing::Combine(
        ::testing::Values(
            // A top view: a program's plan of its scene.
            Camera{"FromAbove",
                   [](int) {
                       return look_at({0, 10, 0}, {0, 0, 0}, {0, 0, -1});
                   }},
            // Rolled by 45 degrees about the line of sight.
            Camera{"Rolled",
                   [](int) {
                       return look_at({0, 0, 10}, {0, 0, 0}, {1, 1, 0});
                   }},
            // Upside down, with -y up, as some programs' cameras are.
            Camera{"UpsideDown",
                   [](int) {
                       return look_at({0, 0, 10}, {0, 0, 0}, {0, -1, 0});
                   }},
            // Orbiting the scene at 7 degrees a frame, somewhat from above.
            Camera{
                "Orbiting",
                [](int frame) {
                    const double a = 7 * frame * pi / 180;
                    return look_at({10 * std::sin(a), 4, 10 * std::cos(a)}, {0, 0, 0}, {0, 1, 0});
                }}),
        ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "Follow" : "Default");
    });

// gltb_apply_to_view is the fold, then T(e) x R x T(-e) x model_view with R the rotation after it
// and e the pivot in eye coordinates, element by element, for a model-view matrix of any kind: a
// camera, a camera with a model scaled unevenly, and with the pivot given or the origin.
struct Placement {
    const char *name;
    Matrix model_view;
    bool with_pivot;
};

void PrintTo(const Placement &p, std::ostream *os) {
    *os << p.name;
}

class Formula : public View, public ::testing::WithParamInterface<Placement> {};

// T(e) x R x T(-e) x model_view, with R the current trackball's rotation and e the point p
// carried by model_view.
Matrix turned_about(const Matrix &model_view, Vec p) {
    const Vec e = carried(model_view, p);
    return product(
        product(product(translation(e.x, e.y, e.z), rotation_now()), translation(-e.x, -e.y, -e.z)),
        model_view);
}

TEST_P(Formula, IsTheTurnAboutThePivotInEyeCoordinates) {
    set_up(1, true);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    at(16);
    gltb_on_motion(190, 120);

    const Placement &p = GetParam();
    Matrix mine = p.model_view;
    gltb_apply_to_view(mine.data(), p.with_pivot ? pivot_floats : nullptr);

    expect_matrix_near(mine, turned_about(p.model_view, p.with_pivot ? pivot : Vec{0, 0, 0}), 1e-5);
    EXPECT_GT(turn_of(rotation_now()).degrees, 5);
}

Matrix scaled(Matrix m, double x, double y, double z) {
    return product(m, Matrix{static_cast<float>(x), 0, 0, 0, 0, static_cast<float>(y), 0, 0, 0, 0,
                             static_cast<float>(z), 0, 0, 0, 0, 1});
}

INSTANTIATE_TEST_SUITE_P(
    Placements, Formula,
    ::testing::Values(
        Placement{"Identity", rotation_matrix(0, 0, 0, 1), true},
        Placement{"Translated", translation(1, 2, -8), true},
        Placement{"Camera", look_at({3, 5, 9}, {0, 1, 0}, {0, 1, 0}), true},
        Placement{"CameraAtTheOrigin", look_at({3, 5, 9}, {0, 1, 0}, {0, 1, 0}), false},
        Placement{"CameraAndUnevenScale",
                  scaled(look_at({-4, 2, 6}, {1, 0, 0}, {0, 1, 0}), 2, 0.5, 3), true}),
    [](const auto &info) { return info.param.name; });

// With no rotation in the model-view matrix and the origin as pivot, gltb_apply_to_view is
// gltb_apply_to, to the last bit: windows 1 and 2 take the same drag and spin.
TEST_F(View, WithoutACameraRotationIsApplyTo) {
    for (const int window : {1, 2}) {
        set_up(window, false);
    }
    for (int frame = 0; frame < 8; frame++) {
        Matrix drawn[3];
        for (const int window : {1, 2}) {
            in_window(window);
            at(16.0 * frame + 0.01 * window);
            if (frame == 0) {
                gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
            } else if (frame <= 4) {
                gltb_on_motion(150 + 9 * frame, 150 - 4 * frame);
            }
            if (frame == 4) {
                at(16.0 * frame + 0.01 * window + 2);
                gltb_on_mouse(middle, GLUT_UP, 186, 134); // quick: the default mode spins
            }
            // Placed 8 units off, and scaled evenly.
            drawn[window] = scaled(translation(0.5, -1, -8), 1.5, 1.5, 1.5);
            if (window == 1) {
                gltb_apply_to(drawn[window].data());
            } else {
                gltb_apply_to_view(drawn[window].data(), nullptr);
            }
        }
        EXPECT_EQ(drawn[1], drawn[2]) << "frame " << frame;
    }
    EXPECT_TRUE(gltb_spinning());
}

// gltb_apply_in_view works on the model-view matrix whichever matrix is selected, and leaves the
// selection as it was.
TEST_F(View, ApplyInViewTurnsTheModelViewMatrixWhicheverMatrixIsSelected) {
    set_up(1, false);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    gltb_on_motion(170, 150);
    const Matrix camera = look_at({0, 10, 0}, {0, 0, 0}, {0, 0, -1});
    glLoadMatrixf(camera.data());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gltb_apply_in_view(nullptr);
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    expect_matrix_near(gl_matrix(GL_PROJECTION_MATRIX), rotation_matrix(0, 0, 0, 1), 0);
    glMatrixMode(GL_MODELVIEW);
    expect_matrix_near(model_view_now(), turned_about(camera, {0, 0, 0}), 1e-5);
    EXPECT_GT(turn_of(rotation_now()).degrees, 5);
}

// A window of 300 x 300 whose right half, from y = 50 down 200 pixels, is the trackball's.
constexpr int viewport[4] = {150, 50, 150, 200};

// A trackball in a viewport turns its model as a window of the viewport's size would: window 1 is
// 150 x 200, window 2 300 x 300 with the viewport, and the same drag, moved by the viewport's
// corner, gives both the same rotation.
TEST_F(View, AViewportTurnsAsAWindowOfItsSize) {
    for (const int window : {1, 2}) {
        set_up(window, true);
    }
    in_window(1);
    gltb_resize(viewport[2], viewport[3]);
    in_window(2);
    gltb_set_viewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    for (const int window : {1, 2}) {
        in_window(window);
        const int dx = window == 2 ? viewport[0] : 0, dy = window == 2 ? viewport[1] : 0;
        at(0.01 * window);
        gltb_on_mouse(middle, GLUT_DOWN, 30 + dx, 40 + dy);
        at(16 + 0.01 * window);
        gltb_on_motion(50 + dx, 70 + dy);
        at(32 + 0.01 * window);
        gltb_on_motion(95 + dx, 160 + dy);
        float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        gltb_apply_to(frame);
    }
    in_window(1);
    const Matrix whole = rotation_now();
    in_window(2);
    EXPECT_EQ(rotation_now(), whole);
    EXPECT_GT(turn_of(whole).degrees, 20);
}

// Presses inside the viewport start a drag, presses outside it none: a press at (x, y) and a
// motion 20 pixels right and down.
struct Press {
    const char *name;
    double x, y;
    bool drags;
};

void PrintTo(const Press &p, std::ostream *os) {
    *os << p.name;
}

class ViewportPress : public View, public ::testing::WithParamInterface<Press> {};

TEST_P(ViewportPress, StartsADragOnlyInsideIt) {
    set_up(1, false);
    gltb_set_viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    const Press &p = GetParam();
    at(0);
    gltb_on_button_at(middle, true, p.x, p.y, 0);
    gltb_on_motion_at(p.x + 20, p.y + 20, 16);
    EXPECT_EQ(turn_of(trackball_frame()).degrees != 0, p.drags);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ViewportPress,
    ::testing::Values(Press{"Centre", 225, 150, true}, Press{"LeftEdge", 150, 150, true},
                      Press{"JustLeftOfIt", 149.5, 150, false}, Press{"TopEdge", 225, 50, true},
                      Press{"JustAboveIt", 225, 49.9, false},
                      Press{"JustInsideTheRightEdge", 299.9, 150, true},
                      Press{"TheRightEdge", 300, 150, false},
                      Press{"TheBottomEdge", 225, 250, false}, Press{"LeftHalf", 40, 150, false}),
    [](const auto &info) { return info.param.name; });

// A click outside the viewport, in another part of the window, is not the trackball's: its
// release does not stop a spin, as a slow release of the trackball's own would, in either mode;
// and gltb_resize gives the trackball the whole window again.
class ClickOutside : public View, public ::testing::WithParamInterface<bool> {};

TEST_P(ClickOutside, LeavesTheSpinAndResizeGivesTheWholeWindowBack) {
    set_up(1, GetParam());
    gltb_set_viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 225, 150);
    at(5);
    gltb_on_motion(235, 150);
    at(6);
    gltb_on_mouse(middle, GLUT_UP, 235, 150);
    ASSERT_TRUE(gltb_spinning());

    at(500);
    gltb_on_mouse(middle, GLUT_DOWN, 40, 150);
    at(700);
    gltb_on_mouse(middle, GLUT_UP, 40, 150);
    EXPECT_TRUE(gltb_spinning()) << "a slow click outside the viewport stopped the spin";

    gltb_resize(300, 300);
    at(1000);
    gltb_on_mouse(middle, GLUT_DOWN, 40, 150);
    at(1200);
    gltb_on_mouse(middle, GLUT_UP, 40, 150);
    EXPECT_FALSE(gltb_spinning()) << "the whole window is the trackball's again";
}

INSTANTIATE_TEST_SUITE_P(Modes, ClickOutside, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Follow" : "Default"; });

} // namespace
