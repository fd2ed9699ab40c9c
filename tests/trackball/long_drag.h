// One long drag and spin, through the header's calls alone, so that the GLUT library and the core
// library can each be driven along the same path and their rotations compared: a press, 120
// motions along a curve 4 ms apart with a frame after every third, a quick release, and 40 frames
// of the spin 16 ms apart. Each library's test links it with its own clocks.
#ifndef ZELM3D_TESTS_LONG_DRAG_H
#define ZELM3D_TESTS_LONG_DRAG_H

#include <zelm3d/trackball.h>

#include <cmath>

// Sets every clock the library reads to `ms` milliseconds.
using SetClocks = void (*)(double ms);

// Drives the current trackball, set up in a 300 x 300 window, along the path in follow mode or
// the default mode, and writes the rotation it leaves.
inline void long_drag(bool follow, SetClocks at, float rotation[16]) {
    at(0);
    gltb_set_follow(follow);
    gltb_resize(300, 300);
    float frame[16];
    gltb_on_mouse(1, GLTB_DOWN, 60, 200);
    for (int i = 1; i <= 120; i++) {
        at(4.0 * i);
        gltb_on_motion(60 + 2 * i, 200 - static_cast<int>(std::lround(60 * std::sin(i / 20.0))));
        if (i % 3 == 0) {
            gltb_apply_to(frame);
        }
    }
    at(4.0 * 120 + 2);
    gltb_on_mouse(1, GLTB_UP, 300, 200 - static_cast<int>(std::lround(60 * std::sin(6.0))));
    for (int f = 1; f <= 40; f++) {
        at(4.0 * 120 + 2 + 16.0 * f);
        gltb_apply_to(frame);
    }
    gltb_get_rotation(rotation);
}

#endif
