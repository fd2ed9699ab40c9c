// Preloaded into a GLUT program, counts its buffer swaps from outside without changing it. The
// count and the CLOCK_MONOTONIC time of the first frame's swap (the first that drew a model
// through a matrix), in nanoseconds, are kept in the file
// that ZELM3D_SWAP_COUNTER names, so that the measuring process reads them while it runs. With
// ZELM3D_EXIT_AFTER_FIRST_SWAP set, the program ends at its first frame's swap, so that a profile
// of the whole run is a profile of its start-up. With ZELM3D_SWAP_PAUSE_US set, every swap returns
// that many microseconds late, as on a display that paces frames (16667 for 60 Hz). The last
// matrix a frame multiplies on, which is the viewer's rotation, is kept beside the count, with
// the time of its swap.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "swap_counter.h"

namespace {

SwapCount *shared_count() {
    static SwapCount *count = [] {
        const char *path = std::getenv("ZELM3D_SWAP_COUNTER");
        if (path == nullptr) {
            return static_cast<SwapCount *>(nullptr);
        }
        const int fd = open(path, O_RDWR);
        if (fd < 0) {
            return static_cast<SwapCount *>(nullptr);
        }
        void *p = mmap(nullptr, sizeof(SwapCount), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<SwapCount *>(p);
    }();
    return count;
}

float last_matrix[16];
bool multiplied = false; // a matrix was multiplied on since the last swap: the frame drew a model

} // namespace

extern "C" void glMultMatrixf(const GLfloat *m) {
    using Multiply = void (*)(const GLfloat *);
    static const Multiply real = reinterpret_cast<Multiply>(dlsym(RTLD_NEXT, "glMultMatrixf"));
    real(m);
    std::memcpy(last_matrix, m, sizeof last_matrix);
    multiplied = true;
}

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable) {
    using Swap = void (*)(Display *, GLXDrawable);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    real(display, drawable);
    // A swap of a frame that drew no model, such as the cleared window that the viewer shows
    // before its first frame, is not the first frame.
    const bool drew = multiplied;
    multiplied = false;
    if (drew && std::getenv("ZELM3D_EXIT_AFTER_FIRST_SWAP") != nullptr) {
        _exit(0);
    }
    SwapCount *count = shared_count();
    if (count != nullptr) {
        timespec t;
        clock_gettime(CLOCK_MONOTONIC, &t);
        const int64_t ns = static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
        if (drew && count->first_swap_ns == 0) {
            count->first_swap_ns = ns;
        }
        __atomic_add_fetch(&count->sequence, 1, __ATOMIC_ACQ_REL);
        std::memcpy(count->matrix, last_matrix, sizeof last_matrix);
        count->matrix_ns = ns;
        __atomic_add_fetch(&count->sequence, 1, __ATOMIC_RELEASE);
        __atomic_add_fetch(&count->swaps, 1, __ATOMIC_RELEASE);
    }
    static const char *pause = std::getenv("ZELM3D_SWAP_PAUSE_US");
    if (pause != nullptr) {
        const long us = std::atol(pause);
        const timespec t = {us / 1000000, (us % 1000000) * 1000};
        nanosleep(&t, nullptr);
    }
}
