// The X servers that the viewer runs on in tests, benchmarks and the demo: a private Xvfb, with
// or without openbox managing it. Timeouts are milliseconds.
#ifndef ZELM3D_X_SESSION_SERVERS_H
#define ZELM3D_X_SESSION_SERVERS_H

#include "xlib_types.h"

#include <string>
#include <sys/types.h>

struct XServer {
    pid_t pid = 0;
    std::string name; // ":N", as the server chose it
    Display *display = nullptr;
    pid_t window_manager_pid = 0; // 0 for a bare server
};

// Starts a private 1024 x 768 x 24 Xvfb that picks a free display number itself; false on failure.
// Every X error on the connection is reported on stderr.
bool xvfb_start(XServer *server, std::string *error);

// Starts openbox on the server and waits up to 10 s until it manages the screen; false on failure.
bool window_manager_start(XServer *server, std::string *error);

// Closes the connection and ends the window manager, if one runs, and the server.
void xvfb_stop(XServer *server);

// Closes a connection to a server.
void display_close(Display *display);

#endif
