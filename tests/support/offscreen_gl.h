// One offscreen Mesa context per test, made current on the test's thread, and the helpers that
// read back what GL holds.
#ifndef ZELM3D_OFFSCREEN_GL_H
#define ZELM3D_OFFSCREEN_GL_H

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>

using Matrix = std::array<float, 16>; // column-major, as GL stores it

// RGB of one pixel, 0 to 255 per channel.
struct Rgb {
    int r, g, b;
};

// Creates an offscreen context of width x height pixels (at most 600 x 600) with no depth
// buffer, like the viewer's window, and makes it current; false, with the reason on stderr, if
// Mesa cannot or if GL calls do not reach it.
bool offscreen_gl_begin(int width, int height);

// Gives the current context a buffer of width x height pixels, as a resized window.
bool offscreen_gl_resize(int width, int height);

// Leaves no context current on this thread, as a program before it makes its window.
void offscreen_gl_release(void);

// Destroys the context that offscreen_gl_begin made.
void offscreen_gl_end(void);

// A test with a fresh GL context of 300 x 300 pixels, with no depth buffer like the viewer's
// window, the model-view stack current; the stand-in GLUT is reset, and GL errors fail the test.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// offscreen_gl_resize within a test, which fails if it does.
void gl_buffer_size(int width, int height);

// The matrix on top of the stack that `which` names (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX).
Matrix gl_matrix(GLenum which);

// The pixel at column x and row y counted from the top, as a window shows it.
Rgb gl_pixel(int x, int y);

#endif
