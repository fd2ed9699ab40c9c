// Writes the rotations that the GLUT library leaves after the long drag and spin, in follow mode
// and then the default mode, 16 numbers a line, into the file its argument names, for the core
// library's test to compare with its own. It runs on the stand-in GLUT and its clocks.
#include "glut_stand_in.h"
#include "long_drag.h"

#include <GL/glut.h>

#include <cstdio>
#include <initializer_list>

namespace {

void at(double ms) {
    glut_stand_in.clock_ms = ms;
    glut_stand_in.elapsed_ms = static_cast<int>(ms);
}

} // namespace

int main(int argc, char **argv) {
    FILE *out = argc == 2 ? std::fopen(argv[1], "w") : nullptr;
    if (out == nullptr) {
        std::fprintf(stderr, "Usage: glut_long_drag FILE, a file it can write\n");
        return 2;
    }
    for (bool follow : {true, false}) {
        glut_stand_in_reset();
        gltb_setup_without_gl(GLUT_MIDDLE_BUTTON);
        float rotation[16];
        long_drag(follow, at, rotation);
        for (float r : rotation) {
            std::fprintf(out, "%.9g ", r);
        }
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
