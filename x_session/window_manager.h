// Requests to the window manager, as pagers, task bars and title bars send them. Timeouts are
// milliseconds.
#ifndef ZELM3D_X_SESSION_WINDOW_MANAGER_H
#define ZELM3D_X_SESSION_WINDOW_MANAGER_H

#include "xlib_types.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A watch over the new top-level windows of a server, kept by a process of its own on a
// connection of its own, so that nothing it sees waits on the test.
struct WindowWatch {
    pid_t pid = 0;
    std::string log; // what it saw, one event a line
};

// What the watch saw happen to one window since its creation.
struct WindowHistory {
    int unmaps = 0;          // times it was unmapped, as a withdrawal does
    int framings = 0;        // times a window manager reparented it into a frame
    int returns_to_root = 0; // times it was reparented back to the root window
};

// Leaves on the root window what a window manager that was killed leaves: its
// _NET_SUPPORTING_WM_CHECK, naming a window of its own that no longer exists.
void window_manager_leave_stale_check(Display *display);

// Starts watching the server `display_name` for new top-level windows; false on failure.
bool window_watch_start(const std::string &display_name, WindowWatch *watch, std::string *error);

// What the watch has seen of `window` so far.
WindowHistory window_watch_history(const WindowWatch &watch, Window window);

// Ends the watch.
void window_watch_stop(WindowWatch *watch);

// The title that the window manager shows for the window (its _NET_WM_VISIBLE_NAME), waiting up
// to timeout_ms for it to show one; empty if it shows none.
std::string window_manager_title(Display *display, Window window, int timeout_ms);

// The class that openbox took the window on with, as "instance/class" (its _OB_APP_NAME and
// _OB_APP_CLASS), waiting up to timeout_ms for it to show one; empty if it shows none.
std::string window_manager_class(Display *display, Window window, int timeout_ms);

// The windows that the window manager manages (its _NET_CLIENT_LIST).
std::vector<Window> window_manager_clients(Display *display);

// Asks the window manager to minimise the window, as ICCCM's iconify request does.
void window_iconify(Display *display, Window window);

// Unmaps the window, as a window manager does when it minimises it.
void window_unmap(Display *display, Window window);

// Asks the window manager to show and raise the window, as a click on a task bar does.
void window_activate(Display *display, Window window);

// Asks the window manager to close the window, as a click on its close button does.
void window_close(Display *display, Window window);

// Asks the window itself to close, as a window manager does when its close button is clicked:
// ICCCM's WM_DELETE_WINDOW.
void window_delete(Display *display, Window window);

// Asks the window manager to make the window width x height pixels, as a drag of its border does.
void window_manager_resize(Display *display, Window window, int width, int height);

#endif
