// The record that the preloaded swap counter keeps in a shared file.
#ifndef ZELM3D_SWAP_COUNTER_H
#define ZELM3D_SWAP_COUNTER_H

#include <cstdint>

struct SwapCount {
    int64_t swaps;         // buffer swaps so far
    int64_t first_swap_ns; // CLOCK_MONOTONIC time, in nanoseconds, of the return of the first
                           // swap of a frame that drew a model; 0 until then
    int64_t sequence;      // odd while the swap below is being written: readers retry
    float matrix[16];      // the last matrix that the last frame multiplied on, column-major
    int64_t matrix_ns;     // CLOCK_MONOTONIC time, in nanoseconds, of that frame's swap
};

#endif
