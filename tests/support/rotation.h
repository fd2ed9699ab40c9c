// Rotation arithmetic in double for checking what the trackball hands to GL.
#ifndef ZELM3D_ROTATION_H
#define ZELM3D_ROTATION_H

#include "offscreen_gl.h"
#include "float3.h"

#include <gtest/gtest.h>

#include <cmath>

// An angle in degrees about a unit axis.
constexpr double pi = 3.14159265358979323846;

struct Turn {
    double degrees;
    double x, y, z;
};

inline double element(const Matrix &m, int row, int column) {
    return m[column * 4 + row];
}

// The rotation by `degrees` about (x, y, z), normalised, as glRotate defines it.
inline Matrix rotation_matrix(double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const double c = std::cos(degrees * pi / 180.0);
    const double s = std::sin(degrees * pi / 180.0);
    const double t = 1 - c;
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    Matrix m = {};
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            m[column * 4 + row] = static_cast<float>(r[row][column]);
        }
    }
    m[15] = 1;
    return m;
}

inline Matrix product(const Matrix &a, const Matrix &b) {
    Matrix m;
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += element(a, row, k) * element(b, k, column);
            }
            m[column * 4 + row] = static_cast<float>(sum);
        }
    }
    return m;
}

// The angle and axis of a rotation matrix, for angles below 180 degrees; the axis is (0, 0, 0)
// for no turn.
inline Turn turn_of(const Matrix &m) {
    const double v[3] = {element(m, 2, 1) - element(m, 1, 2), element(m, 0, 2) - element(m, 2, 0),
                         element(m, 1, 0) - element(m, 0, 1)};
    const double twice_sine = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const double trace = element(m, 0, 0) + element(m, 1, 1) + element(m, 2, 2);
    const double degrees = std::atan2(twice_sine, trace - 1) * 180.0 / pi;
    if (twice_sine == 0) {
        return {degrees, 0, 0, 0};
    }
    return {degrees, v[0] / twice_sine, v[1] / twice_sine, v[2] / twice_sine};
}

// The turn that takes rotation `before` to rotation `after`, applied on the left.
inline Turn turn_between(const Matrix &before, const Matrix &after) {
    Matrix inverse = before;
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            inverse[column * 4 + row] = before[row * 4 + column];
        }
    }
    return turn_of(product(after, inverse));
}

// The largest deviation of the 3 x 3 part from orthonormal columns.
inline double orthonormality_error(const Matrix &m) {
    double worst = 0;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            double dot = 0;
            for (int k = 0; k < 3; k++) {
                dot += element(m, k, i) * element(m, k, j);
            }
            worst = std::fmax(worst, std::fabs(dot - (i == j ? 1.0 : 0.0)));
        }
    }
    return worst;
}

inline double determinant(const Matrix &m) {
    auto e = [&](int r, int c) { return element(m, r, c); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
           e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

inline void expect_matrix_near(const Matrix &actual, const Matrix &expected, double tolerance) {
    for (int i = 0; i < 16; i++) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }
}

// One frame's fold on an identity model-view: the trackball's accumulated rotation afterwards.
inline Matrix trackball_frame() {
    glPushMatrix();
    glLoadIdentity();
    gltb_apply();
    const Matrix m = gl_matrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    return m;
}

inline Matrix identity_matrix() {
    return rotation_matrix(0, 0, 0, 1);
}

#endif
