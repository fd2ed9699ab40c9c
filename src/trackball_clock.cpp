/*
 * Monotonic time in fractional milliseconds: 2 s and 500,000 ns give 2000.5.
 */
#include "trackball_clock.h"

#include <time.h>

double gltb_clock_ms(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
