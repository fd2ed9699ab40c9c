// What the viewer's window needs from the window system beyond what GLUT offers.
#ifndef ZELM3D_DESKTOP_H
#define ZELM3D_DESKTOP_H

// Call it first in main, before glutInit, with the program's name as GLUT reports it (argv[0]).
// The window that GLUT then creates gets the class
// ("zelm3d", "Zelm3D") that docks and task switchers match to the desktop entry, before its
// first map; a check window left on the root by a window manager that died does not stop GLUT's
// start-up; and a lost display ends the program through Xlib's report, never silently. Does
// nothing off X11.
void desktop_begin_start_up(const char *program);

// Call it right after glutCreateWindow, with the window's context current: shows the window
// cleared, so that the first frame is drawn at the size the window manager gives it, and from
// here on every X error is GLUT's to handle, as without this module. Does nothing off X11.
void desktop_end_start_up(void);

#endif
