// The trackball's rotation arithmetic: drag steps, unit quaternions and the fold into a matrix.
#include "trackball_rotation.h"

#include <cmath>
#include <cstring>

static constexpr double gltb_pi = 3.14159265358979323846;

void gltb_step(Float3 p, Float3 q, float *angle, Float3 *axis) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float dz = q.z - p.z;
    // The chord, not the arc: a drag folded in many small steps turns the model further than the
    // same drag in one step, about 141 against 127 degrees from the centre to the rim.
    *angle = static_cast<float>(90.0 * std::sqrt(static_cast<double>(dx) * dx +
                                                 static_cast<double>(dy) * dy +
                                                 static_cast<double>(dz) * dz));

    // Only the screen-plane part of p x q: circling the centre never rolls the model about the
    // line of sight.
    axis->x = static_cast<float>(static_cast<double>(p.y) * q.z - static_cast<double>(p.z) * q.y);
    axis->y = static_cast<float>(static_cast<double>(p.z) * q.x - static_cast<double>(p.x) * q.z);
    axis->z = 0;
}

// a after b. The product of unit quaternions stays unit to within rounding, some 1e-16 a
// product, so it is not renormalised here: the fold normalises what it folds in.
GltbQuaternion gltb_compose(GltbQuaternion a, GltbQuaternion b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

bool gltb_quaternion_turns(GltbQuaternion q) {
    return q.x != 0 || q.y != 0 || q.z != 0;
}

GltbQuaternion gltb_quaternion(double degrees, double x, double y, double z) {
    const double half = degrees * (gltb_pi / 360.0);
    const double s = std::sin(half);
    return {std::cos(half), s * x, s * y, s * z};
}

void gltb_fold(float matrix[16], GltbQuaternion q) {
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    const GltbQuaternion r = {q.w / length, q.x / length, q.y / length, q.z / length};
    const double turn[3][3] = {
        {1 - 2 * (r.y * r.y + r.z * r.z), 2 * (r.x * r.y - r.w * r.z), 2 * (r.x * r.z + r.w * r.y)},
        {2 * (r.x * r.y + r.w * r.z), 1 - 2 * (r.x * r.x + r.z * r.z), 2 * (r.y * r.z - r.w * r.x)},
        {2 * (r.x * r.z - r.w * r.y), 2 * (r.y * r.z + r.w * r.x),
         1 - 2 * (r.x * r.x + r.y * r.y)}};
    float folded[16];
    std::memcpy(folded, matrix, sizeof folded);
    for (int column = 0; column < 3; column++) {
        for (int row = 0; row < 3; row++) {
            double sum = 0;
            for (int k = 0; k < 3; k++) {
                sum += turn[row][k] * matrix[4 * column + k];
            }
            folded[4 * column + row] = static_cast<float>(sum);
        }
    }
    if (std::memcmp(folded, matrix, sizeof folded) != 0) {
        std::memcpy(matrix, folded, sizeof folded);
        gltb_orthonormalise(matrix);
    }
}

// GL multiplies in single precision, so every fold leaves the rotation a little off orthonormal,
// and over a long spin the cube would grow or shrink and its lighting with it. Gram-Schmidt on
// the columns of the 3 x 3 part, in double, puts it back onto a rotation. It is not exactly
// idempotent, so it runs only when a fold moved the matrix: at rest the matrix stays bit-stable.
void gltb_orthonormalise(float m[16]) {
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

bool gltb_nearest_rotation(const float m[16], double r[3][3]) {
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            r[row][column] = m[4 * column + row];
        }
    }
    // Newton's iteration for the polar factor, X = (X + X^-T) / 2, which from a matrix near a
    // rotation reaches it to double precision in a handful of steps.
    for (int iteration = 0; iteration < 20; iteration++) {
        const double cofactor[3][3] = {
            {r[1][1] * r[2][2] - r[1][2] * r[2][1], r[1][2] * r[2][0] - r[1][0] * r[2][2],
             r[1][0] * r[2][1] - r[1][1] * r[2][0]},
            {r[0][2] * r[2][1] - r[0][1] * r[2][2], r[0][0] * r[2][2] - r[0][2] * r[2][0],
             r[0][1] * r[2][0] - r[0][0] * r[2][1]},
            {r[0][1] * r[1][2] - r[0][2] * r[1][1], r[0][2] * r[1][0] - r[0][0] * r[1][2],
             r[0][0] * r[1][1] - r[0][1] * r[1][0]}};
        const double determinant =
            r[0][0] * cofactor[0][0] + r[0][1] * cofactor[0][1] + r[0][2] * cofactor[0][2];
        if (!std::isfinite(determinant) || determinant <= 0) {
            return false; // singular, or a reflection
        }
        double change = 0;
        for (int row = 0; row < 3; row++) {
            for (int column = 0; column < 3; column++) {
                const double next = (r[row][column] + cofactor[row][column] / determinant) / 2;
                change = std::fmax(change, std::fabs(next - r[row][column]));
                r[row][column] = next;
            }
        }
        if (change < 1e-15) {
            break;
        }
    }
    return true;
}

void gltb_turn_in_view(float model_view[16], const float r[16], const float pivot[3]) {
    const double p[3] = {pivot != nullptr ? pivot[0] : 0.0, pivot != nullptr ? pivot[1] : 0.0,
                         pivot != nullptr ? pivot[2] : 0.0};
    double e[3];
    for (int row = 0; row < 3; row++) {
        e[row] = model_view[12 + row];
        for (int k = 0; k < 3; k++) {
            e[row] += static_cast<double>(model_view[4 * k + row]) * p[k];
        }
    }
    // Column by column: T(-e) takes the pivot to the eye, r turns about it, T(e) puts it back.
    for (int column = 0; column < 4; column++) {
        float *c = model_view + 4 * column;
        const double w = c[3];
        double about[3];
        for (int row = 0; row < 3; row++) {
            about[row] = c[row] - e[row] * w;
        }
        for (int row = 0; row < 3; row++) {
            double turned = e[row] * w;
            for (int k = 0; k < 3; k++) {
                turned += static_cast<double>(r[4 * k + row]) * about[k];
            }
            c[row] = static_cast<float>(turned);
        }
    }
}
