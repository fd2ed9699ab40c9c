// What the viewer's window needs from the window system beyond what GLUT offers.
#ifndef ZELM3D_DESKTOP_H
#define ZELM3D_DESKTOP_H

// Gives the window just created the class ("zelm3d", "Zelm3D") that docks and task switchers
// match to the desktop entry, in time for a window manager that reads it once; and makes a lost
// display end the program through Xlib's report, never silently. Call it right after
// glutCreateWindow, with the window's context current. Does nothing off X11.
void desktop_adopt_window(void);

#endif
