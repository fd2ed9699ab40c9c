#include "trackball_clock.h"

#ifdef _WIN32
#include <windows.h>

// The performance counter: monotonic, and finer than a microsecond on every Windows since XP.
double gltb_clock_ms(void) {
    static LARGE_INTEGER frequency; // ticks a second, fixed at boot
    if (frequency.QuadPart == 0) {
        QueryPerformanceFrequency(&frequency);
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that a long uptime keeps its fraction of a tick.
    const long long seconds = now.QuadPart / frequency.QuadPart;
    const long long rest = now.QuadPart % frequency.QuadPart;
    return static_cast<double>(seconds) * 1e3 +
           static_cast<double>(rest) * 1e3 / static_cast<double>(frequency.QuadPart);
}
#else
#include <time.h>

double gltb_clock_ms(void) {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
#endif
