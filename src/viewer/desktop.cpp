#include "desktop.h"

#ifdef ZELM3D_DESKTOP_X11

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool starting_up = false;
const char *program_name = "";
XErrorHandler previous_error_handler = nullptr; // Xlib's own, unless the program had set one
bool stale_check_window_passed = false;

// A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root, naming a window
// of its own; one that died without cleaning up leaves it naming a window that is gone. GLUT
// reads that window's property as it starts, and both Xlib's handler of the BadWindow and GLUT's
// report of the failed read would end the program. While GLUT starts, that one X error is let
// pass, and then GLUT's report of it: GLUT goes on as with no window manager, as there is none.
// Every other error goes where it would have gone.
int pass_stale_check_window(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow && error->request_code == X_GetProperty) {
        stale_check_window_passed = true;
        return 0;
    }
    return previous_error_handler(display, error);
}

// GLUT's error report during start-up: the failed read of the stale check window passes, once;
// every other error is reported and ends the program, as GLUT's own report does.
void pass_failed_check_read(const char *format, va_list arguments) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    if (stale_check_window_passed && std::strstr(message, "XGetWindowProperty") != nullptr) {
        stale_check_window_passed = false;
        return;
    }
    std::fprintf(stderr, "freeglut (%s): %s\n", program_name, message);
    std::exit(1);
}

} // namespace

void desktop_begin_start_up(const char *program) {
    // A write to a server that has gone would otherwise end the program by SIGPIPE, with no
    // word; ignored, the write fails and Xlib reports the lost display and exits.
    std::signal(SIGPIPE, SIG_IGN);
    starting_up = true;
    program_name = program;
    previous_error_handler = XSetErrorHandler(pass_stale_check_window);
    glutInitErrorFunc(pass_failed_check_read);
}

void desktop_end_start_up(void) {
    // Mesa's software GL on X takes the window's size when the context is made current, and
    // again only after a swap. A window manager that resizes the window as it maps it, as tiling
    // managers do, would otherwise have the first frame drawn at the size asked for, in a
    // corner of a black window, with nothing to ask for another. One swap of a cleared buffer
    // now, before any frame, makes the first frame take the window's size as it is by then.
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();

    starting_up = false;
    glutInitErrorFunc(nullptr);
    // Back to the handler from before, unless GLUT has put in one of its own since.
    const XErrorHandler current = XSetErrorHandler(previous_error_handler);
    if (current != pass_stale_check_window) {
        XSetErrorHandler(current);
    }
}

// A window manager reads a window's class once, when it takes the window on at its first map,
// and GLUT maps its window inside glutCreateWindow, giving the program no moment between
// creating and mapping it; nor does GLUT hand out its connection to the server before then. So
// the class cannot be set after GLUT's call, and setting it later means withdrawing the window
// and mapping it again, which races the manager: some lose the window, others destroy it.
// What GLUT does just before it maps its window is to set the window's standard properties in
// one call to Xlib, XSetWMProperties, whose last argument is the class, which GLUT leaves out.
// The program defines that function: during start-up it fills in the class where none is
// given and hands the call on to Xlib's own, found next after the program's. The window so
// reaches the server with its name, hints and class together, before any map.
extern "C" void XSetWMProperties(Display *display, Window window, XTextProperty *window_name,
                                 XTextProperty *icon_name, char **argv, int argc,
                                 XSizeHints *normal_hints, XWMHints *wm_hints,
                                 XClassHint *class_hints) {
    using Xlibs = void (*)(Display *, Window, XTextProperty *, XTextProperty *, char **, int,
                           XSizeHints *, XWMHints *, XClassHint *);
    static const Xlibs xlibs = reinterpret_cast<Xlibs>(dlsym(RTLD_NEXT, "XSetWMProperties"));
    if (xlibs == nullptr) {
        // Xlib's own is out of reach, as in a program linked with Xlib statically: the window
        // gets its name, hints and command line one property at a time, and no class.
        static bool said = false;
        if (!said) {
            said = true;
            std::fprintf(stderr,
                         "%s: Xlib's XSetWMProperties cannot be found, so the window has "
                         "no class\n",
                         program_name);
        }
        if (window_name != nullptr) {
            XSetWMName(display, window, window_name);
        }
        if (icon_name != nullptr) {
            XSetWMIconName(display, window, icon_name);
        }
        if (argv != nullptr) {
            XSetCommand(display, window, argv, argc);
        }
        if (normal_hints != nullptr) {
            XSetWMNormalHints(display, window, normal_hints);
        }
        if (wm_hints != nullptr) {
            XSetWMHints(display, window, wm_hints);
        }
        return;
    }
    char name[] = "zelm3d";
    char window_class[] = "Zelm3D";
    XClassHint viewers = {name, window_class};
    if (starting_up && class_hints == nullptr) {
        class_hints = &viewers;
    }
    xlibs(display, window, window_name, icon_name, argv, argc, normal_hints, wm_hints, class_hints);
}

#else

void desktop_begin_start_up(const char *program) {
    (void)program;
}

void desktop_end_start_up(void) {}

#endif
