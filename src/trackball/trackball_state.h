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

// When an event came, and when the hand made it where the program said.
struct GltbWhen {
    int host_ms;     // GLUT's elapsed milliseconds, or the fine clock's whole ones without GLUT
    double clock_ms; // the fine clock
    bool timed;      // the program gave the hand's own time
    double hand_ms;  // that time, in milliseconds on the program's clock
};

// What both modes share.
struct GltbBall {
    int button = -1;           // the button that drives the trackball; -1 until set up
    bool dragging = false;     // a press of the button has not been released yet
    bool spinning = false;     // a quick release left the model turning
    bool visible = true;       // some of the window can be seen
    bool point_set = false;    // last_point belongs to the drag in progress
    Float3 last_point = {};    // unit vector on the virtual sphere
    bool sized = false;        // a resize or a viewport gave the size; until then GLUT's window's
    int left = 0, top = 0;     // pixels, of the viewport's top left corner in the window
    int width = 0, height = 0; // pixels, from the last gltb_resize or gltb_set_viewport
    bool bounded = false;      // a viewport was set: a press outside it is not the trackball's
    bool pressed_outside = false; // a press outside the viewport came, and not yet its release
    float matrix[16] = {};        // the accumulated rotation, column-major; all 0 until set up
    // The drag's clock: the hand's own times from the drag's first event that gave one, else
    // the fine clock. An event without a time in a drag on the hand's clock is timed on it by the
    // fine clock since the drag's last event.
    bool hand_timed = false;
    bool timed_motions = false; // a motion came with the hand's time in this drag
    double last_ms = 0;         // of the drag's last event, on its clock
    double moved_ms = 0;        // of its press or its last motion that was not at rest
    double last_clock_ms = 0;   // the fine clock at that event
};

// The default mode's increment: an angle about an axis, folded in at every frame.
struct GltbIncrement {
    float angle = 0;  // degrees
    Float3 axis = {}; // not normalised; z is always 0
    // Milliseconds (GLUT's, or the fine clock's), of the drag's start or its last movement.
    int last_time = 0;
    bool undrawn = false; // a step came after the last frame
};

// One event of the hand since the press, as it came: the press, a motion, or the change into
// follow mode; or the last of `count` events that came bunched together, where a run of them
// grew long.
struct GltbHandEvent {
    double ms = 0;           // on the drag's clock
    double path[2] = {0, 0}; // the hand's turn since the press, in degrees about the eye's x, y
    double frame_ms = 0;     // the fine clock of the last frame before it
    unsigned frame = 0;      // which frame that was, counted from the set-up
    bool bunched = false;    // it came less than gltb_bunch_ms after the event before it
    int count = 0;           // the events it stands for: 1 for an event as it came
};

// The hand's events that follow mode keeps: the velocity tracker's horizon of a 1 kHz mouse. A run
// of bunched events keeps at most gltb_run_events of them, each the last of those it stands for,
// so that the trackball keeps several frames of a program's however many events each holds.
constexpr int gltb_hand_capacity = 128;
constexpr int gltb_run_events = 16;

// The frames follow mode keeps the times of, to tell the program's frame from.
constexpr int gltb_fold_history = 8;

// Follow mode: the turn not yet drawn, the hand since the press, the program's frames, and the
// spin.
struct GltbFollow {
    GltbQuaternion undrawn; // the hand's turn since the last frame
    GltbHandEvent events[gltb_hand_capacity];
    int event_count = 0;  // since the press, up to the capacity
    int newest_event = 0; // index of the latest in events
    int run_events = 0;   // of the latest run, bunched events and their head
    // The program's frames, each a call of gltb_apply or gltb_apply_to: how many since the set-up,
    // and the fine clock of the last few, fold k at folds_ms[k % gltb_fold_history].
    unsigned folds = 0;
    double folds_ms[gltb_fold_history] = {};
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

// The trackball that the call in progress acts on; null where its window has none.
extern GltbTrackball *gltb_current;

// Puts the trackballs back as a new process has them: none set up, no switches thrown.
void gltb_reset(void);

// The set-up trackball of the current window (or selected key), or null where it has none, and
// the call then does nothing; changes nothing. Aborts before any set-up at all.
GltbTrackball *gltb_find_current(void);

// Makes gltb_find_current's trackball the one the call in progress acts on, gltb_current; false
// where there is none.
bool gltb_enter(void);

// Begins a frame of the current trackball: enters it, tells the host that its window draws, and
// in follow mode folds the frame's turn; false where its window has none. The default mode's
// fold is the caller's, in double or on GL's matrix stack.
bool gltb_begin_frame(void);

// Gives the current window a trackball driven by `button`, or sets its trackball up again: the
// increment 0, no spin, the hand not yet timed. The caller writes the identity.
GltbTrackball &gltb_set_up(int button);

// Records whether some of the current trackball's window can be seen; a spin asks for frames
// only while it can.
void gltb_set_visible(bool visible);

// Sets the current window's switch for asking for a spin's frames through the idle callback.
void gltb_switch_idle(bool enabled);

// Starts a drag of the current trackball at pixel (x, y) at GLUT time `time`, in milliseconds.
void gltb_begin_drag(int x, int y, int time);

// Ends a drag of the current trackball at GLUT time `time`, in milliseconds, and decides whether
// the model spins.
void gltb_end_drag(int time);

// The default mode's increment as a turn: a finite angle in degrees about a unit axis; false,
// with angle 0, when the increment has no such axis.
bool gltb_increment_turn(const GltbIncrement &increment, float *angle, Float3 *axis);

// The default mode's drag step from sphere point p to q: it becomes the increment.
void gltb_default_step(GltbIncrement &increment, Float3 p, Float3 q);

// Whether a release `since_ms` milliseconds after the drag's start or its last movement leaves the
// model spinning in the default mode: less than 10 ms, with an increment that turns.
bool gltb_default_release(const GltbIncrement &increment, double since_ms);

// The default mode's fold of a frame into `matrix`: the increment, or with `undrawn_only` only an
// increment that no frame has folded in yet.
void gltb_default_fold(GltbIncrement &increment, bool undrawn_only, float matrix[16]);

// Starts timing the hand at `ms`, in milliseconds on the drag's clock: a press, or a change into
// follow mode.
void gltb_follow_begin(GltbFollow &f, double ms);

// Moves the hand's times so far by `offset_ms`, from the fine clock onto the hand's own.
void gltb_follow_shift(GltbFollow &f, double offset_ms);

// Follow mode's drag step from sphere point p to q at `ms` on the drag's clock: composed onto the
// turn not yet drawn and recorded in the hand's path; a motion at the same pixel is a hand at
// rest.
void gltb_follow_step(GltbFollow &f, Float3 p, Float3 q, double ms);

// Takes a release at `ms` on the drag's clock (the program's own where `hand_timed`, else the
// fine clock), at fine-clock time `clock_ms`: where it came soon enough after the hand's last
// motion that turned, sets the spin's rate (degrees per second) and axis from the hand's velocity
// there, as the velocity tracker reads it, and starts the spin at `clock_ms`; false, with no
// spin, otherwise or where it reads none.
bool gltb_follow_release(GltbFollow &f, bool hand_timed, double ms, double clock_ms);

// Follow mode's fold of a frame at fine-clock time `clock_ms` into `matrix`: the turn not yet
// drawn and, while `spinning`, the spin's turn since the last frame.
void gltb_follow_fold(GltbFollow &f, bool spinning, float matrix[16], double clock_ms);

#pragma GCC visibility pop

#endif
