// The GL calls of one gltb_apply, in order, in each mode: the default mode keeps its sequence,
// and follow mode hands GL its rotation in one call and reads nothing back, so that a threaded
// GL driver never waits on the program. The GL matrix calls are wrapped at link time
// (-Wl,--wrap), so each is recorded and then made on the offscreen context.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "trackball_reset.h"
#include "offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {
std::string calls;
} // namespace

// Each wrapped call is recorded, then made on the offscreen context. ELF's linker wraps the call
// itself; a Windows program calls GL through its import pointers, so there the pointer is
// wrapped, and holds the recording call.
#ifdef _WIN32
#define RECORDED(name, params, args)                                                               \
    extern "C" void(APIENTRY * __real___imp_##name) params;                                        \
    static void APIENTRY recorded_##name params {                                                  \
        calls += #name " ";                                                                        \
        __real___imp_##name args;                                                                  \
    }                                                                                              \
    extern "C" {                                                                                   \
    void(APIENTRY * __wrap___imp_##name) params = recorded_##name;                                 \
    }
#else
#define RECORDED(name, params, args)                                                               \
    extern "C" void __real_##name params;                                                          \
    extern "C" void __wrap_##name params {                                                         \
        calls += #name " ";                                                                        \
        __real_##name args;                                                                        \
    }
#endif
RECORDED(glPushMatrix, (void), ())
RECORDED(glPopMatrix, (void), ())
RECORDED(glLoadIdentity, (void), ())
RECORDED(glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))
RECORDED(glMultMatrixf, (const GLfloat *m), (m))
RECORDED(glGetFloatv, (GLenum which, GLfloat *m), (which, m))

namespace {

struct Mode {
    const char *name;
    bool follow;
    const char *calls; // of a frame during a drag, and of a frame while spinning
};

void PrintTo(const Mode &m, std::ostream *os) {
    *os << m.name;
}

class GlCalls : public GlTest, public ::testing::WithParamInterface<Mode> {
  protected:
    void TearDown() override {
        gltb_set_follow(false);
        GlTest::TearDown();
    }
};

TEST_P(GlCalls, OfAFrameDuringADragAndASpin) {
    trackball_reset();
    gltb_resize(300, 300);
    gltb_set_follow(GetParam().follow);
    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
    glut_stand_in.clock_ms = glut_stand_in.elapsed_ms = 5;
    gltb_on_motion(160, 150);

    calls.clear();
    gltb_apply();
    EXPECT_EQ(calls, GetParam().calls) << "during a drag";

    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 160, 150);
    ASSERT_NE(glut_stand_in.idle, nullptr);
    glut_stand_in.clock_ms = glut_stand_in.elapsed_ms = 20;
    calls.clear();
    gltb_apply();
    EXPECT_EQ(calls, GetParam().calls) << "while spinning";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GlCalls,
    ::testing::Values(Mode{"Default", false,
                           "glPushMatrix glLoadIdentity glRotatef glMultMatrixf glGetFloatv "
                           "glPopMatrix glMultMatrixf "},
                      Mode{"Follow", true, "glMultMatrixf "}));

// A program that keeps its own matrices makes no GL call through the trackball, from its set-up
// through a drag, a spin and a rotation set and read, to its last frame.
TEST_P(GlCalls, NoneForAProgramsOwnMatrices) {
    trackball_reset();
    calls.clear();
    gltb_setup_without_gl(GLUT_MIDDLE_BUTTON);
    gltb_resize(300, 300);
    gltb_set_follow(GetParam().follow);
    gltb_use_idle(false);
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -30, 1};
    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
    glut_stand_in.clock_ms = glut_stand_in.elapsed_ms = 5;
    gltb_on_motion(160, 150);
    gltb_apply_to(matrix);
    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 160, 150);
    EXPECT_TRUE(gltb_spinning());
    glut_stand_in.clock_ms = glut_stand_in.elapsed_ms = 20;
    gltb_apply_to(matrix);
    float rotation[16];
    gltb_get_rotation(rotation);
    EXPECT_TRUE(gltb_set_rotation(rotation));
    gltb_on_window_status(GLUT_HIDDEN);
    gltb_apply_to(matrix);
    gltb_teardown();
    EXPECT_EQ(calls, "");
}

} // namespace
