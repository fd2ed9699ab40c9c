// What the trackball asks of the program's window system, answered by one host file in each
// library: GLUT's (glut_host.cpp) in the GLUT library, the trackball's own (own_host.cpp) in the
// core library, which links neither GLUT nor GL. The trackball's files call these and nothing
// above them. Nothing here is part of the library's interface.
#ifndef ZELM3D_TRACKBALL_HOST_H
#define ZELM3D_TRACKBALL_HOST_H

#include <cstdint>

#pragma GCC visibility push(hidden)

// Writes the key of the trackball that calls act on: GLUT's current window, or `*selected`, the
// key the program last passed to gltb_select (null before it passed any); false where there is
// none (no GLUT window yet, no key selected yet).
bool gltb_host_key(const intptr_t *selected, intptr_t *key);

// Writes the key that calls act on where none is chosen: the core's key 0, the trackball of a
// program with one window that never selects; false with GLUT, which has none.
bool gltb_host_default_key(intptr_t *key);

// Milliseconds for the default mode's release rule: GLUT's elapsed time, or the fine clock's.
int gltb_host_ms(void);

// Writes the current window's size in pixels, for a trackball that no resize has sized yet;
// false where the host does not know it.
bool gltb_host_window_size(int *width, int *height);

// A drag step changed what the current window shows: GLUT posts its redisplay.
void gltb_host_step_taken(void);

// The keys whose spins now ask for frames, `count` of them; an empty list hands the frames back.
void gltb_host_spin_frames(const intptr_t *keys, int count);

// The window of `key` drew a frame, which its spin's frames follow.
void gltb_host_frame_drawn(intptr_t key);

// Whether a trackball starts in follow mode.
extern const bool gltb_host_follows;

#pragma GCC visibility pop

#endif
