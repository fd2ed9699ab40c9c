// Context creation lives only here, so that the tests never depend on how the context is made.
#include "offscreen_gl.h"

#include "glut_stand_in.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/glu.h>
#ifndef _WIN32
#include <GL/osmesa.h>
#endif

#include <cstdio>

namespace {

constexpr int max_width = 600;
constexpr int max_height = 600;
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

#ifdef _WIN32
// Windows has no OSMesa: the context is a WGL one on a hidden window, made once with room for
// the largest buffer, since a resized window's buffer does not always follow. A smaller buffer
// is its lower left corner, where GL draws a viewport of that size.
HWND window;
HDC device;
HGLRC context;

bool make_window() {
    if (window != nullptr) {
        return true;
    }
    WNDCLASSA type = {};
    type.style = CS_OWNDC;
    type.lpfnWndProc = DefWindowProcA;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "zelm3d offscreen GL";
    RegisterClassA(&type);
    RECT area = {0, 0, max_width, max_height};
    AdjustWindowRect(&area, WS_OVERLAPPEDWINDOW, FALSE);
    window = CreateWindowA(type.lpszClassName, "offscreen GL", WS_OVERLAPPEDWINDOW, 0, 0,
                           area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                           type.hInstance, nullptr);
    device = window != nullptr ? GetDC(window) : nullptr;
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    return device != nullptr && SetPixelFormat(device, ChoosePixelFormat(device, &format), &format);
}
#else
unsigned char colour_buffer[max_width * max_height * 4];
OSMesaContext context;
#endif

} // namespace

bool offscreen_gl_begin(int width, int height) {
#ifdef _WIN32
    context = make_window() ? wglCreateContext(device) : nullptr;
    if (context == nullptr || !wglMakeCurrent(device, context) ||
        !offscreen_gl_resize(width, height)) {
        std::fprintf(stderr, "WGL could not make a %d x %d context\n", width, height);
        return false;
    }
#else
    const int attributes[] = {
        OSMESA_FORMAT, OSMESA_RGBA, OSMESA_DEPTH_BITS, 0, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
    context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context == nullptr || !offscreen_gl_resize(width, height)) {
        std::fprintf(stderr, "OSMesa could not make a %d x %d context\n", width, height);
        return false;
    }
#endif
    if (!calls_reach_the_context()) {
        std::fprintf(stderr, "GL calls do not reach the offscreen context: OSMesa must be linked "
                             "ahead of GLU and libOpenGL\n");
        return false;
    }
    return true;
}

bool offscreen_gl_resize(int width, int height) {
    if (width > max_width || height > max_height) {
        return false;
    }
#ifdef _WIN32
    glViewport(0, 0, width, height); // as OSMesa sets it for a new buffer
#else
    if (!OSMesaMakeCurrent(context, colour_buffer, GL_UNSIGNED_BYTE, width, height)) {
        return false;
    }
#endif
    buffer_height = height;
    return true;
}

void offscreen_gl_release(void) {
#ifdef _WIN32
    wglMakeCurrent(nullptr, nullptr);
#else
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
#endif
}

void offscreen_gl_end(void) {
#ifdef _WIN32
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
#else
    OSMesaDestroyContext(context);
#endif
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
