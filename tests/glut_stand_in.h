// A link-time stand-in for the few GLUT calls the modules make and for the trackball's fine clock,
// so that tests set both clocks and the modifier keys and see the redisplay requests, the swaps and
// the idle callback.
#ifndef ZELM3D_GLUT_STAND_IN_H
#define ZELM3D_GLUT_STAND_IN_H

struct GlutStandIn {
    int elapsed_ms;       // what glutGet(GLUT_ELAPSED_TIME) answers
    double clock_ms;      // what the trackball's fine clock answers
    int modifiers;        // what glutGetModifiers() answers
    int modifier_queries; // calls of glutGetModifiers
    int redisplays;       // calls of glutPostRedisplay
    int swaps;            // calls of glutSwapBuffers
    void (*idle)(void);   // the callback last given to glutIdleFunc
};

extern GlutStandIn glut_stand_in;

// Puts the stand-in back to its start: time 0, no modifiers, no idle callback, no counts.
void glut_stand_in_reset(void);

#endif
