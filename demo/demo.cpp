// Runs the viewer on a private X server the way a user would meet it: waits for the first frame,
// drags the cube with the middle button, lets go straight after the last movement so that it
// spins, records the window for a while, and ends it with Escape.
// Usage: zelm3d_demo PROGRAM DIRECTORY. Writes DIRECTORY/first.ppm and DIRECTORY/frame-NNN.ppm,
// one every 40 ms of the drag and the spin, and prints the viewer's exit status.
#include "x_session.h"

#include <X11/keysym.h>
#include <time.h>

#include <cstdio>
#include <string>

namespace {

constexpr int frame_ms = 40;    // 25 pictures a second
constexpr int spin_frames = 60; // 2.4 s of spin

bool lit(const Image &image) {
    for (const Colour &c : image.pixels) {
        if (!(c == Colour{0, 0, 0})) {
            return true;
        }
    }
    return false;
}

long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Records one picture at the next multiple of frame_ms.
struct Recorder {
    std::string directory;
    int count = 0;
    long next_ms = now_ms();

    bool record(Display *display, Window window) {
        const long wait_ms = next_ms - now_ms();
        if (wait_ms > 0) {
            const timespec t = {0, wait_ms * 1000000L};
            nanosleep(&t, nullptr);
        }
        next_ms += frame_ms;
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.ppm", count++);
        return image_write_ppm(window_capture(display, window), (directory + name).c_str());
    }
};

int run(Display *display, Window window, pid_t pid, const std::string &directory) {
    // With no window manager the window is mapped at (-1, -1), partly off screen.
    if (!window_move(display, window, 0, 0)) {
        return 1;
    }
    Image first;
    if (!wait_for_picture(display, window, lit, 10000, &first)) {
        std::fprintf(stderr, "the viewer drew no frame\n");
        return 1;
    }
    if (!image_write_ppm(first, (directory + "/first.ppm").c_str())) {
        std::perror(directory.c_str());
        return 1;
    }

    Recorder recorder{directory};
    recorder.record(display, window);
    // A drag down and to the right, one frame per movement, let go straight after the last.
    pointer_move(display, window, 110, 110);
    pointer_button(display, 2, true);
    Image before = window_capture(display, window);
    for (int step = 1; step <= 12; step++) {
        pointer_move(display, window, 110 + 5 * step, 110 + 3 * step);
        if (step == 12) {
            pointer_button(display, 2, false);
        }
        Image after;
        wait_for_change(display, window, before, 2000, &after);
        before = after;
        recorder.record(display, window);
    }
    for (int i = 0; i < spin_frames; i++) {
        recorder.record(display, window);
    }

    key_tap(display, XK_Escape);
    const int status = program_wait(pid, 5000);
    std::printf("zelm3d exit status: %d\n", status);
    return status == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM DIRECTORY\n", argv[0]);
        return 2;
    }
    XServer server;
    std::string error;
    if (!xvfb_start(&server, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const pid_t pid = program_start(server.name, argv[1]);
    const Window window = window_wait(server.display, "Zelm 3D ", 10000);
    int status = 1;
    if (window == 0) {
        std::fprintf(stderr, "the viewer opened no window\n");
    } else {
        status = run(server.display, window, pid, argv[2]);
    }
    program_kill(pid);
    server_stop(&server);
    return status;
}
