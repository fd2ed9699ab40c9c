#include "servers.h"

#include "programs.h"
#include "timing.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Xlib's default handler ends the process on the first error; this one reports each error and
// goes on, so that the caller sees the failed request's result.
int report_x_error(Display *display, XErrorEvent *event) {
    char text[256];
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text, event->request_code,
                 event->minor_code, event->resourceid);
    return 0;
}

} // namespace

// namespace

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
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (pid < 0 || number.empty()) {
        *error = "Xvfb did not start; is it installed (package xvfb)?";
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
    XSetErrorHandler(report_x_error);
    return true;
}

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
            if (items == 1) {
                return true;
            }
        }
        if (!program_running(pid)) {
            break;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    *error = "openbox did not start; is it installed (package openbox)?";
    return false;
}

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
        kill(server->pid, SIGTERM);
        if (program_wait(server->pid, 5000) == -1) {
            program_kill(server->pid);
        }
        server->pid = 0;
    }
}

void display_close(Display *display) {
    XCloseDisplay(display);
}
