// Linked into a copy of the viewer, puts its trackball in follow mode before main runs, so that
// the tests and the benchmarks see the same program drive follow mode: the viewer itself keeps
// the default mode and takes no options of its own.
#include <zelm3d/trackball.h>

namespace {

__attribute__((constructor)) void follow(void) {
    gltb_set_follow(true);
}

} // namespace
