// Linked into a program with the viewer's main, puts its trackball in follow mode before main
// runs. The page is built with it: a browser delivers the pointer's motion once per animation
// frame, and a finger's lift some 17 ms after its last move, as a paced display does, so only
// follow mode keeps a drag and a flick true there. The desktop viewer keeps the default mode and
// takes no option for it; its copy with this file is how the tests and the benchmarks drive
// follow mode in the real program.
#include <zelm3d/trackball.h>

namespace {

__attribute__((constructor)) void follow(void) {
    gltb_set_follow(true);
}

} // namespace
