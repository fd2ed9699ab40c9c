#include "window_manager.h"

#include "timing.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace {

// Sends a request to the window manager, as pagers and title bars do: a client message about
// `window` to the root window.
void window_manager_request(Display *display, Window window, const char *request, long l0,
                            long l1 = 0, long l2 = 0, long l3 = 0, long l4 = 0) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, request, False);
    event.xclient.format = 32;
    const long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; i++) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// The source indication of a request that a user's action sent, such as a click.
constexpr long from_user = 2;

// The UTF-8 text of the window's property `name`; empty if it has none.
std::string utf8_property(Display *display, Window window, const char *name) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        text.assign(reinterpret_cast<const char *>(data), items);
        XFree(data);
    }
    return text;
}

} // namespace

std::string window_manager_title(Display *display, Window window, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        const std::string title = utf8_property(display, window, "_NET_WM_VISIBLE_NAME");
        if (!title.empty()) {
            return title;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return "";
}

std::string window_manager_class(Display *display, Window window, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        const std::string name = utf8_property(display, window, "_OB_APP_NAME");
        const std::string window_class = utf8_property(display, window, "_OB_APP_CLASS");
        if (!name.empty() || !window_class.empty()) {
            return name + "/" + window_class;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return "";
}

std::vector<Window> window_manager_clients(Display *display) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = nullptr;
    std::vector<Window> clients;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit properties over as longs.
        const unsigned long *windows = reinterpret_cast<const unsigned long *>(data);
        clients.assign(windows, windows + items);
        XFree(data);
    }
    return clients;
}

void window_iconify(Display *display, Window window) {
    XIconifyWindow(display, window, DefaultScreen(display));
    XFlush(display);
}

void window_unmap(Display *display, Window window) {
    XUnmapWindow(display, window);
    XSync(display, False);
}

void window_activate(Display *display, Window window) {
    window_manager_request(display, window, "_NET_ACTIVE_WINDOW", from_user, CurrentTime);
}

void window_close(Display *display, Window window) {
    window_manager_request(display, window, "_NET_CLOSE_WINDOW", CurrentTime, from_user);
}

void window_delete(Display *display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void window_manager_resize(Display *display, Window window, int width, int height) {
    // Width and height given (bits 10 and 11), the window's own gravity kept.
    const long flags = 1L << 10 | 1L << 11 | from_user << 12;
    window_manager_request(display, window, "_NET_MOVERESIZE_WINDOW", flags, 0, 0, width, height);
}
