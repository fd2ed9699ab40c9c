// The trackball's fine clock itself, on the system's clock. On Linux clock_gettime is wrapped at
// link time only so that the test can set the wall clock back between two reads without touching
// the machine's; Windows' clock, the performance counter, has no wall clock to set back.
#include "trackball_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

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

// Two readings of a clock in whole milliseconds differ by a whole number of them, however the
// readings fall against its ticks and however busy the machine is; a finer clock's first two
// different readings do not.
TEST(FineClock, HasAFractionOfAMillisecond) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    const double first = gltb_clock_ms();
    double next = first;
    while (next == first && std::chrono::steady_clock::now() < deadline) {
        next = gltb_clock_ms();
    }
    ASSERT_NE(next, first) << "the clock did not move in a second";
    const double difference = next - first;
    EXPECT_NE(difference, std::round(difference)) << difference << " ms apart";
}

// Bracketing 2 ms of the C++ library's steady clock, the fine clock counts at least as much, in
// milliseconds.
TEST(FineClock, CountsMilliseconds) {
    const double before = gltb_clock_ms();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2)) {
    }
    const double after = gltb_clock_ms();
    EXPECT_GE(after - before, 2);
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
