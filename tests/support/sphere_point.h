// The trackball's sphere as the benchmarks and the tests compute it for themselves, in a 300 x 300
// window, and the distance between two of its points.
#ifndef ZELM3D_SPHERE_POINT_H
#define ZELM3D_SPHERE_POINT_H

#include <cmath>

// Writes the unit point q on the sphere under the pixel (x, y); a step between two such points
// turns the model by 90 degrees times their chord.
inline void sphere_point(int x, int y, double q[3]) {
    const double vx = (2.0 * x - 300) / 300;
    const double vy = (300 - 2.0 * y) / 300;
    const double d = std::sqrt(vx * vx + vy * vy);
    const double vz = std::cos(1.570796325 * (d < 1.0 ? d : 1.0));
    const double a = 1 / std::sqrt(vx * vx + vy * vy + vz * vz);
    q[0] = vx * a;
    q[1] = vy * a;
    q[2] = vz * a;
}

// The distance between the sphere points p and q.
inline double chord(const double p[3], const double q[3]) {
    return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                     (q[2] - p[2]) * (q[2] - p[2]));
}

#endif
