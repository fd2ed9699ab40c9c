/*
 * Injects pointer and key input through XTest, so programs get it as ordinary device events. The
 * injecting calls flush Xlib's buffer and return without waiting for a program to react.
 */
#include "input.h"

#include "timing.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

void hold_for(int ms) {
    pause_ms(ms);
}

void pointer_move(Display *display, Window window, int x, int y) {
    int root_x, root_y;
    Window child;
    // XTest takes root coordinates: with the window at (100, 50), pixel (10, 20) becomes (110,
    // 70).
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
    XFlush(display);
}

void pointer_button(Display *display, int button, bool down) {
    XTestFakeButtonEvent(display, static_cast<unsigned int>(button), down, CurrentTime);
    XFlush(display);
}

void key_event(Display *display, unsigned long keysym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down, CurrentTime);
    XFlush(display);
}

void key_tap(Display *display, unsigned long keysym) {
    key_event(display, keysym, true);
    key_event(display, keysym, false);
}
