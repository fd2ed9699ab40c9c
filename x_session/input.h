// Input as a user gives it, injected through XTest. Pixels are window-relative with the origin
// at the top-left corner.
#ifndef ZELM3D_X_SESSION_INPUT_H
#define ZELM3D_X_SESSION_INPUT_H

#include "xlib_types.h"

// Lets `ms` milliseconds pass: for input that must last, such as a button held down, never to
// wait for the program.
void hold_for(int ms);

// Puts the pointer over pixel (x, y) of the window.
void pointer_move(Display *display, Window window, int x, int y);

// Presses or releases mouse button 1 (left), 2 (middle) or 3 (right).
void pointer_button(Display *display, int button, bool down);

// Presses or releases the key for `keysym` (an XK_ value).
void key_event(Display *display, unsigned long keysym, bool down);

// Presses and releases the key for `keysym`.
void key_tap(Display *display, unsigned long keysym);

#endif
