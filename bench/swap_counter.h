// The record that the preloaded swap counter keeps in a shared file.
#ifndef ZELM3D_SWAP_COUNTER_H
#define ZELM3D_SWAP_COUNTER_H

#include <cstdint>

struct SwapCount {
    int64_t swaps;         // buffer swaps so far
    int64_t first_swap_ns; // CLOCK_MONOTONIC time of the first swap's return, in nanoseconds
    float matrix[16];      // the last matrix that the last frame multiplied on, column-major
};

#endif
