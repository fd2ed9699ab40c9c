// Requests to the window manager, as pagers, task bars and title bars send them. Timeouts are
// milliseconds.
#ifndef ZELM3D_X_SESSION_WINDOW_MANAGER_H
#define ZELM3D_X_SESSION_WINDOW_MANAGER_H

#include "xlib_types.h"

#include <string>
#include <vector>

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
