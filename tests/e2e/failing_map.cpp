// Linked into a copy of the viewer, makes one of GLUT's start-up requests fail: as GLUT maps its
// window, a map of a window that does not exist goes out too, and the server answers it with a
// BadWindow error on X_MapWindow.
#include <X11/Xlib.h>
#include <dlfcn.h>

extern "C" int XMapWindow(Display *display, Window window) {
    using Map = int (*)(Display *, Window);
    static const Map xlibs = reinterpret_cast<Map>(dlsym(RTLD_NEXT, "XMapWindow"));
    xlibs(display, None);
    return xlibs(display, window);
}
