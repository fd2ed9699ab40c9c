/*
 * Plays the part of a pager, task bar or title bar towards a running window manager, and reads
 * back what that manager did. Requests go out without waiting for the manager to act on them; its
 * answers are read from window properties, by polling where it may need time. A separate process
 * watches new top-level windows: window_watch_start forks it, it writes a line per event to a
 * temporary log, window_watch_history counts those lines, and window_watch_stop kills it and
 * removes the log. The watch has to be running before the window of interest is created, since it
 * follows windows from their creation.
 */
#include "window_manager.h"

#include "timing.h"

#include "programs.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    // The event mask decides who receives the message: a window manager holds substructure
    // redirection on the root window, so the server delivers it there. With no manager running,
    // the request has no effect.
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
    // The length 1024 counts 32-bit units, so up to 4096 bytes of text are read and a longer value
    // is cut. A property of another type than UTF8_STRING comes back with no items, and so as
    // empty text.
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

// The property is read at least once, even with a timeout of 0, and then about every 10 ms.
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
        // Either property is enough to end the wait, so one side of the slash may be empty: a
        // class "Viewer" without a name gives "/Viewer".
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

// Goes by ICCCM's own message, not an EWMH one, so it also suits a manager such as twm.
void window_iconify(Display *display, Window window) {
    XIconifyWindow(display, window, DefaultScreen(display));
    XFlush(display);
}

// Acts on the window directly, without asking the manager. The XSync returns once the server has
// carried out the unmap.
void window_unmap(Display *display, Window window) {
    XUnmapWindow(display, window);
    XSync(display, False);
}

void window_activate(Display *display, Window window) {
    window_manager_request(display, window, "_NET_ACTIVE_WINDOW", from_user, CurrentTime);
}

void window_close(Display *display, Window window) {
    // The fields are in the opposite order to _NET_ACTIVE_WINDOW: here the time comes first and
    // the source second. Swapping them would pass 2 as a timestamp.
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
    // With an empty event mask the server sends the event to the client that created the window,
    // so this reaches the program even where no window manager runs.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void window_manager_resize(Display *display, Window window, int width, int height) {
    // Width and height given (bits 10 and 11), the window's own gravity kept.
    const long flags = 1L << 10 | 1L << 11 | from_user << 12;
    // The flags come to 1024 + 2048 + 8192 = 11264. Bits 8 and 9 are clear, so the two zeros for x
    // and y are ignored and the window is not asked to move to the corner.
    window_manager_request(display, window, "_NET_MOVERESIZE_WINDOW", flags, 0, 0, width, height);
}

void window_manager_leave_stale_check(Display *display) {
    const Window root = DefaultRootWindow(display);
    // The window exists just long enough to obtain an id from the server. Once it is destroyed the
    // id is a plain number that names nothing, which is what the property must hold.
    Window gone = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&gone), 1);
    XSync(display, False);
}

namespace {

// The watch's process: on each new top-level window it asks for that window's own structure
// events, and writes down each unmap and reparent.
[[noreturn]] void watch_run(const std::string &display_name, const std::string &log, int ready) {
    Display *display = XOpenDisplay(display_name.c_str());
    FILE *out = std::fopen(log.c_str(), "w");
    if (display == nullptr || out == nullptr) {
        _exit(1);
    }
    const Window root = DefaultRootWindow(display);
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; }); // windows may go at any time
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    // The byte goes out after XSync, when the server has already accepted the event selection. A
    // window created after window_watch_start returns is therefore not missed.
    if (write(ready, "r", 1) != 1) {
        _exit(1);
    }
    close(ready);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case CreateNotify:
            // Override-redirect windows, such as menus and many managers' frames, are passed over,
            // because a manager does not manage them.
            if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
                XFlush(display);
            }
            break;
        case UnmapNotify:
            // While the window is a child of the root, its unmap arrives twice: through the root's
            // selection and through the window's own. Taking the second alone gives one line per
            // unmap, and still works after the window has moved into a frame.
            if (event.xunmap.event == event.xunmap.window) {
                std::fprintf(out, "unmap %lu\n", event.xunmap.window);
            }
            break;
        case ReparentNotify:
            if (event.xreparent.event == event.xreparent.window) {
                std::fprintf(out, "%s %lu\n", event.xreparent.parent == root ? "root" : "frame",
                             event.xreparent.window);
            }
            break;
        }
        // Flushed after each event, because another process reads the log while this one runs and
        // would not see buffered lines.
        std::fflush(out);
    }
}

} // namespace

bool window_watch_start(const std::string &display_name, WindowWatch *watch, std::string *error) {
    char path[] = "/tmp/zelm3d-watch-XXXXXX";
    const int fd = mkstemp(path);
    int ready[2];
    if (fd < 0 || pipe(ready) != 0) {
        *error = "cannot make the watch's log";
        return false;
    }
    close(fd);
    watch->log = path;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        watch_run(display_name, watch->log, ready[1]);
    }
    // The parent must give up its write end before reading: if the child exits early, the pipe
    // then has no writer and read returns 0 instead of blocking for ever.
    close(ready[1]);
    char c = 0;
    const bool started = pid > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    watch->pid = pid;
    if (!started) {
        *error = "the window watch did not start";
    }
    return started;
}

WindowHistory window_watch_history(const WindowWatch &watch, Window window) {
    WindowHistory history;
    FILE *in = std::fopen(watch.log.c_str(), "r");
    char what[16];
    unsigned long id;
    // The width 15 leaves room for the terminating zero in `what`. A log that cannot be opened
    // gives a history of zeros.
    while (in != nullptr && std::fscanf(in, "%15s %lu", what, &id) == 2) {
        if (id != window) {
            continue;
        }
        history.unmaps += std::strcmp(what, "unmap") == 0;
        history.framings += std::strcmp(what, "frame") == 0;
        history.returns_to_root += std::strcmp(what, "root") == 0;
    }
    if (in != nullptr) {
        std::fclose(in);
    }
    return history;
}

void window_watch_stop(WindowWatch *watch) {
    // The process ends before its log is removed. Clearing both fields makes a second call do
    // nothing, and a failed fork's pid of -1 is not passed on as a process to kill.
    if (watch->pid > 0) {
        program_kill(watch->pid);
        watch->pid = 0;
    }
    if (!watch->log.empty()) {
        std::remove(watch->log.c_str());
        watch->log.clear();
    }
}
