// Time for the X session driver's waits: a monotonic clock and a pause, in milliseconds.
#ifndef ZELM3D_X_SESSION_TIMING_H
#define ZELM3D_X_SESSION_TIMING_H

#include <time.h>

inline long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

inline void pause_ms(int ms) {
    timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

#endif
