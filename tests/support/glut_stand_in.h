// A link-time stand-in for the few GLUT calls the modules make and for the trackball's fine clock,
// so that tests set both clocks, the modifier keys, the current window and its size, and see the
// redisplay requests, the swaps and the idle callback.
#ifndef ZELM3D_GLUT_STAND_IN_H
#define ZELM3D_GLUT_STAND_IN_H

struct GlutStandIn {
    int elapsed_ms = 0;            // what glutGet(GLUT_ELAPSED_TIME) answers
    double clock_ms = 0;           // what the trackball's fine clock answers
    int modifiers = 0;             // what glutGetModifiers() answers
    int modifier_queries = 0;      // calls of glutGetModifiers
    int window = 1;                // what glutGetWindow() answers: a program's first window
    int window_width = 0;          // what glutGet(GLUT_WINDOW_WIDTH) answers
    int window_height = 0;         // and GLUT_WINDOW_HEIGHT
    int redisplays = 0;            // calls of glutPostRedisplay and glutPostWindowRedisplay
    int window_redisplays[8] = {}; // calls of glutPostWindowRedisplay, by window id below 8
    int swaps = 0;                 // calls of glutSwapBuffers
    void (*idle)(void) = nullptr;  // the callback last given to glutIdleFunc
};

extern GlutStandIn glut_stand_in;

// Puts the stand-in back to its start: time 0, window 1 of no size, no modifiers, no idle
// callback, no counts.
void glut_stand_in_reset(void);

#endif
