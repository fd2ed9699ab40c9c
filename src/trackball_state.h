// The trackballs' state, and the calls between their two files: the entry points with the
// specified mode (trackball.cpp) and follow mode (trackball_follow.cpp). Nothing here is part of
// the library's interface: the names are hidden, and made local to the library when its objects
// are joined, so that a program linking it sees only the calls of <zelm3d/trackball.h>.
#ifndef ZELM3D_TRACKBALL_STATE_H
#define ZELM3D_TRACKBALL_STATE_H

#include "float3.h"

#pragma GCC visibility push(hidden)

// The switches a program throws, kept with each trackball.
struct GltbSwitches {
    bool spin = true;     // whether a quick release may leave the model spinning
    bool follow = false;  // follow mode, rather than the specified mode
    bool use_idle = true; // whether a spin asks for its frames through GLUT's idle callback
};

// What both modes share.
struct GltbBall {
    int button = -1;           // the GLUT button that drives the trackball; -1 until set up
    bool dragging = false;     // a press of the button has not been released yet
    bool spinning = false;     // a quick release left the model turning
    bool visible = true;       // some of the window can be seen
    bool point_set = false;    // last_point belongs to the drag in progress
    Float3 last_point = {};    // unit vector on the virtual sphere
    bool sized = false;        // a resize gave the size; until then it is GLUT's window's
    int width = 0, height = 0; // pixels, from the last gltb_resize
    float matrix[16] = {};     // the accumulated rotation, column-major; all 0 until set up
};

// The specified mode's increment: an angle about an axis, folded in at every frame.
struct GltbIncrement {
    float angle = 0;      // degrees
    Float3 axis = {};     // not normalised; z is always 0
    int last_time = 0;    // GLUT milliseconds, of the drag's start or its last movement
    bool undrawn = false; // a step came after the last frame
};

// A rotation as a unit quaternion, in double: follow mode composes the hand's steps with these.
struct GltbQuaternion {
    double w = 1, x = 0, y = 0, z = 0;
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
    int window = 0;      // GLUT's window id, the slot's key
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

// Writes the drag step that turns sphere point p to sphere point q: an angle in degrees about an
// axis in the screen plane, not normalised, each stored in single precision.
void gltb_step(Float3 p, Float3 q, float *degrees, Float3 *axis);

// Starts a drag of the current trackball at pixel (x, y) at GLUT time `time`, in milliseconds.
void gltb_begin_drag(int x, int y, int time);

// Ends a drag of the current trackball at GLUT time `time`, in milliseconds, and decides whether
// the model spins.
void gltb_end_drag(int time);

// Turns the 3 x 3 part of the column-major matrix m back into a rotation, in double.
void gltb_orthonormalise(float m[16]);

// The turn by `degrees` about the unit axis (x, y, z), counterclockwise as glRotate turns.
GltbQuaternion gltb_quaternion(double degrees, double x, double y, double z);

// Puts the turn q on the left of the current trackball's rotation, in double, as glRotate would.
void gltb_fold(GltbQuaternion q);

// Whether q turns at all.
bool gltb_quaternion_turns(GltbQuaternion q);

// Starts timing the hand, at fine-clock time `ms`: a press, or a change into follow mode.
void gltb_follow_begin(double ms);

// Follow mode's drag step from sphere point p to q, at fine-clock time `ms`: composed onto the
// turn not yet drawn and recorded in the hand's path.
void gltb_follow_step(Float3 p, Float3 q, double ms);

// The fine-clock time of the hand's last motion that turned, or of its press when none did: a
// motion at the same pixel is a hand at rest.
double gltb_follow_last_move_ms(void);

// Takes a release at fine-clock time `ms` that may spin: sets the spin's rate (degrees per
// second) and axis from the hand's velocity, as the velocity tracker reads it from the hand's
// batches; false, with no spin, where it reads none.
bool gltb_follow_release(double ms);

// Follow mode's fold of a frame: the turn not yet drawn and the spin's turn since the last frame.
void gltb_follow_fold(void);

#pragma GCC visibility pop

#endif
