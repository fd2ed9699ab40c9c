// Scripts of pointer events, window states and switches, run against a trackball at rest: a table
// of the trackball's transitions, read back from the idle callback and the next frame's turn.
// The same scripts run through the trackball's entry points and, for the Shift rule, through the
// application's pointer callbacks.
#ifndef ZELM3D_EVENT_SCRIPTS_H
#define ZELM3D_EVENT_SCRIPTS_H

#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "rotation.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

struct Event {
    enum Kind { press, release, move, status, setup, spin_switch, own_idle } kind;
    int button; // or the window status, or the spin switch
    int modifiers;
    int ms;
    int x, y;
};

inline Event press(int button, int ms, int x = 150, int y = 150, int modifiers = 0) {
    return {Event::press, button, modifiers, ms, x, y};
}
inline Event release(int button, int ms, int modifiers = 0) {
    return {Event::release, button, modifiers, ms, 150, 150};
}
inline Event move(int ms, int x, int y) {
    return {Event::move, 0, 0, ms, x, y};
}
inline Event status(int window_status) {
    return {Event::status, window_status, 0, 0, 0, 0};
}
inline Event setup() {
    return {Event::setup, 0, 0, 0, 0, 0};
}
inline Event spin_switch(bool on) {
    return {Event::spin_switch, on, 0, 0, 0, 0};
}
// The program installs an idle callback of its own, as it may once spinning is switched off.
inline Event own_idle() {
    return {Event::own_idle, 0, 0, 0, 0, 0};
}

inline void programs_idle(void) {}
inline Event shift_press(int ms, int x = 150, int y = 150) {
    return press(GLUT_LEFT_BUTTON, ms, x, y, GLUT_ACTIVE_SHIFT);
}
inline Event shift_release(int ms) {
    return release(GLUT_LEFT_BUTTON, ms, GLUT_ACTIVE_SHIFT);
}

// Where a script's button and motion events go: the trackball's entry points, or the
// application's callbacks.
struct Route {
    void (*button)(int button, int state, int x, int y);
    void (*motion)(int x, int y);
};

constexpr Route to_the_trackball = {gltb_on_mouse, gltb_on_motion};

// The four states of a set-up trackball: whether a drag is open, and whether the idle callback
// is installed.
enum State { resting, dragging, spinning, dragging_while_spinning };

// The next frame's turn about the eye's y axis: +1 or -1 for its direction, 0 for no turn. Every
// drag in the scripts is horizontal, so every turn is about y.
enum Turning { still = 0, towards_right = 1, towards_left = -1 };

struct Script {
    const char *name;
    std::vector<Event> events;
    State state;
    Turning turning;
};

inline void PrintTo(const Script &c, std::ostream *os) {
    *os << c.name;
}

inline void run_events(const std::vector<Event> &events, Route route = to_the_trackball) {
    for (const Event &e : events) {
        glut_stand_in.elapsed_ms = e.ms;
        glut_stand_in.modifiers = e.modifiers;
        switch (e.kind) {
        case Event::move:
            route.motion(e.x, e.y);
            break;
        case Event::press:
        case Event::release:
            route.button(e.button, e.kind == Event::press ? GLUT_DOWN : GLUT_UP, e.x, e.y);
            break;
        case Event::status:
            gltb_on_window_status(e.button);
            break;
        case Event::setup:
            gltb_setup(GLUT_MIDDLE_BUTTON);
            break;
        case Event::spin_switch:
            gltb_set_spin(e.button != 0);
            break;
        case Event::own_idle:
            glutIdleFunc(programs_idle);
            break;
        }
    }
}

// The idle callback, if one is installed, asks for exactly one frame each time GLUT is idle,
// once the frame asked for before is drawn, as GLUT's loop draws it first.
inline void expect_idle_requests_a_frame() {
    if (glut_stand_in.idle != nullptr) {
        trackball_frame();
        const int before = glut_stand_in.redisplays;
        glut_stand_in.idle();
        EXPECT_EQ(glut_stand_in.redisplays, before + 1) << "the idle callback requests a frame";
    }
}

inline void expect_turning(const Turn &turn, Turning turning) {
    EXPECT_EQ(turn.degrees != 0, turning != still) << turn.degrees << " degrees";
    if (turning != still) {
        EXPECT_NEAR(turn.y, turning, 1e-5) << "the axis";
    }
}

// Runs the script along `route` and checks the state it ends in: the idle callback, the next
// frame's turn, and whether a motion now takes a step.
inline void expect_script_ends_in_its_state(const Script &script, Route route) {
    run_events(script.events, route);

    const State state = script.state;
    EXPECT_EQ(glut_stand_in.idle != nullptr, state == spinning || state == dragging_while_spinning);
    expect_idle_requests_a_frame();
    expect_turning(turn_of(trackball_frame()), script.turning);

    const int before = glut_stand_in.redisplays;
    gltb_on_motion(20, 280); // the trackball asks for a frame only when it takes a step
    EXPECT_EQ(glut_stand_in.redisplays == before + 1,
              state == dragging || state == dragging_while_spinning);
}

#endif
