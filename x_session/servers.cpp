#include "servers.h"

#include "programs.h"
#include "timing.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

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

// Waits up to 10 s until `ready` holds, polling every 10 ms; false as soon as the process `pid`
// has ended, or at the deadline.
bool wait_while_running(pid_t pid, const std::function<bool()> &ready) {
    const long deadline = now_ms() + 10000;
    do {
        if (ready()) {
            return true;
        }
        if (!program_running(pid)) {
            return false;
        }
        pause_ms(10);
    } while (now_ms() < deadline);
    return false;
}

} // namespace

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

const char *manager_program(Manager manager) {
    switch (manager) {
    case Manager::openbox:
        return "openbox";
    case Manager::twm:
        return "twm";
    case Manager::icewm:
        return "icewm";
    case Manager::i3:
        return "i3";
    case Manager::fluxbox:
        return "fluxbox";
    case Manager::xfwm4:
        return "xfwm4";
    case Manager::jwm:
        return "jwm";
    case Manager::matchbox:
        return "matchbox-window-manager";
    case Manager::herbstluftwm:
        return "herbstluftwm";
    }
    return "";
}

bool manager_speaks_ewmh(Manager manager) {
    return manager != Manager::twm;
}

namespace {

// Whether some client holds the root window's substructure redirection, which is what makes it
// the window manager; asked without taking it, so that a manager that is starting gets it.
bool root_redirected(Display *display) {
    XWindowAttributes root;
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

// Whether an EWMH manager has announced itself through a property on the root window.
bool ewmh_announced(Display *display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                           &type, &format, &items, &after, &data) != Success ||
        data == nullptr) {
        return false;
    }
    XFree(data);
    return items == 1;
}

// Writes `text` into the file `name` of `folder`; false if it cannot.
bool write_settings(const std::string &folder, const char *name, const char *text) {
    FILE *f = std::fopen((folder + "/" + name).c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    const bool written = std::fputs(text, f) >= 0;
    return std::fclose(f) == 0 && written;
}

} // namespace

bool window_manager_start(XServer *server, Manager manager, std::string *error) {
    // Each manager's settings, in a folder of the run's own, so that none of the user's apply.
    char folder[] = "/tmp/zelm3d-manager-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *error = "cannot make a settings folder for the window manager";
        return false;
    }
    server->runtime_dir = folder;
    // twm asks the user where to put each new window unless told to place it itself; icewm
    // finds the class in its window options when it takes the window on, and puts it on top.
    if (!write_settings(folder, "twmrc", "RandomPlacement\nNoGrabServer\n") ||
        !write_settings(folder, "winoptions", "zelm3d.Zelm3D.layer: OnTop\n") ||
        !write_settings(folder, "i3config", "# no bar, no keys: the tiling alone\n")) {
        *error = "cannot write the window manager's settings";
        return false;
    }
    const std::string twmrc = server->runtime_dir + "/twmrc";
    const std::string i3config = server->runtime_dir + "/i3config";
    const char *program = manager_program(manager);
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, which ends with it: some managers start helpers of their own.
        setpgid(0, 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        dup2(null, STDOUT_FILENO);
        setenv("DISPLAY", server->name.c_str(), 1);
        setenv("HOME", folder, 1);
        setenv("XDG_CONFIG_HOME", folder, 1);
        setenv("ICEWM_PRIVCFG", folder, 1);
        switch (manager) {
        case Manager::openbox:
            execlp(program, program, "--sm-disable", static_cast<char *>(nullptr));
            break;
        case Manager::twm:
            execlp(program, program, "-f", twmrc.c_str(), static_cast<char *>(nullptr));
            break;
        case Manager::i3:
            execlp(program, program, "-c", i3config.c_str(), static_cast<char *>(nullptr));
            break;
        case Manager::xfwm4:
            // It keeps its settings in Xfconf, which it reaches on a session bus of its own;
            // without compositing, which Xvfb cannot show.
            execlp("dbus-run-session", "dbus-run-session", program, "--compositor=off",
                   static_cast<char *>(nullptr));
            break;
        case Manager::icewm:
        case Manager::fluxbox:
        case Manager::jwm:
        case Manager::matchbox:
        case Manager::herbstluftwm:
            execlp(program, program, static_cast<char *>(nullptr));
            break;
        }
        _exit(127);
    }
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    server->window_manager_pid = pid;
    const bool ewmh = manager_speaks_ewmh(manager);
    const bool managing = wait_while_running(pid, [&] {
        return root_redirected(server->display) && (!ewmh || ewmh_announced(server->display));
    });
    if (!managing) {
        *error = std::string(program) + " did not start; is it installed?";
    }
    return managing;
}

bool weston_start(XServer *server, std::string *error, bool *skip) {
    *skip = false;
    if (system("command -v weston >/dev/null 2>&1 && command -v Xwayland >/dev/null 2>&1") != 0) {
        *skip = true;
        *error = "weston or Xwayland is not installed (packages weston, xwayland)";
        return false;
    }
    char folder[] = "/tmp/zelm3d-weston-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *error = "cannot make a runtime folder for weston";
        return false;
    }
    server->runtime_dir = folder;
    const std::string log = server->runtime_dir + "/weston.log";
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        dup2(null, STDOUT_FILENO);
        setenv("XDG_RUNTIME_DIR", folder, 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const std::string log_option = "--log=" + log;
        execlp("weston", "weston", "--backend=headless-backend.so", "--xwayland",
               "--socket=zelm3d-wayland", "--width=1024", "--height=768", "--idle-time=0",
               log_option.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        *error = "fork failed";
        return false;
    }
    server->compositor_pid = pid;
    // weston opens the X display itself and starts Xwayland when the first client connects.
    const char *announcement = "xserver listening on display ";
    const bool announced = wait_while_running(pid, [&] {
        FILE *f = std::fopen(log.c_str(), "r");
        char line[512];
        while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
            const char *at = std::strstr(line, announcement);
            if (at != nullptr) {
                server->name = std::string(at + std::strlen(announcement));
                server->name.erase(server->name.find_last_not_of(" \n") + 1);
            }
        }
        if (f != nullptr) {
            std::fclose(f);
        }
        return !server->name.empty();
    });
    if (!announced) {
        *error = "weston reported no X display within 10 s (its log: " + log + ")";
        return false;
    }
    server->display = XOpenDisplay(server->name.c_str());
    if (server->display == nullptr) {
        *error = "cannot connect to weston's Xwayland at " + server->name;
        return false;
    }
    XSetErrorHandler(report_x_error);
    return true;
}

XServer::~XServer() {
    server_stop(this);
}

void server_stop(XServer *server) {
    if (server->window_manager_pid > 0) {
        kill(-server->window_manager_pid, SIGKILL);
        program_kill(server->window_manager_pid);
        server->window_manager_pid = 0;
    }
    if (server->display != nullptr) {
        display_close(server->display);
        server->display = nullptr;
    }
    for (pid_t *pid : {&server->pid, &server->compositor_pid}) {
        if (*pid > 0) {
            kill(*pid, SIGTERM);
            if (program_wait(*pid, 5000) == -1) {
                program_kill(*pid);
            }
            *pid = 0;
        }
    }
    if (!server->runtime_dir.empty()) {
        const std::string remove = "rm -rf '" + server->runtime_dir + "'";
        if (system(remove.c_str()) != 0) {
            std::fprintf(stderr, "could not remove %s\n", server->runtime_dir.c_str());
        }
        server->runtime_dir.clear();
    }
}

namespace {

// The path of the socket that local clients of display ":N" connect to.
std::string display_socket(int number) {
    return "/tmp/.X11-unix/X" + std::to_string(number);
}

volatile sig_atomic_t relay_cut_asked = 0;

void ask_relay_cut(int) {
    relay_cut_asked = 1;
}

// Writes all of `size` bytes; false if the peer has gone.
bool write_all(int fd, const char *data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, static_cast<size_t>(size));
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The relay's process: takes one client on `listener`, connects it to `server_path`, and copies
// bytes both ways until either side ends. Once cut, it reads nothing more from the client.
[[noreturn]] void relay_run(int listener, const std::string &server_path) {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGUSR1, ask_relay_cut);
    const int client = accept(listener, nullptr, nullptr);
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, server_path.c_str(), sizeof address.sun_path - 1);
    if (client < 0 || server < 0 ||
        connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        _exit(1);
    }
    bool cut = false;
    char buffer[65536];
    for (;;) {
        if (relay_cut_asked && !cut) {
            // The client's next write fails with EPIPE, while a read of it waits as before. What
            // it wrote before still goes to the server, so that no reply it waits for is lost.
            shutdown(client, SHUT_RD);
            cut = true;
            ssize_t n;
            while ((n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
                if (!write_all(server, buffer, n)) {
                    _exit(0);
                }
            }
        }
        pollfd fds[2] = {{server, POLLIN, 0}, {client, static_cast<short>(cut ? 0 : POLLIN), 0}};
        if (poll(fds, 2, 50) < 0) {
            continue; // interrupted by the cut
        }
        if (fds[0].revents != 0) {
            const ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0 || !write_all(client, buffer, n)) {
                _exit(0);
            }
        }
        if (!cut && fds[1].revents != 0) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0 || !write_all(server, buffer, n)) {
                _exit(0);
            }
        }
    }
}

} // namespace

bool relay_start(const XServer &server, DisplayRelay *relay, std::string *error) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    int number = 0;
    // A display number that no server has: no socket file, and none in the abstract namespace
    // that Xlib tries first.
    for (int n = 500; n < 1000 && number == 0; n++) {
        const std::string path = display_socket(n);
        sockaddr_un abstract = {};
        abstract.sun_family = AF_UNIX;
        std::strncpy(abstract.sun_path + 1, path.c_str(), sizeof abstract.sun_path - 2);
        const int probe = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool taken =
            connect(probe, reinterpret_cast<sockaddr *>(&abstract),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size())) == 0;
        close(probe);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (!taken && access(path.c_str(), F_OK) != 0 &&
            bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            number = n;
        }
    }
    if (number == 0 || listen(listener, 1) != 0) {
        close(listener);
        *error = "no free display number for a relay";
        return false;
    }
    const std::string server_path = display_socket(std::atoi(server.name.c_str() + 1));
    const pid_t pid = fork();
    if (pid == 0) {
        relay_run(listener, server_path);
    }
    close(listener);
    if (pid < 0) {
        unlink(display_socket(number).c_str());
        *error = "fork failed";
        return false;
    }
    relay->pid = pid;
    relay->name = ":" + std::to_string(number);
    return true;
}

void relay_cut(const DisplayRelay &relay) {
    kill(relay.pid, SIGUSR1);
}

void relay_stop(DisplayRelay *relay) {
    if (relay->pid > 0) {
        program_kill(relay->pid);
        relay->pid = 0;
        unlink(display_socket(std::atoi(relay->name.c_str() + 1)).c_str());
    }
}

void display_close(Display *display) {
    XCloseDisplay(display);
}
