// The record that the preloaded swap counter keeps in a shared file.
#ifndef ZELM3D_SWAP_COUNTER_H
#define ZELM3D_SWAP_COUNTER_H

#include <cstdint>

struct SwapCount {
    int64_t swaps;         // buffer swaps so far
    int64_t first_swap_ns; // CLOCK_MONOTONIC time, in nanoseconds, of the return of the first
                           // swap of a frame that drew a model; 0 until then
    float matrix[16];      // the last matrix that the last frame multiplied on, column-major
};

#endif
