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
    pid_t window_manager_pid = 0; // 0 for a bare server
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
// Every X error on the connection is reported on stderr.
bool xvfb_start(XServer *server, std::string *error);

// Starts openbox on the server and waits up to 10 s until it manages the screen; false on failure.
bool window_manager_start(XServer *server, std::string *error);

// Closes the connection and ends the window manager, if one runs, and the server.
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

// Moves the window so that its top-left corner is at (x, y) of the screen, and waits up to a
// second until it is there; false, with a message on stderr, if it does not get there.
bool window_move(Display *display, Window window, int x, int y);

// Asks for a new window size in pixels, and waits up to a second until the window has it; false,
// with a message on stderr, if it does not.
bool window_resize(Display *display, Window window, int width, int height);

// Waits up to timeout_ms until the window is width x height pixels; false, with a message on
// stderr, if it does not become so.
bool window_wait_size(Display *display, Window window, int width, int height, int timeout_ms);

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

// The title that the window manager shows for the window (its _NET_WM_VISIBLE_NAME), waiting up
// to timeout_ms for it to show one; empty if it shows none.
std::string window_manager_title(Display *display, Window window, int timeout_ms);

// Asks the window manager to minimise the window, as ICCCM's iconify request does.
void window_iconify(Display *display, Window window);

// Unmaps the window, as a window manager does when it minimises it.
void window_unmap(Display *display, Window window);

// Asks the window manager to show and raise the window, as a click on a task bar does.
void window_activate(Display *display, Window window);

// Asks the window manager to close the window, as a click on its close button does.
void window_close(Display *display, Window window);

// Asks the window manager to make the window width x height pixels, as a drag of its border does.
void window_manager_resize(Display *display, Window window, int width, int height);

// Waits up to timeout_ms until the window is viewable (mapped, with all its ancestors) or, with
// `viewable` false, until it is not; true if it became so.
bool window_wait_viewable(Display *display, Window window, bool viewable, int timeout_ms);

// Maps a window of the server's own, not managed, that covers `window` with `margin` pixels to
// spare on every side, above every other window.
Window cover_window(Display *display, Window window, int margin);

// Destroys a window made by this connection.
void window_destroy(Display *display, Window window);

// Writes the image as a binary PPM; false if the file cannot be written.
bool image_write_ppm(const Image &image, const char *path);

#endif
