/*
 * Runs a private Xvfb server, starts programs on it and plays their user: input goes in through
 * XTest and results come back as captured pixels, window attributes and properties. xvfb_start
 * comes first, because it fills the XServer whose name and display the other calls need, and
 * xvfb_stop ends whatever that struct still holds. X events are not read here; each wait repeats a
 * check with a short sleep until a deadline from now_ms. Requests are flushed or synced before
 * returning, so a following wait observes their effect.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "x_session.h"

namespace {

// The monotonic clock keeps deadlines right when the wall clock is set. 2 s and 500000000 ns give
// 2500.
long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// nanosleep rejects a nanosecond part of a full second or more, hence the split: 1500 ms becomes 1
// s and 500000000 ns.
void pause_ms(int ms) {
    timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// Xlib's default handler ends the process on the first error; this one reports each error and
// goes on, so that the caller sees the failed request's result.
int report_x_error(Display *display, XErrorEvent *event) {
    char text[256];
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
                 event->minor_code, event->resourceid);
    // Xlib ignores this value; returning at all is what lets the program continue.
    return 0;
}

// The 8-bit value of a channel held under `mask` in pixel p.
int channel(unsigned long p, unsigned long mask) {
    // Without this the loop below would find no set bit to stop at.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        shift++;
    }
    // The largest value the channel can hold. Mask 0xf800 gives shift 11 and top 31, so a stored
    // 16 becomes 16 * 255 / 31 = 131. Multiplying first keeps the precision that integer division
    // would lose.
    const unsigned long top = mask >> shift;
    return static_cast<int>(((p & mask) >> shift) * 255 / top);
}

// The window titled `title` among `parent`'s children and, under a window manager, inside the
// frames it puts around them; 0 if there is none.
Window find_titled(Display *display, Window parent, const char *title, int depth) {
    // `depth` is the number of levels searched below the direct children, so 0 looks at those
    // children only.
    Window root, grandparent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) {
        return 0;
    }
    // A child's own title is compared before its descendants are searched, and the first match
    // ends the loop at every level of the recursion.
    for (unsigned int i = 0; i < count && found == 0; i++) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, title) == 0) {
                found = children[i];
            }
            XFree(name);
        }
        if (found == 0 && depth > 0) {
            found = find_titled(display, children[i], title, depth - 1);
        }
    }
    XFree(children);
    return found;
}

} // namespace

// Xvfb picks a free display number itself and writes it to the pipe once it is up, so reading the
// number also waits for startup. On success the process and the connection belong to `server`
// until xvfb_stop; on failure `error` holds the reason.
bool xvfb_start(XServer *server, std::string *error) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        dup2(null, STDOUT_FILENO);
        // The pipe is created without close-on-exec, so this descriptor number stays valid inside
        // Xvfb.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        // Reached only if exec failed. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // While the parent held the writing end, a dead Xvfb would never produce end of file and the
    // loop below would block forever. Normally it reads "99\n" and the name becomes ":99".
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    // A failed fork also ends up here: with no writer left, the read sees end of file at once.
    if (pid < 0 || number.empty()) {
        *error = "Xvfb did not start; is it installed (package xvfb)?";
        // Also collects a child that has already exited because exec failed.
        if (pid > 0) {
            program_kill(pid);
        }
        return false;
    }
    server->pid = pid;
    server->name = ":" + number;
    server->display = XOpenDisplay(server->name.c_str());
    if (server->display == nullptr) {
        *error = "cannot connect to Xvfb at " + server->name;
        program_kill(pid);
        return false;
    }
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(report_x_error);
    return true;
}

// Needs the name and display set by xvfb_start. Returns true only once the window manager has
// announced itself, so requests sent afterwards have a receiver.
bool window_manager_start(XServer *server, std::string *error) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        dup2(null, STDOUT_FILENO);
        setenv("DISPLAY", server->name.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    // Stored before the wait, so that xvfb_stop can end a window manager still running when the
    // wait times out.
    server->window_manager_pid = pid;
    // A window manager announces itself through a property on the root window.
    const Atom check = XInternAtom(server->display, "_NET_SUPPORTING_WM_CHECK", False);
    const long deadline = now_ms() + 10000;
    do {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(server->display, DefaultRootWindow(server->display), check, 0, 1,
                               False, AnyPropertyType, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
            XFree(data);
            // The call also succeeds for a property that does not exist, so the item count
            // decides.
            if (items == 1) {
                return true;
            }
        }
        // A failed exec shows up here as an exited child, which saves waiting out the ten seconds.
        if (!program_running(pid)) {
            break;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    *error = "openbox did not start; is it installed (package openbox)?";
    return false;
}

// The order matters: Xlib ends the process when it loses its server, so the connection is closed
// before Xvfb is stopped. Each field is cleared after use, so a second call does nothing.
void xvfb_stop(XServer *server) {
    if (server->window_manager_pid > 0) {
        program_kill(server->window_manager_pid);
        server->window_manager_pid = 0;
    }
    if (server->display != nullptr) {
        display_close(server->display);
        server->display = nullptr;
    }
    if (server->pid > 0) {
        // SIGTERM gives Xvfb the chance to remove its lock file and socket, which SIGKILL would
        // leave behind. The kill follows only if five seconds were not enough.
        kill(server->pid, SIGTERM);
        if (program_wait(server->pid, 5000) == -1) {
            program_kill(server->pid);
        }
        server->pid = 0;
    }
}

// Returns without waiting for exec, so a program that cannot be run shows up later as exit status
// 127 from program_wait; -1 means that fork failed. `program` is a path, as execv does not search
// PATH.
pid_t program_start(const std::string &display_name, const std::string &program,
                    const std::vector<std::string> &args, const char *stderr_path) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (display_name.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", display_name.c_str(), 1);
        }
        if (stderr_path != nullptr) {
            const int fd = open(stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) {
                std::perror(stderr_path);
                _exit(127);
            }
        }
        // The pointers borrow from `program` and `args`, which outlive the exec. execv needs the
        // program's name first and a null pointer last.
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args) {
            argv.push_back(const_cast<char *>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::perror(program.c_str());
        _exit(127);
    }
    return pid;
}

// Returns the exit status, or 128 plus the signal number, so a program ended by SIGKILL (9) gives
// 137. -1 means a timeout, after which the child can still be waited for, or a pid that is not a
// waitable child. The check runs at least once, even with a timeout of 0.
int program_wait(pid_t pid, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        int status;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0) {
            return -1;
        }
        pause_ms(5);
    } while (now_ms() < deadline);
    return -1;
}

// waitpid gives 0 only while the child runs. If it has exited, this call collects its status, and
// a later program_wait for the same pid returns -1.
bool program_running(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void display_close(Display *display) {
    XCloseDisplay(display);
}

// The test for a positive pid matters: kill treats 0 as the caller's process group and -1 as every
// process it may signal. The blocking waitpid leaves no zombie.
void program_kill(pid_t pid) {
    if (pid > 0 && kill(pid, SIGKILL) == 0) {
        waitpid(pid, nullptr, 0);
    }
}

// User plus system time used so far, or -1 if it cannot be read. At 100 ticks a second, 150 ticks
// give 1.5.
double program_cpu_seconds(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        return -1;
    }
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // Fields 14 and 15, user and system time in clock ticks, follow the command's closing ')'.
    const char *p = std::strrchr(line, ')');
    if (p == nullptr) {
        return -1;
    }
    unsigned long user = 0, system = 0;
    // p + 2 skips ") " and lands on field 3, the state letter; the ten skipped numbers are fields
    // 4 to 13. Searching for the last ')' copes with command names that contain brackets or
    // spaces.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) !=
        2) {
        return -1;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Depth 2 reaches three levels below the root, enough for a client nested in a window manager's
// frame. Returns 0 on timeout.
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

// The position compared is relative to the window's parent. A window manager may carry out the
// move later than XSync returns, hence up to 200 checks 5 ms apart.
bool window_move(Display *display, Window window, int x, int y) {
    XMoveWindow(display, window, x, y);
    XSync(display, False);
    for (int i = 0; i < 200; i++) {
        XWindowAttributes a;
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

bool window_resize(Display *display, Window window, int width, int height) {
    XResizeWindow(display, window, static_cast<unsigned int>(width),
                  static_cast<unsigned int>(height));
    XSync(display, False);
    return window_wait_size(display, window, width, height, 1000);
}

void window_size(Display *display, Window window, int *width, int *height) {
    // Zeroed so that a failed query reports 0 x 0 instead of stray values.
    XWindowAttributes a = {};
    XGetWindowAttributes(display, window, &a);
    *width = a.width;
    *height = a.height;
}

// Returns an unfilled Image when the window is not viewable, not fully on screen or cannot be
// read; wait_for_picture recognises this by its width.
Image window_capture(Display *display, Window window) {
    Image image;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a) || a.map_state != IsViewable) {
        return image;
    }
    // XGetImage fails for a window that is not fully on screen.
    int left, top;
    Window child;
    // a.x and a.y are relative to the parent, which may be a frame, so the corner is translated to
    // root coordinates.
    XTranslateCoordinates(display, window, a.root, 0, 0, &left, &top, &child);
    if (left < 0 || top < 0 || left + a.width > WidthOfScreen(a.screen) ||
        top + a.height > HeightOfScreen(a.screen)) {
        return image;
    }
    XImage *x = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (x == nullptr) {
        return image;
    }
    image.width = a.width;
    image.height = a.height;
    image.pixels.reserve(static_cast<size_t>(a.width) * a.height);
    // Pixels are stored row by row from the top, the order image_write_ppm writes them in.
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

// `last` receives every capture, so after a timeout it holds the latest one, which may be
// unfilled. `wanted` is called only with a real picture.
bool wait_for_picture(Display *display, Window window,
                      const std::function<bool(const Image &)> &wanted, int timeout_ms,
                      Image *last) {
    const long deadline = now_ms() + timeout_ms;
    do {
        *last = window_capture(display, window);
        if (last->width > 0 && wanted(*last)) {
            return true;
        }
        pause_ms(2);
    } while (now_ms() < deadline);
    return false;
}

// `after` must not point to `before`: each capture is written there first, and the picture would
// then be compared with itself.
bool wait_for_change(Display *display, Window window, const Image &before, int timeout_ms,
                     Image *after) {
    return wait_for_picture(
        display, window, [&](const Image &image) { return image != before; }, timeout_ms, after);
}

// Any difference restarts the quiet period: with still_ms 100 and a last change seen at 40 ms,
// success comes at 140 ms at the earliest. On timeout `still` gets the latest capture kept.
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

void hold_for(int ms) {
    pause_ms(ms);
}

// x and y are relative to the window, but XTest places the pointer on the screen, hence the
// translation. CurrentTime is 0, which XTest takes as no delay.
void pointer_move(Display *display, Window window, int x, int y) {
    int root_x, root_y;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
    XFlush(display);
}

// The event happens wherever the pointer is, so pointer_move comes first.
void pointer_button(Display *display, int button, bool down) {
    XTestFakeButtonEvent(display, static_cast<unsigned int>(button), down, CurrentTime);
    XFlush(display);
}

// A keysym is reduced to its physical key and no modifier is added, so a shifted character needs
// Shift held through a separate call.
void key_event(Display *display, unsigned long keysym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, CurrentTime);
    XFlush(display);
}

void key_tap(Display *display, unsigned long keysym) {
    key_event(display, keysym, true);
    key_event(display, keysym, false);
}

bool image_write_ppm(const Image &image, const char *path) {
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr) {
        return false;
    }
    // A binary PPM has a text header, then three bytes per pixel: a 2 x 1 picture has 6 bytes of
    // data. channel() yields 0 to 255, so the casts below lose nothing.
    std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    for (const Colour &c : image.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(c.r),
                                      static_cast<unsigned char>(c.g),
                                      static_cast<unsigned char>(c.b)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

namespace {

// Sends a request to the window manager, as pagers and title bars do: a client message about
// `window` to the root window.
void window_manager_request(Display *display, Window window, const char *request, long l0,
                            long l1 = 0, long l2 = 0, long l3 = 0, long l4 = 0) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, request, False);
    // Format 32 means five longs in Xlib, even where a long has 64 bits.
    event.xclient.format = 32;
    const long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; i++) {
        event.xclient.data.l[i] = data[i];
    }
    // The window manager selects these events on the root window, so the masks direct the message
    // to it.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// The source indication of a request that a user's action sent, such as a click.
constexpr long from_user = 2;

} // namespace

// Reads the title that the window manager says it displays, which can differ from the one the
// program set. Returns an empty string on timeout.
std::string window_manager_title(Display *display, Window window, int timeout_ms) {
    const Atom visible_name = XInternAtom(display, "_NET_WM_VISIBLE_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const long deadline = now_ms() + timeout_ms;
    do {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char *data = nullptr;
        // The length is counted in 32-bit units, so 1024 allows 4096 bytes of title.
        if (XGetWindowProperty(display, window, visible_name, 0, 1024, False, utf8, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            const std::string title(reinterpret_cast<const char *>(data), items);
            XFree(data);
            if (!title.empty()) {
                return title;
            }
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return "";
}

// Xlib sends this as a message to the window manager, so it has no effect without one.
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
    // This message takes the time first and the source second, the reverse of _NET_ACTIVE_WINDOW.
    window_manager_request(display, window, "_NET_CLOSE_WINDOW", CurrentTime, from_user);
}

// Only sends the request; window_wait_size can tell when it has been carried out.
void window_manager_resize(Display *display, Window window, int width, int height) {
    // Width and height given (bits 10 and 11), the window's own gravity kept.
    const long flags = 1L << 10 | 1L << 11 | from_user << 12;
    // The flags add up to 1024 + 2048 + 8192 = 11264. The zeros are x and y, ignored because their
    // bits 8 and 9 are unset.
    window_manager_request(display, window, "_NET_MOVERESIZE_WINDOW", flags, 0, 0, width, height);
}

bool window_wait_viewable(Display *display, Window window, bool viewable, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    do {
        XWindowAttributes a;
        // A failed query counts as not viewable, so waiting for false also succeeds once the
        // window is gone.
        if ((XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable) == viewable) {
            return true;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return false;
}

// The cover extends `margin` pixels past each side: a 300 x 200 window at (100, 50) with margin 10
// gets a 320 x 220 cover at (90, 40). The caller removes it with window_destroy.
Window cover_window(Display *display, Window window, int margin) {
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    int left, top;
    Window child;
    XTranslateCoordinates(display, window, a.root, 0, 0, &left, &top, &child);
    // Unmanaged, so that it lies above every managed window exactly where it is put.
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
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
