// Drives the real viewer in a private X server: starts Xvfb and the program, finds and captures
// the window, and injects input through XTest. Pixels are window-relative with the origin at
// the top-left corner; timeouts are milliseconds.
#ifndef ZELM3D_X_SESSION_H
#define ZELM3D_X_SESSION_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Xlib's own types, declared here so that tests need not take in Xlib's macros.
typedef struct _XDisplay Display;
typedef unsigned long Window;

struct XServer {
    pid_t pid = 0;
    std::string name; // ":N", as the server chose it
    Display *display = nullptr;
};

// RGB of one pixel, 0 to 255 per channel.
struct Colour {
    int r, g, b;
    bool operator==(const Colour &o) const {
        return r == o.r && g == o.g && b == o.b;
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<Colour> pixels; // row by row from the top
    Colour at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * width + x];
    }
    bool operator==(const Image &o) const {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
    bool operator!=(const Image &o) const {
        return !(*this == o);
    }
};

// Starts a private 1024 x 768 x 24 Xvfb that picks a free display number itself; false on failure.
bool xvfb_start(XServer *server, std::string *error);

// Closes the connection and ends the server.
void xvfb_stop(XServer *server);

// Starts `program` with `args` and DISPLAY set to `display_name`, or unset when that is empty;
// its standard error goes to the file `stderr_path` when one is given. Returns its process id.
pid_t program_start(const std::string &display_name, const std::string &program,
                    const std::vector<std::string> &args = {}, const char *stderr_path = nullptr);

// Waits up to timeout_ms for the program to end: its exit status, 128 + the signal that ended it,
// or -1 if it still runs.
int program_wait(pid_t pid, int timeout_ms);

// True while the program has not ended.
bool program_running(pid_t pid);

// Closes a connection to a server.
void display_close(Display *display);

// Ends the program with SIGKILL if it still runs, and reaps it.
void program_kill(pid_t pid);

// CPU time the program has used so far, in seconds.
double program_cpu_seconds(pid_t pid);

// Waits up to timeout_ms for a top-level window titled exactly `title`; 0 if none comes.
Window window_wait(Display *display, const char *title, int timeout_ms);

// Moves the window so that its top-left corner is at (x, y) of the screen, and waits until it
// is there.
void window_move(Display *display, Window window, int x, int y);

// Asks for a new window size in pixels, and waits until the window has it.
void window_resize(Display *display, Window window, int width, int height);

// The window's current size in pixels.
void window_size(Display *display, Window window, int *width, int *height);

// The window's contents; an empty image if it is not fully on screen.
Image window_capture(Display *display, Window window);

// Captures the window until `wanted` holds, for up to timeout_ms; true if it did. The last
// capture is left in *last.
bool wait_for_picture(Display *display, Window window,
                      const std::function<bool(const Image &)> &wanted, int timeout_ms,
                      Image *last);

// Waits until a capture differs from `before`; true if one did within timeout_ms.
bool wait_for_change(Display *display, Window window, const Image &before, int timeout_ms,
                     Image *after);

// Waits until the picture holds still for `still_ms`; true if it did within timeout_ms.
bool wait_for_still(Display *display, Window window, int still_ms, int timeout_ms, Image *still);

// Lets `ms` milliseconds pass: for input that must last, such as a button held down, never to
// wait for the program.
void hold_for(int ms);

// Puts the pointer over pixel (x, y) of the window.
void pointer_move(Display *display, Window window, int x, int y);

// Presses or releases mouse button 1 (left), 2 (middle) or 3 (right).
void pointer_button(Display *display, int button, bool down);

// Presses or releases the key for `keysym` (an XK_ value).
void key_event(Display *display, unsigned long keysym, bool down);

// Presses and releases the key for `keysym`.
void key_tap(Display *display, unsigned long keysym);

// Writes the image as a binary PPM; false if the file cannot be written.
bool image_write_ppm(const Image &image, const char *path);

#endif
