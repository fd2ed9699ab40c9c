// Windows and their pictures: found by title, moved, resized, captured and waited on. Pixels are
// window-relative with the origin at the top-left corner; timeouts are milliseconds.
#ifndef ZELM3D_X_SESSION_WINDOWS_H
#define ZELM3D_X_SESSION_WINDOWS_H

#include "xlib_types.h"

#include <functional>
#include <string>
#include <vector>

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
    std::string missing;        // why there is no picture, when there is none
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

// Waits up to timeout_ms for a top-level window titled exactly `title`; 0 if none comes.
Window window_wait(Display *display, const char *title, int timeout_ms);

// Moves the window so that its top-left corner is at (x, y) of the screen, and waits up to a
// second until it is there; false, with a message on stderr, if it does not get there.
bool window_move(Display *display, Window window, int x, int y);

// Waits up to timeout_ms until the window is width x height pixels; false, with a message on
// stderr, if it does not become so.
bool window_wait_size(Display *display, Window window, int width, int height, int timeout_ms);

// Asks for a new window size in pixels, and waits up to a second until the window has it; false,
// with a message on stderr, if it does not.
bool window_resize(Display *display, Window window, int width, int height);

// The window's current size in pixels.
void window_size(Display *display, Window window, int *width, int *height);

// The window's contents; an empty image, which says why, if it is not viewable or not fully on
// screen.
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

// Waits up to timeout_ms until the window is viewable (mapped, with all its ancestors) or, with
// `viewable` false, until it is not; true if it became so.
bool window_wait_viewable(Display *display, Window window, bool viewable, int timeout_ms);

// Maps a window of the server's own, not managed, that covers `window` with `margin` pixels to
// spare on every side, above every other window.
Window cover_window(Display *display, Window window, int margin);

// Destroys a window made by this connection.
void window_destroy(Display *display, Window window);

// The window's WM_CLASS as "instance/class", such as "zelm3d/Zelm3D"; empty if it has none.
std::string window_class(Display *display, Window window);

// What the picture shows at pixel (x, y), or why there is no picture: for failure messages.
std::string picture_at(const Image &image, int x, int y);

// Writes the image as a binary PPM; false if the file cannot be written.
bool image_write_ppm(const Image &image, const char *path);

#endif
