// The in-process micro-benchmarks, each beside the limit it is reported against: a drag step
// against its arithmetic floor, gltb_apply against the bare GL calls it makes, and a whole
// frame against its bare GL calls and against a frame that only clears, on the 300 x 300
// offscreen context that the report opens.
#include "app.h"
#include "scene.h"
#include "sphere_point.h"
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"

#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The pixels a drag moves through: a spread of points inside and beyond the sphere's rim.
int path_x(int i) {
    return 20 + (i * 37) % 260;
}
int path_y(int i) {
    return 10 + (i * 53) % 280;
}

void start_drag(bool follow = false) {
    glut_stand_in_reset();
    gltb_set_follow(follow);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    reshape(300, 300);
    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
}

void drag_step(benchmark::State &state) {
    start_drag();
    int i = 0;
    for (auto _ : state) {
        gltb_on_motion(path_x(i), path_y(i));
        i++;
    }
}
BENCHMARK(drag_step);

// The least arithmetic a step can do for path point i: the planar distance, the height and the
// normalisation of the new point q, and the chord from the previous point p, which becomes q.
double floor_chord(int i, double p[3], double q[3]) {
    sphere_point(path_x(i), path_y(i), q);
    return chord(p, q);
}

// The same points through the floor's arithmetic alone.
void drag_step_floor(benchmark::State &state) {
    int i = 0;
    double p[3] = {0, 0, 1}, q[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_chord(i, p, q));
        std::copy(q, q + 3, p);
        i++;
    }
}
BENCHMARK(drag_step_floor);

// A step in follow mode, which composes its turn onto the turn not yet drawn and onto the hand's,
// and reads the fine clock.
void drag_step_following(benchmark::State &state) {
    start_drag(true);
    int i = 0;
    for (auto _ : state) {
        gltb_on_motion(path_x(i), path_y(i));
        i++;
    }
    gltb_set_follow(false);
}
BENCHMARK(drag_step_following);

// The floor's arithmetic and the composing of one rotation: the step's axis and angle, the
// half-angle sine and cosine, and one product of unit quaternions.
void drag_step_following_floor(benchmark::State &state) {
    int i = 0;
    double p[3] = {0, 0, 1}, q[3];
    double w = 1, x = 0, y = 0, z = 0;
    for (auto _ : state) {
        const double chord = floor_chord(i, p, q);
        const double ax = p[1] * q[2] - p[2] * q[1], ay = p[2] * q[0] - p[0] * q[2];
        const double length = std::sqrt(ax * ax + ay * ay);
        const double half = 90 * chord * (M_PI / 360);
        const double c = std::cos(half), s = std::sin(half) / length;
        const double sx = s * ax, sy = s * ay;
        const double nw = c * w - sx * x - sy * y, nx = c * x + sx * w - sy * z,
                     ny = c * y + sx * z + sy * w, nz = c * z + sx * y - sy * x;
        w = nw;
        x = nx;
        y = ny;
        z = nz;
        benchmark::DoNotOptimize(w);
        std::copy(q, q + 3, p);
        i++;
    }
}
BENCHMARK(drag_step_following_floor);

// Both sides of each GL comparison start every iteration from a model-view matrix reset to the
// identity, and fold into a sound rotation: gltb_apply keeps its own orthonormal, and the bare
// calls take a fresh copy of one of the rotations that the same increment turns through. A
// matrix left to drift would shrink towards denormal numbers, whose arithmetic is slow, and
// would draw a smaller cube.
void apply(benchmark::State &state) {
    start_drag();
    gltb_on_motion(160, 150);
    for (auto _ : state) {
        glLoadIdentity();
        gltb_apply();
    }
}
BENCHMARK(apply);

// The increment of the drag from (150, 150) to (160, 150), in degrees about y.
constexpr float bare_angle = 6.0229f;

// How many rotations the bare calls turn through before they start again.
constexpr int rotation_count = 60;

// Writes the rotations of 0, 1, 2, ... increments into m, each built by GL afresh.
void make_rotations(float m[rotation_count][16]) {
    glPushMatrix();
    for (int i = 0; i < rotation_count; i++) {
        glLoadIdentity();
        glRotatef(bare_angle * static_cast<float>(i), 0, 1, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, m[i]);
    }
    glPopMatrix();
}

// The seven GL calls of gltb_apply on their own, with the same increment, folded into m.
void bare_apply(float m[16]) {
    glPushMatrix();
    glLoadIdentity();
    glRotatef(bare_angle, 0, 1, 0);
    glMultMatrixf(m);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    glMultMatrixf(m);
}

void apply_bare_gl(benchmark::State &state) {
    float rotations[rotation_count][16];
    make_rotations(rotations);
    float m[16];
    int i = 0;
    for (auto _ : state) {
        std::memcpy(m, rotations[i++ % rotation_count], sizeof m);
        glLoadIdentity();
        bare_apply(m);
    }
}
BENCHMARK(apply_bare_gl);

// Frames are finished before the next starts, so that the rendering itself is timed.
void frame(benchmark::State &state) {
    start_drag();
    gltb_on_motion(160, 150);
    for (auto _ : state) {
        display();
        glFinish();
    }
}
BENCHMARK(frame)->Unit(benchmark::kMicrosecond);

// The same frame from its bare GL calls: the rotation's seven, then the cube, turned through
// the same orientations.
void frame_bare_gl(benchmark::State &state) {
    start_drag(); // the same state as the viewer's frame
    float rotations[rotation_count][16];
    make_rotations(rotations);
    float m[16];
    int i = 0;
    for (auto _ : state) {
        std::memcpy(m, rotations[i++ % rotation_count], sizeof m);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        bare_apply(m);
        draw_cube();
        glPopMatrix();
        glFlush();
        glutSwapBuffers();
        glFinish();
    }
}
BENCHMARK(frame_bare_gl)->Unit(benchmark::kMicrosecond);

void clear_frame(benchmark::State &state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        glutSwapBuffers();
        glFinish();
    }
}
BENCHMARK(clear_frame)->Unit(benchmark::kMicrosecond);

} // namespace
