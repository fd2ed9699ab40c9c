#include "desktop.h"

#ifdef ZELM3D_DESKTOP_X11

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>

void desktop_adopt_window(void) {
    // A write to a server that has gone would otherwise end the program by SIGPIPE, with no
    // word; ignored, the write fails and Xlib reports the lost display and exits.
    std::signal(SIGPIPE, SIG_IGN);

    Display *display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    // GLUT has already asked for the window to be mapped, and a window manager reads the class
    // once, when it takes the window on. So the window is withdrawn, given its class and mapped
    // again: the manager takes it on anew, and sees the class.
    char name[] = "zelm3d";
    char window_class[] = "Zelm3D";
    XClassHint hint = {name, window_class};
    XWithdrawWindow(display, window, DefaultScreen(display));
    XSetClassHint(display, window, &hint);
    XMapWindow(display, window);
    XFlush(display);
}

#else

void desktop_adopt_window(void) {}

#endif
