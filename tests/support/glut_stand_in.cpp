/*
 * Defines GLUT's own functions over one shared record: queries answer from its fields, requests
 * only count or store, and no callback runs from here.
 */
#include "glut_stand_in.h"

#include <GL/glut.h>

GlutStandIn glut_stand_in;

void glut_stand_in_reset(void) {
    // A fresh value brings back the struct's default initialisers, so a new field needs no line
    // here.
    glut_stand_in = GlutStandIn{};
}

int glutGet(GLenum query) {
    switch (query) {
    case GLUT_ELAPSED_TIME:
        return glut_stand_in.elapsed_ms;
    case GLUT_WINDOW_WIDTH:
        return glut_stand_in.window_width;
    case GLUT_WINDOW_HEIGHT:
        return glut_stand_in.window_height;
    default:
        return 0;
    }
}

int glutGetModifiers(void) {
    glut_stand_in.modifier_queries++;
    return glut_stand_in.modifiers;
}

int glutGetWindow(void) {
    return glut_stand_in.window;
}

void glutPostRedisplay(void) {
    glut_stand_in.redisplays++;
}

void glutPostWindowRedisplay(int window) {
    glut_stand_in.redisplays++;
    // The array has eight slots, so a request for window 8 raises only the total.
    if (window >= 0 && window < 8) {
        glut_stand_in.window_redisplays[window]++;
    }
}

void glutSwapBuffers(void) {
    glut_stand_in.swaps++;
}

void glutIdleFunc(void (*callback)(void)) {
    // A null callback is stored too, and reads as none installed.
    glut_stand_in.idle = callback;
}
