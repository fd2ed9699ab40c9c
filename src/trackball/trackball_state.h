// The trackballs' state, and the calls into the trackball's files from the layers above them:
// the entry points (trackball.cpp), which the GLUT layer (glut_layer.cpp) builds on, and the two
// modes (trackball_default.cpp, trackball_follow.cpp), which the entry points call.
// Nothing here is part of the library's interface: the names are hidden, and made local to the
// library when its objects are joined, so that a program linking it sees only the calls of
// <zelm3d/trackball.h>.
#ifndef ZELM3D_TRACKBALL_STATE_H
#define ZELM3D_TRACKBALL_STATE_H

#include "float3.h"
#include "trackball_rotation.h"

#include <cstdint>

#pragma GCC visibility push(hidden)

// The switches a program throws, kept with each trackball.
struct GltbSwitches {
    bool spin = true;     // whether a quick release may leave the model spinning
    bool follow = false;  // follow mode, rather than the default mode
    bool use_idle = true; // whether a spin asks for its frames through GLUT's idle callback
};

// What both modes share.
struct GltbBall {
    int button = -1;           // the button that drives the trackball; -1 until set up
    bool dragging = false;     // a press of the button has not been released yet
    bool spinning = false;     // a quick release left the model turning
    bool visible = true;       // some of the window can be seen
    bool point_set = false;    // last_point belongs to the drag in progress
    Float3 last_point = {};    // unit vector on the virtual sphere
    bool sized = false;        // a resize gave the size; until then it is GLUT's window's
    int width = 0, height = 0; // pixels, from the last gltb_resize
    float matrix[16] = {};     // the accumulated rotation, column-major; all 0 until set up
};

// The default mode's increment: an angle about an axis, folded in at every frame.
struct GltbIncrement {
    float angle = 0;  // degrees
    Float3 axis = {}; // not normalised; z is always 0
    int last_time =
        0; // milliseconds (GLUT's, or the clock's), of the drag's start or its last movement
    bool undrawn = false; // a step came after the last frame
};

// The hand's motions that GLUT delivered together, those less than gltb_batch_ms after the
// first of them, as the fine clock timed them.
struct GltbHandSample {
    double first_ms = 0; // of the batch's first motion
    double ms = 0;       // of its last
    // The hand's turn since the press up to the batch's last motion, summed step by step along
    // its path, in degrees about the eye's x and y axes: a flick past half a turn still counts
    // whole, and the batch's own turn is the difference from the batch before.
    double path[2] = {0, 0};
};

constexpr double gltb_batch_ms = 4;
constexpr int gltb_sample_capacity = 32; // at least 124 ms of batches, 4 ms apart: the horizon

// Follow mode: the turn not yet drawn, the hand since the press, and the spin.
struct GltbFollow {
    GltbQuaternion undrawn; // the hand's turn since the last frame
    double press_ms = 0;    // fine clock, of the press, or of the change into the mode
    double moved_ms = 0;    // fine clock, of the hand's last motion that turned, or of press_ms
    GltbHandSample samples[gltb_sample_capacity];
    int sample_count = 0;            // batches since the press, counted up to capacity + 1
    int newest_sample = 0;           // index of the latest batch in samples
    double spin_rate = 0;            // degrees per second
    double spin_axis[3] = {0, 0, 0}; // unit, in eye space
    double frame_ms = 0;             // fine clock, of the spin's last frame or of its start
};

// One window's trackball: its switches, the state both modes share, and each mode's own.
struct GltbTrackball {
    bool in_use = false; // the slot holds a window's switches or its trackball
    intptr_t key = 0;    // GLUT's window id, or the program's key for gltb_select
    GltbSwitches switches;
    GltbBall ball;
    GltbIncrement increment;
    GltbFollow following;
};

// Windows with a trackball, or with switches thrown before their set-up, at one time.
constexpr int gltb_capacity = 16;

// The trackballs of every window; a fixed table, as nothing of the trackball is on the heap.
extern GltbTrackball gltb_trackballs[gltb_capacity];

// The trackball of the current GLUT window, which every call acts on; null where it has none.
extern GltbTrackball *gltb_current;

// Puts the trackballs back as a new process has them: none set up, no switches thrown.
void gltb_reset(void);

// Makes the trackball of the current window (or selected key) the current one; false where it
// has none set up, and the call then does nothing. Aborts before any set-up at all.
bool gltb_enter(void);

// Gives the current window a trackball driven by `button`, or sets its trackball up again: the
// increment 0, no spin, the hand not yet timed. The caller writes the identity.
GltbTrackball &gltb_set_up(int button);

// The default mode's increment as a turn: a finite angle in degrees about a unit axis; false,
// with angle 0, when the increment has no such axis.
bool gltb_increment_turn(const GltbIncrement &increment, float *angle, Float3 *axis);

// The default mode's drag step from sphere point p to q: it becomes the increment.
void gltb_default_step(GltbIncrement &increment, Float3 p, Float3 q);

// Whether a release at time `ms`, in milliseconds, leaves the model spinning in the default mode:
// it comes less than 10 ms after the drag's start or its last movement, and the increment turns.
bool gltb_default_release(GltbIncrement &increment, int ms);

// The default mode's fold of a frame into `matrix`: the increment, or with `undrawn_only` only an
// increment that no frame has folded in yet.
void gltb_default_fold(GltbIncrement &increment, bool undrawn_only, float matrix[16]);

// Records whether some of the current trackball's window can be seen; a spin asks for frames
// only while it can.
void gltb_set_visible(bool visible);

// Sets the current window's switch for asking for a spin's frames through the idle callback.
void gltb_switch_idle(bool enabled);

// Starts a drag of the current trackball at pixel (x, y) at time `time`, in milliseconds.
void gltb_begin_drag(int x, int y, int time);

// Ends a drag of the current trackball at time `time`, in milliseconds, and decides whether the
// model spins.
void gltb_end_drag(int time);

// Starts timing the hand, at fine-clock time `ms`: a press, or a change into follow mode.
void gltb_follow_begin(GltbFollow &f, double ms);

// Follow mode's drag step from sphere point p to q, at fine-clock time `ms`: composed onto the
// turn not yet drawn and recorded in the hand's path; a motion at the same pixel is a hand at
// rest.
void gltb_follow_step(GltbFollow &f, Float3 p, Float3 q, double ms);

// Takes a release at fine-clock time `ms`: where it came less than 50 ms after the hand's last
// motion that turned, sets the spin's rate (degrees per second) and axis from the hand's velocity,
// as the velocity tracker reads it from the hand's batches; false, with no spin, otherwise or
// where it reads none.
bool gltb_follow_release(GltbFollow &f, double ms);

// Follow mode's fold of a frame into `matrix`: the turn not yet drawn and, while `spinning`, the
// spin's turn since the last frame.
void gltb_follow_fold(GltbFollow &f, bool spinning, float matrix[16]);

#pragma GCC visibility pop

#endif
