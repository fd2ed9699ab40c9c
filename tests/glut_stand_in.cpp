/*
 * Defines GLUT's entry points over one shared record, which answers the queries and keeps what the
 * other calls did.
 */
#include "glut_stand_in.h"

#include <GL/glut.h>

GlutStandIn glut_stand_in;

void glut_stand_in_reset(void) {
    glut_stand_in = GlutStandIn{};
}

int glutGet(GLenum query) {
    // Every other query, such as GLUT_WINDOW_WIDTH, gets 0.
    return query == GLUT_ELAPSED_TIME ? glut_stand_in.elapsed_ms : 0;
}

int glutGetModifiers(void) {
    glut_stand_in.modifier_queries++;
    return glut_stand_in.modifiers;
}

void glutPostRedisplay(void) {
    glut_stand_in.redisplays++;
}

void glutSwapBuffers(void) {
    glut_stand_in.swaps++;
}

void glutIdleFunc(void (*callback)(void)) {
    // Only stored, null included; idle work runs when a test calls it.
    glut_stand_in.idle = callback;
}
