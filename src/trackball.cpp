// The trackball's preconditions are checked in every build, Release included.
#undef NDEBUG

#include "float3.h"

#include <zelm3d/trackball.h>

#include <GL/glut.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

static int gltb_button = -1; // -1 until gltb_setup
static bool gltb_spin = true;
static bool gltb_dragging = false;
static int gltb_last_time = 0;             // milliseconds, of the drag start or last movement
static Float3 gltb_last_point = {0, 0, 0}; // unit vector on the virtual sphere
static float gltb_angle = 0;               // degrees, folded in at every frame
static Float3 gltb_axis = {0, 0, 0};       // not normalised; z is always 0
static float gltb_matrix[16];              // accumulated rotation, column-major
static int gltb_width = 0;
static int gltb_height = 0;
static bool gltb_spinning = false;  // a quick release left the model turning
static bool gltb_visible = true;    // some of the window can be seen
static bool gltb_point_set = false; // gltb_last_point belongs to the drag in progress

// Whether m is the identity, element for element.
static bool gltb_is_identity(const float m[16]) {
    for (int i = 0; i < 16; i++) {
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

void gltb_setup(int button) {
    gltb_button = button;
    gltb_angle = 0;

    // GL hands out the identity in its own matrix layout. Without a current context GL ignores
    // every call, and the rotation would stay all zero: a model that is never drawn.
    std::memset(gltb_matrix, 0, sizeof gltb_matrix);
    glPushMatrix();
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, gltb_matrix);
    glPopMatrix();
    assert(gltb_is_identity(gltb_matrix) &&
           "gltb_setup needs a current GL context with the model-view matrix selected: call it "
           "after glutCreateWindow");
}

void gltb_resize(int width, int height) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_width = width;
    gltb_height = height;
}

void gltb_set_spin(bool enabled) {
    gltb_spin = enabled;
    // Switched off, the trackball hands the idle callback back: a spin in progress ends here,
    // with its own idle callback taken out, and none is put in again until it is switched on.
    // An open drag keeps its last step until its release.
    if (!enabled && gltb_spinning) {
        gltb_spinning = false;
        if (!gltb_dragging) {
            gltb_angle = 0;
        }
        if (gltb_visible) {
            glutIdleFunc(NULL);
        }
    }
}

// GL multiplies in single precision, so every fold leaves the rotation a little off orthonormal,
// and over a long spin the cube would grow or shrink and its lighting with it. Gram-Schmidt on
// the columns of the 3 x 3 part, in double, puts it back onto a rotation. It is not exactly
// idempotent, so it runs only when a fold moved the matrix: at rest the matrix stays bit-stable.
static void gltb_orthonormalise(float m[16]) {
    double x[3] = {m[0], m[1], m[2]};
    double y[3] = {m[4], m[5], m[6]};

    const double x_length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double &c : x) {
        c /= x_length;
    }
    const double x_dot_y = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
    for (int i = 0; i < 3; i++) {
        y[i] -= x_dot_y * x[i];
    }
    const double y_length = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
    for (double &c : y) {
        c /= y_length;
    }
    // The third column follows from the first two, which keeps the determinant at +1.
    const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                         x[0] * y[1] - x[1] * y[0]};

    for (int i = 0; i < 3; i++) {
        m[i] = static_cast<float>(x[i]);
        m[4 + i] = static_cast<float>(y[i]);
        m[8 + i] = static_cast<float>(z[i]);
    }
}

// The increment as a turn that GL folds in the same on every implementation: a finite angle in
// degrees about a unit axis; false, with angle 0, when the increment has no such axis.
// Drags along the rim leave axes as short as 1e-10, which some GLs take for no rotation at all;
// a unit axis turns by the full angle everywhere. Only a finite angle about a finite, non-zero
// axis counts, so the rotation never takes in an infinity or a NaN.
static bool gltb_turn(float *angle, Float3 *axis) {
    *angle = 0;
    *axis = {0, 0, 0};
    const double length = std::sqrt(static_cast<double>(gltb_axis.x) * gltb_axis.x +
                                    static_cast<double>(gltb_axis.y) * gltb_axis.y +
                                    static_cast<double>(gltb_axis.z) * gltb_axis.z);
    if (!std::isfinite(gltb_angle) || !std::isfinite(length) || length == 0) {
        return false;
    }
    *angle = gltb_angle;
    *axis = {static_cast<float>(gltb_axis.x / length), static_cast<float>(gltb_axis.y / length),
             static_cast<float>(gltb_axis.z / length)};
    return true;
}

// Whether the increment turns the model at all.
static bool gltb_has_turn(void) {
    float angle;
    Float3 axis;
    return gltb_turn(&angle, &axis) && angle != 0;
}

void gltb_apply(void) {
    assert(gltb_button != -1 && "call gltb_setup first");

    float angle;
    Float3 axis;
    gltb_turn(&angle, &axis);

    // The increment goes on the left, so its axis is in eye orientation whatever the rotation
    // so far.
    float before[16];
    std::memcpy(before, gltb_matrix, sizeof before);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(angle, axis.x, axis.y, axis.z);
    glMultMatrixf(gltb_matrix);
    glGetFloatv(GL_MODELVIEW_MATRIX, gltb_matrix);
    glPopMatrix();
    if (std::memcmp(before, gltb_matrix, sizeof before) != 0) {
        gltb_orthonormalise(gltb_matrix);
    }
    glMultMatrixf(gltb_matrix);
}

// Writes into v the point of the virtual sphere under pixel (x, y) of a width x height window.
static void gltb_map_to_sphere(int x, int y, int width, int height, Float3 *v) {
    v->x = static_cast<float>((2.0 * x - width) / width);
    v->y = static_cast<float>((static_cast<double>(height) - 2.0 * y) / height);

    // Outside the inscribed ellipse every point lies on its rim.
    const double d = std::sqrt(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y);
    const float t = d < 1.0 ? static_cast<float>(d) : 1.0f;

    // The factor is a shade below pi/2, so that a rim point keeps a non-zero height.
    v->z = static_cast<float>(std::cos(1.570796325 * t));

    const float a = static_cast<float>(1.0 / std::sqrt(static_cast<double>(v->x) * v->x +
                                                       static_cast<double>(v->y) * v->y +
                                                       static_cast<double>(v->z) * v->z));
    v->x = static_cast<float>(static_cast<double>(v->x) * a);
    v->y = static_cast<float>(static_cast<double>(v->y) * a);
    v->z = static_cast<float>(static_cast<double>(v->z) * a);
}

// A window with no width or no height has no sphere to map onto; drags there only keep their
// dragging flag and their time.
static bool gltb_has_area(void) {
    return gltb_width != 0 && gltb_height != 0;
}

static void gltb_spin_idle(void) {
    glutPostRedisplay();
}

// Frames are asked for only while the spin is on and the window can be seen: GLUT draws nothing
// for a hidden or covered window, and would call the idle callback in a tight loop.
static void gltb_request_spin_frames(void) {
    glutIdleFunc(gltb_spinning && gltb_visible ? gltb_spin_idle : NULL);
}

static void gltb_begin_drag(int x, int y, int time) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_dragging = true;
    gltb_last_time = time;
    gltb_point_set = gltb_has_area();
    if (gltb_point_set) {
        gltb_map_to_sphere(x, y, gltb_width, gltb_height, &gltb_last_point);
    }
}

static void gltb_end_drag(int time) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_dragging = false;

    // Unsigned, so that a release just after the 32-bit millisecond clock wraps is still quick.
    const uint32_t since_last = static_cast<uint32_t>(time) - static_cast<uint32_t>(gltb_last_time);
    // A quick click with no turn to spin by would only ask for frames that show nothing.
    if (since_last < 10 && gltb_spin && gltb_has_turn()) {
        gltb_spinning = true; // the last increment goes on being folded in every frame
        gltb_request_spin_frames();
    } else {
        gltb_angle = 0;
        if (gltb_spin) {
            gltb_spinning = false;
            gltb_request_spin_frames();
        }
    }
}

void gltb_on_mouse(int button, int state, int x, int y) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (button != gltb_button) {
        return;
    }
    if (state == GLUT_DOWN) {
        gltb_begin_drag(x, y, glutGet(GLUT_ELAPSED_TIME));
    } else if (state == GLUT_UP) {
        gltb_end_drag(glutGet(GLUT_ELAPSED_TIME));
    }
}

// Sets the increment that turns sphere point p to sphere point q.
static void gltb_set_increment(Float3 p, Float3 q) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float dz = q.z - p.z;
    // The chord, not the arc: a drag folded in many small steps turns the model further than the
    // same drag in one step, about 141 against 127 degrees from the centre to the rim.
    gltb_angle = static_cast<float>(90.0 * std::sqrt(static_cast<double>(dx) * dx +
                                                     static_cast<double>(dy) * dy +
                                                     static_cast<double>(dz) * dz));

    // Only the screen-plane part of p x q: circling the centre never rolls the model about the
    // line of sight.
    gltb_axis.x =
        static_cast<float>(static_cast<double>(p.y) * q.z - static_cast<double>(p.z) * q.y);
    gltb_axis.y =
        static_cast<float>(static_cast<double>(p.z) * q.x - static_cast<double>(p.x) * q.z);
    gltb_axis.z = 0;
}

void gltb_on_motion(int x, int y) {
    assert(gltb_button != -1 && "call gltb_setup first");
    if (!gltb_dragging || !gltb_has_area()) {
        return;
    }

    Float3 q;
    gltb_map_to_sphere(x, y, gltb_width, gltb_height, &q);
    // A press while the window had no area left this drag no point to step from, so its first
    // step only finds one.
    if (gltb_point_set) {
        gltb_set_increment(gltb_last_point, q);
    }
    gltb_point_set = true;
    gltb_last_time = glutGet(GLUT_ELAPSED_TIME);
    gltb_last_point = q;
    glutPostRedisplay();
}

void gltb_on_window_status(int status) {
    assert(gltb_button != -1 && "call gltb_setup first");
    gltb_visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
    if (gltb_spinning) {
        gltb_request_spin_frames();
    }
}
