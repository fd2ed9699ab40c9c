// A GLUT program on a private X server with the swap counter preloaded (swap_counter.cpp): its
// swaps and its last rotation read while it runs, and a display that paces frames when asked.
// Shared by the end-to-end tests and the benchmarks. Needs ZELM3D_SWAP_COUNTER_LIBRARY, the
// preload's path.
#ifndef ZELM3D_COUNTED_RUN_H
#define ZELM3D_COUNTED_RUN_H

#include "swap_counter.h"
#include "x_session.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

inline double now_s() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline void pause_s(double seconds) {
    const timespec t = {static_cast<time_t>(seconds),
                        static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
    nanosleep(&t, nullptr);
}

// Waits until now_s() reaches `s`, in steps of 0.2 ms, so that timed input keeps its pace.
inline void pause_until_s(double s) {
    while (now_s() < s) {
        pause_s(0.0002);
    }
}

// The swap counter's path as LD_PRELOAD can hold it. ld.so splits LD_PRELOAD at spaces and
// colons, so a library in a folder whose path holds one is linked from a private folder in /tmp
// under a name without them; the link goes when the process ends. Empty if it cannot be made.
inline const std::string &swap_counter_preload() {
    static std::string path;
    static char folder[] = "/tmp/zelm3d-preload-XXXXXX";
    if (!path.empty()) {
        return path;
    }
    const std::string library = ZELM3D_SWAP_COUNTER_LIBRARY;
    if (library.find_first_of(" :") == std::string::npos) {
        path = library;
    } else if (mkdtemp(folder) != nullptr) {
        const std::string link = std::string(folder) + "/libswap_counter.so";
        if (symlink(library.c_str(), link.c_str()) == 0) {
            path = link;
            std::atexit([] {
                unlink((std::string(folder) + "/libswap_counter.so").c_str());
                rmdir(folder);
            });
        } else {
            rmdir(folder);
        }
    }
    return path;
}

// Every swap returns this many microseconds late, as on a display that paces frames.
constexpr const char *paced_60_hz_us = "16667";

// One program on the server with the swap counter preloaded.
struct CountedRun {
    pid_t pid = 0;
    SwapCount *count = nullptr;
    double start_s = 0;       // CLOCK_MONOTONIC time just before the exec
    double first_frame_s = 0; // from the exec to the first frame's swap's return

    // Starts `program` with `args`, every swap paused by `pause_us` microseconds (none when
    // null), and waits for its first frame; false if it does not come.
    bool start(const XServer &server, const char *program, const std::string &counter_path,
               const std::vector<std::string> &args = {}, const char *pause_us = nullptr) {
        const int fd = open(counter_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ftruncate(fd, sizeof(SwapCount)) != 0) {
            return false;
        }
        void *p = mmap(nullptr, sizeof(SwapCount), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) {
            return false;
        }
        count = static_cast<SwapCount *>(p);
        std::memset(count, 0, sizeof *count);
        if (swap_counter_preload().empty()) {
            return false;
        }
        setenv("ZELM3D_SWAP_COUNTER", counter_path.c_str(), 1);
        setenv("LD_PRELOAD", swap_counter_preload().c_str(), 1);
        if (pause_us != nullptr) {
            setenv("ZELM3D_SWAP_PAUSE_US", pause_us, 1);
        }
        start_s = now_s();
        pid = program_start(server.name, program, args);
        unsetenv("LD_PRELOAD");
        unsetenv("ZELM3D_SWAP_PAUSE_US");
        // Until the first frame that draws a model; a program that draws none (clear and swap)
        // is running once it has swapped twice.
        const auto first_swap_ns = [this] {
            return __atomic_load_n(&count->first_swap_ns, __ATOMIC_ACQUIRE);
        };
        for (int i = 0; i < 10000 && first_swap_ns() == 0 && swaps() < 2; i++) {
            pause_s(0.001);
        }
        first_frame_s =
            first_swap_ns() == 0 ? 0 : static_cast<double>(first_swap_ns()) * 1e-9 - start_s;
        return swaps() > 0;
    }

    int64_t swaps() const {
        return __atomic_load_n(&count->swaps, __ATOMIC_RELAXED);
    }

    double frames_per_second(double seconds) const {
        const int64_t before = swaps();
        const double t0 = now_s();
        pause_s(seconds);
        return static_cast<double>(swaps() - before) / (now_s() - t0);
    }

    // Waits up to a second for a frame after the `after`th; false if none comes.
    bool wait_for_frame(int64_t after) const {
        for (int i = 0; i < 1000 && swaps() <= after; i++) {
            pause_s(0.001);
        }
        return swaps() > after;
    }

    // The rotation that the last frame drew the model with, and the CLOCK_MONOTONIC time of its
    // swap in nanoseconds, read whole while the program writes them.
    void rotation(float m[16], int64_t *ns) const {
        for (;;) {
            const int64_t before = __atomic_load_n(&count->sequence, __ATOMIC_ACQUIRE);
            std::memcpy(m, count->matrix, sizeof count->matrix);
            *ns = count->matrix_ns;
            __atomic_thread_fence(__ATOMIC_ACQUIRE);
            if (before % 2 == 0 && __atomic_load_n(&count->sequence, __ATOMIC_RELAXED) == before) {
                return;
            }
        }
    }

    // The angle, in degrees, of the rotation that the last frame drew the model with.
    double rotation_degrees() const {
        float m[16];
        int64_t ns;
        rotation(m, &ns);
        const double cosine = std::max(-1.0, std::min(1.0, (m[0] + m[5] + m[10] - 1.0) / 2));
        return std::acos(cosine) * 180 / M_PI;
    }

    // The rate, in degrees per second, at which the model turns over the next `seconds`: the
    // turns between the frames seen every 5 ms, over the time between their swaps.
    double spin_rate(double seconds) const {
        return turn_rate(seconds, nullptr);
    }

    // The same rate about the eye-space unit axis (ax, ay, 0), signed: negative for a model that
    // turns the other way.
    double spin_rate_about(double ax, double ay, double seconds) const {
        const double axis[2] = {ax, ay};
        return turn_rate(seconds, axis);
    }

    ~CountedRun() {
        program_kill(pid);
        if (count != nullptr) {
            munmap(count, sizeof *count);
        }
    }

    // spin_rate's measure, each turn unsigned or, given an axis, projected onto it.
    double turn_rate(double seconds, const double *axis) const {
        float before[16], now[16];
        int64_t first_ns, before_ns, now_ns;
        rotation(before, &first_ns);
        before_ns = first_ns;
        double degrees = 0;
        const double end = now_s() + seconds;
        while (now_s() < end) {
            pause_s(0.005);
            rotation(now, &now_ns);
            // The turn r = now x before^T: its trace is one plus twice the cosine of its angle,
            // and its skew part is its axis times the sine of its angle.
            double r[3][3];
            for (int i = 0; i < 3; i++) {
                for (int j = 0; j < 3; j++) {
                    r[i][j] = 0;
                    for (int k = 0; k < 3; k++) {
                        r[i][j] += static_cast<double>(now[4 * k + i]) * before[4 * k + j];
                    }
                }
            }
            const double trace = r[0][0] + r[1][1] + r[2][2];
            const double angle = std::acos(std::max(-1.0, std::min(1.0, (trace - 1) / 2)));
            double share = 1;
            if (axis != nullptr) {
                const double x = r[2][1] - r[1][2], y = r[0][2] - r[2][0], z = r[1][0] - r[0][1];
                const double length = std::sqrt(x * x + y * y + z * z);
                share = length == 0 ? 0 : (x * axis[0] + y * axis[1]) / length;
            }
            degrees += angle * share * 180 / M_PI;
            std::memcpy(before, now, sizeof now);
            before_ns = now_ns;
        }
        return before_ns == first_ns ? 0
                                     : degrees / (static_cast<double>(before_ns - first_ns) * 1e-9);
    }
};

// The turn, in degrees, of a middle-button drag of 96 one-pixel motions rightwards from the
// centre of the viewer's `window`, with `per_frame` motions sent for each frame: sent together
// while the viewer waits for the display, so that GLUT delivers them before one frame. The
// release is slow. Negative if a frame does not come.
inline double drag_turn(const XServer &server, const CountedRun &run, Window window,
                        int per_frame) {
    pointer_move(server.display, window, 150, 150);
    int64_t frames = run.swaps();
    pointer_button(server.display, 2, true);
    if (!run.wait_for_frame(frames)) {
        return -1;
    }
    for (int i = 1; i <= 96; i++) {
        if ((i - 1) % per_frame == 0) {
            frames = run.swaps(); // the frame before, now waiting for the display
        }
        pointer_move(server.display, window, 150 + i, 150);
        if (i % per_frame == 0 && !run.wait_for_frame(frames)) {
            return -1;
        }
    }
    pause_s(0.1);
    frames = run.swaps();
    pointer_button(server.display, 2, false); // slow: the cube stops
    if (!run.wait_for_frame(frames)) {
        return -1;
    }
    pause_s(0.05);
    return run.rotation_degrees();
}

#endif
