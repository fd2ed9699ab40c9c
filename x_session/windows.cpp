/*
 * Finds windows on an X display, moves, resizes and covers them, and turns their contents into
 * Image values that can be compared, described or written to disk. A request may take effect late,
 * and a window manager or the program itself may alter the result, so the waits here ask the
 * server repeatedly until a time limit. Pixels come from window_capture, which the picture waits
 * call over and over; a capture that fails has no pixels and gives its reason in `missing`. A
 * typical order is window_wait for the id, window_wait_viewable, then a capture.
 */
#include "windows.h"

#include "timing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

// The 8-bit value of a channel held under `mask` in pixel p.
int channel(unsigned long p, unsigned long mask) {
    // Without this test the loop below would look for a set bit that does not exist and never end.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        shift++;
    }
    const unsigned long top = mask >> shift;
    // Scales any channel width to 0..255. With the 5-bit mask 0xF800, shift is 11 and top is 31,
    // so a stored 31 gives 255 and 16 gives 16 * 255 / 31 = 131. An 8-bit channel comes through
    // unchanged.
    return static_cast<int>(((p & mask) >> shift) * 255 / top);
}

// The window titled `title` among `parent`'s children and, under a window manager, inside the
// frames it puts around them; 0 if there is none.
Window find_titled(Display *display, Window parent, const char *title, int depth) {
    Window root, grandparent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) {
        return 0;
    }
    for (unsigned int i = 0; i < count && found == 0; i++) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, title) == 0) {
                found = children[i];
            }
            XFree(name);
        }
        // A window's own title is tested before its descendants are searched. The depth bounds the
        // walk: starting with 2 at the root, it covers children, grandchildren and
        // great-grandchildren, enough for a client nested two windows deep in a frame.
        if (found == 0 && depth > 0) {
            found = find_titled(display, children[i], title, depth - 1);
        }
    }
    XFree(children);
    return found;
}

} // namespace

// A window is returned as soon as it carries the title, mapped or not; window_wait_viewable tells
// when it can be captured. The tree is searched at least once, even with a timeout of 0.
Window window_wait(Display *display, const char *title, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        const Window found = find_titled(display, DefaultRootWindow(display), title, 2);
        if (found != 0) {
            return found;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return 0;
}

bool window_move(Display *display, Window window, int x, int y) {
    // 200 rounds of 5 ms make the one second, with the move requested in rounds 0, 20, 40 and so
    // on up to 180.
    for (int i = 0; i < 200; i++) {
        // Asked again every 100 ms: a program may place its window once more after mapping it,
        // as wine does for a Windows program's.
        if (i % 20 == 0) {
            XMoveWindow(display, window, x, y);
            XSync(display, False);
        }
        XWindowAttributes a;
        // These coordinates are relative to the window's parent, so they are screen positions when
        // that parent is the root window.
        if (XGetWindowAttributes(display, window, &a) && a.x == x && a.y == y) {
            return true;
        }
        pause_ms(5);
    }
    std::fprintf(stderr, "the window did not move to (%d, %d) within a second\n", x, y);
    return false;
}

bool window_wait_size(Display *display, Window window, int width, int height, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        int w, h;
        // A window that cannot be queried reads as 0 x 0, so waiting for a real size on it runs to
        // the deadline and reports failure.
        window_size(display, window, &w, &h);
        if (w == width && h == height) {
            return true;
        }
        pause_ms(5);
    } while (now_ms() < deadline);
    std::fprintf(stderr, "the window did not become %d x %d within %d ms\n", width, height,
                 timeout_ms);
    return false;
}

// The server or a manager may grant another size than the one asked for, so success means that the
// exact size was seen within a second.
bool window_resize(Display *display, Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned int>(width),
                  static_cast<unsigned int>(height));
    XSync(display, False);
    return window_wait_size(display, window, width, height, 1000);
}

void window_size(Display *display, Window window, int *width, int *height) {
    // Zeroed first, so that a failed query yields 0 x 0 and not leftover stack contents.
    XWindowAttributes a = {};
    XGetWindowAttributes(display, window, &a);
    *width = a.width;
    *height = a.height;
}

Image window_capture(Display *display, Window window) {
    Image image;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) {
        image.missing = "the window does not exist";
        return image;
    }
    if (a.map_state != IsViewable) {
        image.missing = "the window is not viewable";
        return image;
    }
    // XGetImage fails for a window that is not fully on screen.
    int left, top;
    Window child;
    // The attributes give a position relative to the parent, which under a manager may be a frame.
    // For a client at (4, 20) in a borderless frame at (100, 80), this gives (104, 100), the
    // position that the screen test needs.
    XTranslateCoordinates(display, window, a.root, 0, 0, &left, &top, &child);
    if (left < 0 || top < 0 || left + a.width > WidthOfScreen(a.screen) ||
        top + a.height > HeightOfScreen(a.screen)) {
        image.missing = "the window is not fully on screen: " + std::to_string(a.width) + " x " +
                        std::to_string(a.height) + " at (" + std::to_string(left) + ", " +
                        std::to_string(top) + ")";
        return image;
    }
    XImage *x = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    // The window can still move or vanish after the tests above, so the result is checked as well.
    if (x == nullptr) {
        image.missing = "the server gave no image of the window";
        return image;
    }
    image.width = a.width;
    image.height = a.height;
    image.pixels.reserve(static_cast<size_t>(a.width) * a.height);
    // Pixels are stored row by row from the top, left to right, the order in which image_write_ppm
    // writes them out.
    for (int row = 0; row < a.height; row++) {
        for (int column = 0; column < a.width; column++) {
            const unsigned long p = XGetPixel(x, column, row);
            image.pixels.push_back(
                {channel(p, x->red_mask), channel(p, x->green_mask), channel(p, x->blue_mask)});
        }
    }
    XDestroyImage(x);
    return image;
}

bool wait_for_picture(Display *display, Window window,
                      const std::function<bool(const Image &)> &wanted, int timeout_ms,
                      Image *last) {
    const long deadline = now_ms() + timeout_ms;
    do {
        *last = window_capture(display, window);
        // `wanted` sees real pictures only; a failed capture counts as not yet there. On a timeout
        // `last` keeps the final attempt, including its reason for failing.
        if (last->width > 0 && wanted(*last)) {
            return true;
        }
        pause_ms(2);
    } while (now_ms() < deadline);
    return false;
}

// A window that becomes impossible to capture is not taken for a change, since wait_for_picture
// skips captures without pixels.
bool wait_for_change(Display *display, Window window, const Image &before, int timeout_ms,
                     Image *after) {
    return wait_for_picture(
        display, window, [&](const Image &image) { return image != before; }, timeout_ms, after);
}

// Needs timeout_ms to be comfortably longer than still_ms, because each change starts the quiet
// period again: with still_ms 200 and a change seen at 150 ms, success comes at about 350 ms at
// the earliest. On a timeout `still` receives the latest picture.
bool wait_for_still(Display *display, Window window, int still_ms, int timeout_ms, Image *still) {
    const long deadline = now_ms() + timeout_ms;
    Image previous = window_capture(display, window);
    long since = now_ms();
    while (now_ms() < deadline) {
        pause_ms(10);
        Image current = window_capture(display, window);
        if (current != previous) {
            previous = current;
            since = now_ms();
        } else if (now_ms() - since >= still_ms) {
            *still = current;
            return true;
        }
    }
    *still = previous;
    return false;
}

bool window_wait_viewable(Display *display, Window window, bool viewable, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        XWindowAttributes a;
        // Viewable means that the window and all its ancestors are mapped, so unmapping a frame
        // hides the client too. A window that no longer exists satisfies a wait for `viewable`
        // false.
        if ((XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable) == viewable) {
            return true;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return false;
}

// The cover extends `margin` pixels past each edge: for an 800 x 600 window at (104, 100) and a
// margin of 10 it is 820 x 620 at (94, 90). The caller removes it with window_destroy.
Window cover_window(Display *display, Window window, int margin) {
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    int left, top;
    Window child;
    XTranslateCoordinates(display, window, a.root, 0, 0, &left, &top, &child);
    // Unmanaged, so that it lies above every managed window exactly where it is put.
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    // The server paints this background itself, so the cover needs no drawing or event handling.
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(
        display, a.root, left - margin, top - margin, static_cast<unsigned>(a.width + 2 * margin),
        static_cast<unsigned>(a.height + 2 * margin), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    return cover;
}

void window_destroy(Display *display, Window window) {
    XDestroyWindow(display, window);
    XSync(display, False);
}

// Reads what the program set on its window, whereas window_manager_class reads what the manager
// recorded. Empty if no class is set; otherwise the slash is there even when one part is missing.
std::string window_class(Display *display, Window window) {
    XClassHint hint = {};
    if (!XGetClassHint(display, window, &hint)) {
        return "";
    }
    const std::string both = std::string(hint.res_name ? hint.res_name : "") + "/" +
                             (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return both;
}

std::string picture_at(const Image &image, int x, int y) {
    if (image.width == 0) {
        return image.missing.empty() ? "no picture" : image.missing;
    }
    // Only the upper bounds are tested, so x and y must not be negative. In an 800 x 600 picture
    // the last valid pixel is (799, 599).
    if (x >= image.width || y >= image.height) {
        return "a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
               " picture, without the pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    const Colour c = image.at(x, y);
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of RGB (" +
           std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool image_write_ppm(const Image &image, const char *path) {
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr) {
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    for (const Colour &c : image.pixels) {
        // The header promises one byte per channel with a maximum of 255. The casts keep the low 8
        // bits, so values have to lie in 0..255, as those from channel() do.
        const unsigned char rgb[3] = {static_cast<unsigned char>(c.r),
                                      static_cast<unsigned char>(c.g),
                                      static_cast<unsigned char>(c.b)};
        std::fwrite(rgb, 1, 3, f);
    }
    // Closing flushes what is still buffered, so an error in that last write, such as a full disk,
    // also gives false.
    return std::fclose(f) == 0;
}
