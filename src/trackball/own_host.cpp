// The core library's host: the program selects its trackballs by key and draws on its own
// events, so nothing is posted and no frame is asked for; times come from the fine clock, and a
// trackball starts in follow mode, which a loop drawing on a timer or continuously needs.
#include "trackball_clock.h"
#include "trackball_host.h"

bool gltb_host_key(const intptr_t *selected, intptr_t *key) {
    *key = selected != nullptr ? *selected : 0;
    return selected != nullptr;
}

bool gltb_host_default_key(intptr_t *key) {
    *key = 0;
    return true;
}

int gltb_host_ms(void) {
    // Wrapped into 32 bits, as the release rule takes differences of unsigned 32-bit times.
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(gltb_clock_ms())));
}

bool gltb_host_window_size(int *, int *) {
    return false;
}

void gltb_host_step_taken(void) {}

void gltb_host_spin_frames(const intptr_t *, int) {}

void gltb_host_frame_drawn(intptr_t) {}

const bool gltb_host_follows = true;
