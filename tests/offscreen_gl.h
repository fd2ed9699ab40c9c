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

// A test with a fresh GL context of 300 x 300 pixels, with no depth buffer like the viewer's
// window, the model-view stack current; the stand-in GLUT is reset, and GL errors fail the test.
class GlTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Makes the context's buffer width x height pixels (at most 600 x 600), as a resized window.
void gl_buffer_size(int width, int height);

// The matrix on top of the stack that `which` names (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX).
Matrix gl_matrix(GLenum which);

// The pixel at column x and row y counted from the top, as a window shows it.
Rgb gl_pixel(int x, int y);

#endif
