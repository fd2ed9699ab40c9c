// Runs the viewer on a private X server, saves its first frame as a PPM image and ends it with
// Escape. Usage: zelm3d_screenshot PROGRAM OUTPUT.ppm. Prints the viewer's exit status.
#include "x_session.h"

#include <X11/keysym.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM OUTPUT.ppm\n", argv[0]);
        return 2;
    }
    XServer server;
    std::string error;
    if (!xvfb_start(&server, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const pid_t pid = program_start(server.name, argv[1]);
    int status = 1;
    const Window window = window_wait(server.display, "Zelm 3D ", 10000);
    Image first;
    if (window == 0) {
        std::fprintf(stderr, "the viewer opened no window\n");
    } else {
        // With no window manager the window is mapped at (-1, -1), partly off screen.
        window_move(server.display, window, 0, 0);
        const bool drawn = wait_for_picture(
            server.display, window,
            [](const Image &i) {
                for (const Colour &c : i.pixels) {
                    if (!(c == Colour{0, 0, 0})) {
                        return true;
                    }
                }
                return false;
            },
            10000, &first);
        if (!drawn) {
            std::fprintf(stderr, "the viewer drew no frame\n");
        } else if (!image_write_ppm(first, argv[2])) {
            std::perror(argv[2]);
        } else {
            pointer_move(server.display, window, first.width / 2, first.height / 2);
            key_tap(server.display, XK_Escape);
            const int exit_status = program_wait(pid, 5000);
            std::printf("zelm3d exit status: %d\n", exit_status);
            status = exit_status == 0 ? 0 : 1;
        }
    }
    program_kill(pid);
    xvfb_stop(&server);
    return status;
}
