// The runs of the real viewer on X servers: its spin against programs that draw less, its CPU
// at rest, and its drags, spins and flicks on displays that pace their frames.
#ifndef ZELM3D_BENCH_VIEWER_RUNS_H
#define ZELM3D_BENCH_VIEWER_RUNS_H

#include <vector>

// The programs that the viewer is measured against, and the viewer itself in each mode.
enum Program { viewer, viewer_following, lit_cube, clear_and_swap, programs };

// One figure per run of each program, the runs of one round paired by the ratios.
struct Spins {
    std::vector<double> fps[programs];
    std::vector<double> cpu_us_per_frame[programs];
    std::vector<double> first_frame_ms[programs];
    std::vector<double> ratio_to_lit_cube[programs];
    std::vector<double> ratio_to_clear_and_swap, first_frame_ratio;
};

// A display the paced figures are measured on: every swap returns this many microseconds late,
// or none for Xvfb's own pace.
struct Pace {
    const char *name;
    const char *pause_us;
};

// The displays of the steady spin: unpaced first, then 144, 60, 30 and 20 Hz.
constexpr int spin_display_count = 5;
extern const Pace *const spin_displays[spin_display_count];
constexpr int paced_per_frame[3] = {1, 4, 16};
constexpr int release_tries = 20;

// A flick's spin beside the hand's own rate at the lift, over its last 16 ms of motion (one frame
// of the display), and over its last 50 ms, all in degrees per second about the eye's +y axis,
// signed: a rightward flick turns the model positively.
struct Flick {
    double spin = 0, hand = 0, hand_50_ms = 0;
};

// The paced figures of one mode.
struct PacedFigures {
    double unpaced_turn = -1;      // degrees, at 1 motion a frame
    double turn[3] = {-1, -1, -1}; // degrees, at 60 Hz, at 1, 4 and 16 motions a frame
    double spin_rate[spin_display_count] = {-1, -1, -1, -1, -1};      // degrees per second, on each
                                                                      // of spin_displays
    int flick_spins = -1, unpaced_flick_spins = -1, still_spins = -1; // of release_tries
    Flick fast_flick, held_flick; // at 60 Hz: 5 px/ms across the window; 2 px/ms after 1 s still
    Flick slowing_hand;           // at 60 Hz: 1 px/ms for 150 ms, then a pixel every 20 ms
};

struct ViewerFigures {
    Spins all_threads, one_thread, threaded_gl;
    PacedFigures paced[2]; // the default mode, follow mode
    double rest_cpu_s = -1, minimised_cpu_s = -1;
    bool ok = false;
};

// Every figure of the viewer, from `rounds` rounds of the spins in a new Xvfb; ok is false if
// any run fails.
ViewerFigures measure_viewer(int rounds);

#endif
