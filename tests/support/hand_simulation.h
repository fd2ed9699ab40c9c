// A hand on a mouse, and a program's loop that hands its events on, for follow mode's spin at
// every frame rate. The hand is a path of pixels against its own time; the mouse reports it at
// 1 kHz, a motion whenever the reported position changes. The loop hands events on as a real one
// does: unpaced, each at its own time with a frame after it; or paced at a frame rate, all the
// events of a frame at the frame's end, some microseconds apart, then the frame. The trackball
// takes them without times (gltb_on_mouse, gltb_on_motion: timed when they come) or with the
// hand's own (gltb_on_button_at, gltb_on_motion_at). The tests and the benchmarks' plot share it.
// It drives the GLUT library's objects on the stand-in GLUT, whose clocks it sets, and reads the
// rotation through gltb_apply_to, so it needs no GL context.
#ifndef ZELM3D_HAND_SIMULATION_H
#define ZELM3D_HAND_SIMULATION_H

#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "trackball_state.h"

#include <GL/glut.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// One position of the hand as the mouse reports it, at hand time `ms`.
struct HandSample {
    double ms;
    double x, y;
};

// A press at samples[0], motions to the others, and a release at `release_ms`, all hand times
// from the press at 0.
struct Gesture {
    std::vector<HandSample> samples;
    double release_ms;
};

// A path: the hand's pixel at hand time t, in milliseconds from the press.
using HandPath = std::function<void(double t, double *x, double *y)>;

// The gesture that a 1 kHz mouse reports of `path` from the press to its release at
// `release_ms`: a sample every millisecond whose position differs from the last reported one,
// in whole pixels or, with `fractional`, as the path has it.
inline Gesture sampled(const HandPath &path, double release_ms, bool fractional = false) {
    Gesture g;
    g.release_ms = release_ms;
    const auto at = [&](double t) {
        HandSample s{t, 0, 0};
        path(t, &s.x, &s.y);
        if (!fractional) {
            s.x = std::round(s.x);
            s.y = std::round(s.y);
        }
        return s;
    };
    g.samples.push_back(at(0));
    for (double t = 1; t <= release_ms + 1e-9; t += 1) {
        const HandSample s = at(t);
        if (s.x != g.samples.back().x || s.y != g.samples.back().y) {
            g.samples.push_back(s);
        }
    }
    return g;
}

// The window the hand moves in, in pixels.
constexpr int hand_window = 300;

// Writes the unit point of the trackball's sphere under pixel (x, y) of the window, by the
// mapping's own arithmetic in double: the model that the simulation reads the hand's rate with.
inline void hand_sphere_point(double x, double y, double q[3]) {
    const double w = hand_window;
    const double vx = (2 * x - w) / w, vy = (w - 2 * y) / w;
    const double d = std::sqrt(vx * vx + vy * vy);
    const double vz = std::cos(1.570796325 * std::min(d, 1.0));
    const double a = 1 / std::sqrt(vx * vx + vy * vy + vz * vz);
    q[0] = vx * a, q[1] = vy * a, q[2] = vz * a;
}

// The hand's own rate of turn along `path` at hand time t, in degrees per second, positive where
// it turns about +y (a hand moving right): 90 degrees per unit of the sphere point's travel, over
// the millisecond up to t.
inline double hand_rate_at(const HandPath &path, double t) {
    double x0, y0, x1, y1, p[3], q[3];
    path(t - 1, &x0, &y0);
    path(t, &x1, &y1);
    hand_sphere_point(x0, y0, p);
    hand_sphere_point(x1, y1, q);
    const double chord = std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                                   (q[2] - p[2]) * (q[2] - p[2]));
    // The turn's axis is p x q; its y part is p.z q.x - p.x q.z.
    const double y_part = p[2] * q[0] - p[0] * q[2];
    return (y_part < 0 ? -1 : 1) * 90 * chord * 1e3;
}

// How a program's loop hands the events on.
struct Loop {
    double hz = 0;             // frames a second; 0 for unpaced, every event at its own time
    double phase_ms = 0;       // the hand's press this long after a frame's end
    bool hand_times = false;   // the events carry the hand's own times
    bool follow = true;        // follow mode, or the default mode
    double spacing_ms = 0.002; // between two events of one frame, as a loop hands them on
};

// What a gesture left: whether it spins, and the spin's signed rate about the eye's y axis and
// its whole rate, in degrees per second over two frames after the release.
struct Outcome {
    bool spins;
    double rate;
    double speed;
};

// Sets both stand-in clocks to `ms` on the library's clock: GLUT's counts whole milliseconds.
inline void simulation_at(double ms) {
    glut_stand_in.elapsed_ms = static_cast<int>(std::floor(ms));
    glut_stand_in.clock_ms = ms;
}

// One frame's fold: the rotation afterwards.
inline void simulation_frame(float rotation[16]) {
    for (int i = 0; i < 16; i++) {
        rotation[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    gltb_apply_to(rotation);
}

// The library's clock runs `clock_offset_ms` ahead of the hand's, so that only the differences of
// the hand's times may count.
constexpr double clock_offset_ms = 5e6;

// One event of a gesture: a press (1), a motion (0) or a release (-1) at a hand time.
struct HandEvent {
    int kind;
    double ms;
    double x, y;
};

// Hands `e` to the trackball, with the hand's own time on a clock of the hand's, or without one.
inline void simulation_event(const HandEvent &e, bool hand_times) {
    if (hand_times) {
        if (e.kind == 0) {
            gltb_on_motion_at(e.x, e.y, e.ms);
        } else {
            gltb_on_button_at(GLUT_MIDDLE_BUTTON, e.kind > 0, e.x, e.y, e.ms);
        }
        return;
    }
    const int x = static_cast<int>(std::lround(e.x)), y = static_cast<int>(std::lround(e.y));
    if (e.kind == 0) {
        gltb_on_motion(x, y);
    } else {
        gltb_on_mouse(GLUT_MIDDLE_BUTTON, e.kind > 0 ? GLUT_DOWN : GLUT_UP, x, y);
    }
}

// Hands the gesture on through `loop` to a trackball set up afresh in the window, then measures
// its spin.
inline Outcome deliver(const Gesture &g, const Loop &loop) {
    glut_stand_in_reset();
    gltb_reset();
    gltb_set_follow(loop.follow);
    gltb_setup_without_gl(GLUT_MIDDLE_BUTTON);
    gltb_resize(hand_window, hand_window);

    std::vector<HandEvent> events;
    events.push_back({1, 0, g.samples.front().x, g.samples.front().y});
    for (size_t i = 1; i < g.samples.size(); i++) {
        events.push_back({0, g.samples[i].ms, g.samples[i].x, g.samples[i].y});
    }
    events.push_back({-1, g.release_ms, g.samples.back().x, g.samples.back().y});

    // Each event comes at the end of its frame on the library's clock, after the frame's earlier
    // events, and a frame follows the frame's last event; unpaced, each at its own time with a
    // frame after it. A loop that draws every frame also draws those with no event.
    const double period = loop.hz > 0 ? 1000 / loop.hz : 0;
    const auto frame_end = [&](double t) {
        const double c = clock_offset_ms + loop.phase_ms + t;
        return period > 0 ? std::ceil(c / period - 1e-9) * period : c;
    };
    float rotation[16];
    // The program has drawn its window before the press: a frame, or a loop of them.
    double previous_end = frame_end(-100);
    simulation_at(previous_end);
    simulation_frame(rotation);
    for (size_t i = 0; i < events.size();) {
        const double end = frame_end(events[i].ms);
        if (period > 0) {
            for (int k = 1; previous_end + (k + 0.5) * period < end; k++) {
                simulation_at(previous_end + k * period);
                simulation_frame(rotation);
            }
        }
        int n = 0;
        for (; i < events.size() && frame_end(events[i].ms) == end; i++, n++) {
            simulation_at(end + n * loop.spacing_ms);
            simulation_event(events[i], loop.hand_times);
        }
        simulation_at(end + n * loop.spacing_ms);
        simulation_frame(rotation);
        previous_end = end;
    }

    Outcome outcome{gltb_spinning(), 0, 0};
    if (!outcome.spins) {
        return outcome;
    }
    // The spin over 5 ms, two frames after the release's: in follow mode its rate by the clock,
    // in the default mode its turn a frame at the loop's rate (a frame a millisecond unpaced).
    const double released = glut_stand_in.clock_ms;
    const double measure = loop.follow ? 5 : (period > 0 ? period : 1);
    float before[16], after[16];
    simulation_at(released + measure);
    simulation_frame(before);
    simulation_at(released + 2 * measure);
    simulation_frame(after);
    // The turn between the two rotations, about y: from (after x before^T), its sine part.
    double r[3][3];
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            double sum = 0;
            for (int k = 0; k < 3; k++) {
                sum += static_cast<double>(after[4 * k + row]) * before[4 * k + column];
            }
            r[row][column] = sum;
        }
    }
    const double axis[3] = {r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]};
    const double twice_sine = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double degrees =
        std::atan2(twice_sine, r[0][0] + r[1][1] + r[2][2] - 1) * 180 / 3.14159265358979323846;
    const double y = twice_sine > 0 ? axis[1] / twice_sine : 0;
    outcome.speed = degrees / measure * 1e3;
    outcome.rate = outcome.speed * y;
    return outcome;
}

// A gesture of the frame-rate table, as a path along the window's middle row, rightwards but
// where it turns back, with the lift at `release_ms`.
struct NamedGesture {
    const char *name;
    HandPath path;
    double release_ms;
    bool spins; // whether the hand was moving at the lift, so that it should spin
};

// Rightwards at `px_per_ms` from pixel x0 over hand times [from, to], still before and after.
inline double stretch(double t, double x0, double from, double to, double px_per_ms) {
    return x0 + px_per_ms * (std::clamp(t, from, to) - from);
}

// The gestures of the frame-rate table.
inline std::vector<NamedGesture> table_gestures() {
    const auto row = [](std::function<double(double)> x) -> HandPath {
        return [x](double t, double *px, double *py) {
            *px = x(t);
            *py = 150;
        };
    };
    return {
        {"steady drag, 300 ms at 0.5 px/ms", row([](double t) { return 75 + 0.5 * t; }), 300, true},
        {"steady drag, 150 ms at 0.5 px/ms", row([](double t) { return 112 + 0.5 * t; }), 150,
         true},
        {"flick, 10 ms at 3 px/ms", row([](double t) { return 135 + 3 * t; }), 10, true},
        {"flick, 20 ms at 1.5 px/ms", row([](double t) { return 135 + 1.5 * t; }), 20, true},
        {"flick, 40 ms at 1.5 px/ms", row([](double t) { return 120 + 1.5 * t; }), 40, true},
        {"hold 1 s, then a 20 ms flick at 1.5 px/ms",
         row([](double t) { return stretch(t, 135, 1000, 1020, 1.5); }), 1020, true},
        {"hold 1 s, then a 40 ms flick at 1.5 px/ms",
         row([](double t) { return stretch(t, 120, 1000, 1040, 1.5); }), 1040, true},
        // Slowing smoothly from 1 px/ms to 0.1 px/ms at the lift, over 200 ms.
        {"slowing from 1 to 0.1 px/ms over 200 ms",
         row([](double t) { return 60 + t - 0.9 * t * t / 400; }), 200, true},
        // 1 px/ms rightwards, then back at 1 px/ms for the last 20 ms.
        {"reversing in its last 20 ms", row([](double t) { return 60 + (t < 150 ? t : 300 - t); }),
         170, true},
        {"a flick, then a rest of 100 ms", row([](double t) { return stretch(t, 100, 0, 60, 2); }),
         160, false},
        {"a flick, then a rest of 300 ms", row([](double t) { return stretch(t, 100, 0, 60, 2); }),
         360, false},
    };
}

#endif
