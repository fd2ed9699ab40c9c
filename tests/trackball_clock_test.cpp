// The trackball's fine clock itself, on the system's clock. On Linux clock_gettime is wrapped at
// link time only so that the test can set the wall clock back between two reads without touching
// the machine's; Windows' clock, the performance counter, has no wall clock to set back.
#include "trackball_clock.h"

#include <gtest/gtest.h>

#include <chrono>

#ifndef _WIN32
#include <time.h>

namespace {

bool wall_clock_set_back = false;

} // namespace

extern "C" int __real_clock_gettime(clockid_t clock, timespec *t);

// The system's clocks, with the wall clock an hour behind while the test says so.
extern "C" int __wrap_clock_gettime(clockid_t clock, timespec *t) {
    const int result = __real_clock_gettime(clock, t);
    if (wall_clock_set_back && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        t->tv_sec -= 3600;
    }
    return result;
}
#endif

namespace {

// Waits `ms` milliseconds on the C++ library's steady clock.
void spin_for(double ms) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() < ms) {
    }
}

TEST(FineClock, HasAFractionOfAMillisecond) {
    const double before = gltb_clock_ms();
    spin_for(0.3);
    const double after = gltb_clock_ms();
    EXPECT_GT(after - before, 0.2);
    EXPECT_LT(after - before, 100) << "milliseconds, not microseconds";
}

#ifndef _WIN32
TEST(FineClock, IsMonotonicWhenTheWallClockIsSetBack) {
    const double before = gltb_clock_ms();
    wall_clock_set_back = true;
    const double after = gltb_clock_ms();
    wall_clock_set_back = false;
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 1000) << "the clock jumped with the wall clock";
}
#endif

} // namespace
