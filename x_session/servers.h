// The X servers that the viewer runs on in tests, benchmarks and the demo: a private Xvfb, with
// or without a window manager managing it, or the Xwayland of a private headless weston; and a
// relay that can cut a program's connection. Timeouts are milliseconds.
#ifndef ZELM3D_X_SESSION_SERVERS_H
#define ZELM3D_X_SESSION_SERVERS_H

#include "xlib_types.h"

#include <string>
#include <sys/types.h>

// A server owns what it started: its destructor stops it, however the code that started it ends.
struct XServer {
    XServer() = default;
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer();

    pid_t pid = 0;
    std::string name; // ":N", as the server chose it
    Display *display = nullptr;
    pid_t window_manager_pid = 0; // 0 for a bare server
    pid_t compositor_pid = 0;     // weston, whose Xwayland this is; 0 for Xvfb
    std::string runtime_dir;      // weston's private XDG_RUNTIME_DIR, or the manager's settings
};

// The window managers that the viewer is tried under, stacking and tiling.
enum class Manager {
    openbox,      // stacking, EWMH; records the class it took a window on with
    twm,          // stacking, ICCCM only, places new windows itself
    icewm,        // stacking, EWMH; puts a window of class Zelm3D on its top layer, as told here
    fluxbox,      // stacking, EWMH
    xfwm4,        // stacking, EWMH
    jwm,          // stacking, EWMH
    i3,           // tiling, EWMH: gives the window the whole screen as it maps it
    matchbox,     // tiling, EWMH: likewise
    herbstluftwm, // tiling, EWMH: likewise
};

// The manager's program, as Debian names it, such as "openbox" or "i3".
const char *manager_program(Manager manager);

// Whether the manager takes requests from pagers and task bars (EWMH), such as a close.
bool manager_speaks_ewmh(Manager manager);

// A go-between for one program's connection to a server, on a display name of its own.
struct DisplayRelay {
    pid_t pid = 0;
    std::string name; // ":N", for the program's DISPLAY
};

// Starts a private 1024 x 768 x 24 Xvfb that picks a free display number itself; false on failure.
// Every X error on the connection is reported on stderr.
bool xvfb_start(XServer *server, std::string *error);

// Starts the manager on the server and waits up to 10 s until it manages the screen: it holds
// the root window's redirection, and an EWMH manager has announced itself. False on failure.
bool window_manager_start(XServer *server, Manager manager, std::string *error);

// Starts weston with its headless backend and Xwayland, on a private socket and runtime folder,
// and connects to the X display that weston reports, which starts Xwayland; waits up to 10 s.
// False on failure, with `*skip` set when weston or Xwayland is not installed.
bool weston_start(XServer *server, std::string *error, bool *skip);

// Closes the connection and ends the window manager or compositor, if one runs, and the server.
void server_stop(XServer *server);

// Starts a relay to the server for the next program that connects to relay->name; false on
// failure.
bool relay_start(const XServer &server, DisplayRelay *relay, std::string *error);

// Cuts the relayed connection so that the program learns of it only when it next writes: the
// relay reads nothing more from it, while what the server sent before still reaches it.
void relay_cut(const DisplayRelay &relay);

// Ends the relay.
void relay_stop(DisplayRelay *relay);

// Closes a connection to a server.
void display_close(Display *display);

#endif
