// The folding of the increment into the rotation, with increments written straight into the
// trackball's own state, so that no drag is needed to set them up, and so that values no drag
// can produce are reachable.
#include "trackball_state.h"

#include <zelm3d/trackball.h>

#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <GL/osmesa.h>
#endif

#include <cmath>
#include <limits>

namespace {

class TrackballApply : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        glLoadIdentity();
        gltb_setup(GLUT_MIDDLE_BUTTON);
    }

    static void set_increment(float degrees, Float3 axis) {
        gltb_current->increment.angle = degrees;
        gltb_current->increment.axis = axis;
    }
};

TEST_F(TrackballApply, RightAfterSetupTheRotationIsTheIdentityAndTheCallerMatrixStays) {
    glTranslatef(1, 2, -30);
    const Matrix caller = gl_matrix(GL_MODELVIEW_MATRIX);
    gltb_apply();
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX), caller, 0);
    Matrix stored;
    std::copy(gltb_current->ball.matrix, gltb_current->ball.matrix + 16, stored.begin());
    expect_matrix_near(stored, identity_matrix(), 0);
}

TEST_F(TrackballApply, SetupAgainResetsRotationAndIncrementOnly) {
    set_increment(10, {0, 1, 0});
    trackball_frame();
    gltb_current->ball.dragging = true;
    gltb_resize(640, 480);
    gltb_current->increment.last_time = 1234;
    gltb_current->ball.last_point = {0.6f, 0, 0.8f};
    gltb_set_spin(false);

    gltb_setup(GLUT_LEFT_BUTTON);

    EXPECT_EQ(gltb_current->ball.button, GLUT_LEFT_BUTTON);
    EXPECT_EQ(gltb_current->increment.angle, 0);
    expect_matrix_near(trackball_frame(), identity_matrix(), 0);
    // The axis, the drag, the time, the point, the spin switch and the window size are not
    // set-up's.
    EXPECT_EQ(gltb_current->increment.axis.y, 1);
    EXPECT_TRUE(gltb_current->ball.dragging);
    EXPECT_EQ(gltb_current->increment.last_time, 1234);
    EXPECT_EQ(gltb_current->ball.last_point.x, 0.6f);
    EXPECT_EQ(gltb_current->ball.last_point.z, 0.8f);
    EXPECT_FALSE(gltb_current->switches.spin);
    EXPECT_EQ(gltb_current->ball.width, 640);
    EXPECT_EQ(gltb_current->ball.height, 480);
    gltb_set_spin(true);
}

TEST_F(TrackballApply, TheRotationIsMultipliedOntoTheCallerMatrix) {
    set_increment(30, {1, 0, 0});
    glTranslatef(0, 0, -30);
    const Matrix caller = gl_matrix(GL_MODELVIEW_MATRIX);
    gltb_apply();
    expect_matrix_near(gl_matrix(GL_MODELVIEW_MATRIX),
                       product(caller, rotation_matrix(30, 1, 0, 0)), 1e-5);
}

class TrackballFolds : public TrackballApply, public ::testing::WithParamInterface<int> {};

TEST_P(TrackballFolds, EveryFrameTurnsByTheIncrementAgain) {
    const int frames = GetParam();
    set_increment(10, {0, 1, 0});
    Matrix m;
    for (int i = 0; i < frames; i++) {
        m = trackball_frame();
    }
    expect_matrix_near(m, rotation_matrix(10.0 * frames, 0, 1, 0), 1e-5);
    EXPECT_EQ(gltb_current->increment.angle, 10); // folding does not clear the increment
}

INSTANTIATE_TEST_SUITE_P(Frames, TrackballFolds, ::testing::Values(1, 2, 9, 18, 36));

TEST_F(TrackballApply, TheIncrementTurnsAboutTheEyeAxisWhateverCameBefore) {
    set_increment(90, {0, 1, 0});
    trackball_frame();
    set_increment(90, {1, 0, 0});
    // The new turn comes on the left: about the eye's x axis, not the turned model's.
    expect_matrix_near(trackball_frame(),
                       product(rotation_matrix(90, 1, 0, 0), rotation_matrix(90, 0, 1, 0)), 1e-6);
}

struct ShortAxis {
    const char *name;
    Float3 axis;
    Turn expected;
};

void PrintTo(const ShortAxis &c, std::ostream *os) {
    *os << c.name;
}

class TrackballShortAxis : public TrackballApply,
                           public ::testing::WithParamInterface<ShortAxis> {};

// A drag along the rim of the sphere leaves axes of length 1e-10; each must still turn by the
// full angle.
TEST_P(TrackballShortAxis, TurnsByTheFullAngle) {
    set_increment(5.99f, GetParam().axis);
    const Turn turn = turn_of(trackball_frame());
    const Turn &expected = GetParam().expected;
    EXPECT_NEAR(turn.degrees, expected.degrees, 1e-4);
    EXPECT_NEAR(turn.x, expected.x, 1e-5);
    EXPECT_NEAR(turn.y, expected.y, 1e-5);
    EXPECT_NEAR(turn.z, expected.z, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, TrackballShortAxis,
    ::testing::Values(ShortAxis{"RimStepAlongX", {4.9e-17f, 1.19e-10f, 0}, {5.99, 0, 1, 0}},
                      ShortAxis{"OnTheYAxis", {0, 1.19e-10f, 0}, {5.99, 0, 1, 0}},
                      ShortAxis{"Diagonal",
                                {-3e-10f, -3e-10f, 0},
                                {5.99, -0.7071067811865476, -0.7071067811865476, 0}},
                      ShortAxis{"SmallestFloat", {0, -1e-45f, 0}, {5.99, 0, -1, 0}},
                      ShortAxis{"Long", {3e38f, 0, 0}, {5.99, 1, 0, 0}}),
    [](const auto &info) { return info.param.name; });

struct LongSpin {
    const char *name;
    float degrees;
    Float3 axis;
};

void PrintTo(const LongSpin &c, std::ostream *os) {
    *os << c.name;
}

class TrackballLongSpin : public TrackballApply, public ::testing::WithParamInterface<LongSpin> {};

// At hundreds of frames a second a spin folds millions of times; the rotation must stay one,
// or the cube grows, shrinks, shears and changes its shade.
TEST_P(TrackballLongSpin, StaysARotation) {
    set_increment(GetParam().degrees, GetParam().axis);
    Matrix m;
    for (int i = 0; i < (1 << 20); i++) {
        m = trackball_frame();
    }
    EXPECT_LT(orthonormality_error(m), 1e-5);
    EXPECT_NEAR(determinant(m), 1.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Increments, TrackballLongSpin,
                         ::testing::Values(LongSpin{"DragStepAboutY", 6.0229f, {0, 0.0668838f, 0}},
                                           LongSpin{"Oblique", 6.02f, {0.3f, -0.7f, 0}},
                                           LongSpin{"Tiny", 0.01f, {1, 1, 0}}),
                         [](const auto &info) { return info.param.name; });

// At rest nothing is folded in, so frame after frame the rotation must stay the same bits, in
// whatever orientation a spin left it.
TEST_F(TrackballApply, AtRestTheRotationStaysBitForBit) {
    int moved = 0;
    for (int orientation = 0; orientation < 1000; orientation++) {
        gltb_setup(GLUT_MIDDLE_BUTTON);
        set_increment(static_cast<float>(17 + orientation % 150),
                      {static_cast<float>(orientation % 7) - 3,
                       static_cast<float>(orientation % 5) - 2.5f, 0});
        for (int fold = 0; fold < 1 + orientation % 4; fold++) {
            trackball_frame();
        }
        set_increment(0, {0, 0, 0});
        const Matrix settled = trackball_frame();
        moved += trackball_frame() != settled;
    }
    EXPECT_EQ(moved, 0) << "orientations whose rotation changed at rest";
}

struct NonFinite {
    const char *name;
    float degrees;
    Float3 axis;
};

void PrintTo(const NonFinite &c, std::ostream *os) {
    *os << c.name;
}

class TrackballNonFinite : public TrackballApply,
                           public ::testing::WithParamInterface<NonFinite> {};

TEST_P(TrackballNonFinite, FoldsNothing) {
    set_increment(20, {0, 0, 1});
    const Matrix before = trackball_frame();
    set_increment(GetParam().degrees, GetParam().axis);
    expect_matrix_near(trackball_frame(), before, 0);
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Increments, TrackballNonFinite,
                         ::testing::Values(NonFinite{"NanAngle", nan, {0, 1, 0}},
                                           NonFinite{"InfiniteAngle", inf, {0, 1, 0}},
                                           NonFinite{"NegativeInfiniteAngle", -inf, {1, 0, 0}},
                                           NonFinite{"NanAxis", 10, {nan, 1, 0}},
                                           NonFinite{"InfiniteAxis", 10, {0, inf, 0}},
                                           NonFinite{"ZeroAxis", 10, {0, 0, 0}}),
                         [](const auto &info) { return info.param.name; });

// Each operation before gltb_setup is a programming error, reported and fatal in every build,
// with the fix in the message.
TEST(TrackballBeforeSetup, EveryOperationAbortsSayingWhatToCall) {
    gltb_reset();
    const char *message = "gltb_set_up_once && \"call gltb_setup first\"";
    EXPECT_DEATH(gltb_apply(), message);
    EXPECT_DEATH(gltb_resize(300, 300), message);
    EXPECT_DEATH(gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 0, 0), message);
    EXPECT_DEATH(gltb_on_motion(0, 0), message);
    EXPECT_DEATH(gltb_begin_drag(0, 0, 0), message);
    EXPECT_DEATH(gltb_end_drag(0), message);
    EXPECT_DEATH(gltb_on_window_status(GLUT_HIDDEN), message);
}

// Without a current context GL ignores the calls that fetch the identity; the set-up says so,
// rather than leaving a rotation of all zeros that draws nothing.
TEST(TrackballSetupWithoutContext, Aborts) {
    ASSERT_TRUE(offscreen_gl_begin(300, 300));
    EXPECT_DEATH(
        {
            offscreen_gl_release();
            gltb_setup(GLUT_MIDDLE_BUTTON);
        },
        "gltb_setup needs a current GL context");
    offscreen_gl_end();
}

#ifndef _WIN32
// A core profile context has no fixed-function matrices, though Mesa answers their queries with
// the identity: the set-up says so and names the calls for such a program, rather than leaving
// GL errors for every frame.
TEST(TrackballSetupInACoreProfile, AbortsNamingTheCallsWithoutGl) {
    const int attributes[] = {OSMESA_FORMAT,
                              OSMESA_RGBA,
                              OSMESA_PROFILE,
                              OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION,
                              3,
                              OSMESA_CONTEXT_MINOR_VERSION,
                              3,
                              0};
    const OSMesaContext core = OSMesaCreateContextAttribs(attributes, nullptr);
    if (core == nullptr) {
        GTEST_SKIP() << "OSMesa gives no core profile context here";
    }
    static unsigned char buffer[16 * 16 * 4];
    ASSERT_TRUE(OSMesaMakeCurrent(core, buffer, GL_UNSIGNED_BYTE, 16, 16));
    EXPECT_DEATH(gltb_setup(GLUT_MIDDLE_BUTTON), "call gltb_setup_without_gl and gltb_apply_to");
    OSMesaDestroyContext(core);
}
#endif

} // namespace
