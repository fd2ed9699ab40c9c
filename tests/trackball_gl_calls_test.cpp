// The GL calls of one gltb_apply, in order, in each mode: the default mode keeps its sequence,
// and follow mode hands GL its rotation in one call and reads nothing back, so that a threaded
// GL driver never waits on the program. The GL matrix calls are wrapped at link time
// (-Wl,--wrap), so each is recorded and then made on the offscreen context.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "modules_reset.h"
#include "offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

namespace {
std::string calls;
} // namespace

extern "C" {
void __real_glPushMatrix(void);
void __real_glPopMatrix(void);
void __real_glLoadIdentity(void);
void __real_glRotatef(GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glMultMatrixf(const GLfloat *);
void __real_glGetFloatv(GLenum, GLfloat *);

void __wrap_glPushMatrix(void) {
    calls += "glPushMatrix ";
    __real_glPushMatrix();
}
void __wrap_glPopMatrix(void) {
    calls += "glPopMatrix ";
    __real_glPopMatrix();
}
void __wrap_glLoadIdentity(void) {
    calls += "glLoadIdentity ";
    __real_glLoadIdentity();
}
void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    calls += "glRotatef ";
    __real_glRotatef(angle, x, y, z);
}
void __wrap_glMultMatrixf(const GLfloat *m) {
    calls += "glMultMatrixf ";
    __real_glMultMatrixf(m);
}
void __wrap_glGetFloatv(GLenum which, GLfloat *m) {
    calls += "glGetFloatv ";
    __real_glGetFloatv(which, m);
}
}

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
    modules_reset();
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

} // namespace
