// Context creation lives only here, so that the tests never depend on how the context is made.
#include "offscreen_gl.h"

#include "glut_stand_in.h"

#include <GL/glu.h>
#include <GL/osmesa.h>

#include <cstdio>

namespace {

constexpr int max_width = 600;
constexpr int max_height = 600;
unsigned char colour_buffer[max_width * max_height * 4];
OSMesaContext context;
int buffer_height;

// GLU needs libOpenGL, which brings GL entry points of its own beside OSMesa's. A call that binds
// to those reaches no context and changes nothing, silently; so both the tests' own calls and
// GLU's must be seen to change this context's state.
bool calls_reach_the_context() {
    float m[16] = {};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1); // scales x by 2
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return glGetString(GL_RENDERER) != nullptr && m[0] == 2;
}

} // namespace

bool offscreen_gl_begin(int width, int height) {
    const int attributes[] = {
        OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 0, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
    context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context == nullptr || !offscreen_gl_resize(width, height)) {
        std::fprintf(stderr, "OSMesa could not make a %d x %d context\n", width, height);
        return false;
    }
    if (!calls_reach_the_context()) {
        std::fprintf(stderr, "GL calls do not reach the offscreen context: OSMesa must be linked "
                             "ahead of GLU and libOpenGL\n");
        return false;
    }
    return true;
}

bool offscreen_gl_resize(int width, int height) {
    if (width > max_width || height > max_height ||
        !OSMesaMakeCurrent(context, colour_buffer, GL_UNSIGNED_BYTE, width, height)) {
        return false;
    }
    buffer_height = height;
    return true;
}

void offscreen_gl_end(void) {
    OSMesaDestroyContext(context);
    context = nullptr;
}

void GlTest::SetUp() {
    ASSERT_TRUE(offscreen_gl_begin(300, 300)) << "no offscreen Mesa context (see stderr)";
    glMatrixMode(GL_MODELVIEW);
    glut_stand_in_reset();
}

void GlTest::TearDown() {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    offscreen_gl_end();
}

void gl_buffer_size(int width, int height) {
    ASSERT_TRUE(offscreen_gl_resize(width, height));
}

Matrix gl_matrix(GLenum which) {
    Matrix m;
    glGetFloatv(which, m.data());
    return m;
}

Rgb gl_pixel(int x, int y) {
    unsigned char p[4];
    glReadPixels(x, buffer_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}
