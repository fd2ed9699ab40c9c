// The trackball's fine clock, answered by the stand-in, in an object of its own so that a program
// that links the real clock leaves this one out.
#include "glut_stand_in.h"
#include "trackball_clock.h"

double gltb_clock_ms(void) {
    return glut_stand_in.clock_ms;
}
