// The runs of the real viewer on X servers. Each run starts the viewer, or a program that it is
// measured against, in Xvfb with the swap counter preloaded, drives it with XTest, and reads its
// frames and its rotation from the counter.
#include "viewer_runs.h"

#include "counted_run.h"
#include "sphere_point.h"
#include "x_session.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

const Pace unpaced = {"unpaced", nullptr};
const Pace paced_144_hz = {"144 Hz", "6944"}, paced_60_hz = {"60 Hz", paced_60_hz_us},
           paced_30_hz = {"30 Hz", "33333"}, paced_20_hz = {"20 Hz", "50000"};
const Pace *const spin_displays[spin_display_count] = {&unpaced, &paced_144_hz, &paced_60_hz,
                                                       &paced_30_hz, &paced_20_hz};

namespace {

// The viewer's window, waited for and moved fully on screen; 0 if it does not come.
Window viewer_window(const XServer &server) {
    const Window window = window_wait(server.display, "Zelm 3D ", 10000);
    return window != 0 && window_move(server.display, window, 100, 100) ? window : 0;
}

// Sets the viewer spinning with a flick as a hand makes it, steps of 6 pixels 2 ms apart, the
// last one from the centre, and the release straight after it; the pointer is left where a
// user's would be, over the window. The programs it is measured against get the same flick,
// which they ignore, so that the server has seen the same input for all. Returns the window,
// or 0.
Window spin(const XServer &server) {
    const Window window = viewer_window(server);
    if (window == 0) {
        return 0;
    }
    pointer_move(server.display, window, 138, 150);
    pointer_button(server.display, 2, true);
    for (int x = 144; x <= 156; x += 6) {
        pause_s(0.002);
        pointer_move(server.display, window, x, 150);
    }
    pointer_button(server.display, 2, false);
    return window;
}

// The programs that the viewer is measured against, and the viewer itself in each mode.
const char *const program_path[programs] = {ZELM3D_PROGRAM, ZELM3D_FOLLOWING, ZELM3D_LIT_CUBE,
                                            ZELM3D_CLEAR_AND_SWAP};

struct SpinRun {
    double fps, cpu_us_per_frame, first_frame_ms;
};

// One run of `program` spinning for two seconds, past its first frames; false if it fails.
bool measure_spin(const XServer &server, Program program, const std::string &counter, SpinRun *r) {
    CountedRun run;
    if (!run.start(server, program_path[program], counter) || spin(server) == 0) {
        return false;
    }
    pause_s(0.3);
    const double cpu_before = program_cpu_seconds(run.pid);
    r->fps = run.frames_per_second(2.0);
    const double cpu_s = program_cpu_seconds(run.pid) - cpu_before;
    r->cpu_us_per_frame = cpu_s / (r->fps * 2.0) * 1e6;
    r->first_frame_ms = run.first_frame_s * 1e3;
    return cpu_before >= 0 && r->fps > 0;
}

// Rounds of the programs, each round in another order, so that each runs first as often:
// whichever runs first is measurably slower. The ratios pair the runs of one round.
bool measure_spins(const XServer &server, const std::string &counter, int rounds, Spins *s) {
    for (int round = 0; round < rounds; round++) {
        SpinRun r[programs];
        for (int i = 0; i < programs; i++) {
            const Program p = static_cast<Program>((round + i) % programs);
            if (!measure_spin(server, p, counter, &r[p])) {
                std::fprintf(stderr, "%s did not spin in Xvfb\n", program_path[p]);
                return false;
            }
        }
        for (int p = 0; p < programs; p++) {
            s->fps[p].push_back(r[p].fps);
            s->cpu_us_per_frame[p].push_back(r[p].cpu_us_per_frame);
            s->first_frame_ms[p].push_back(r[p].first_frame_ms);
            s->ratio_to_lit_cube[p].push_back(r[p].fps / r[lit_cube].fps);
        }
        s->ratio_to_clear_and_swap.push_back(r[viewer].fps / r[clear_and_swap].fps);
        s->first_frame_ratio.push_back(r[viewer].first_frame_ms / r[lit_cube].first_frame_ms);
    }
    return true;
}

// The viewer's CPU time over 3 s, in seconds: at rest, or spinning and then unmapped, as a
// window manager does when it minimises a window. Negative if the run fails.
double cpu_over_three_seconds(const XServer &server, const std::string &counter, bool minimised) {
    CountedRun run;
    if (!run.start(server, ZELM3D_PROGRAM, counter)) {
        return -1;
    }
    if (minimised) {
        const Window window = spin(server);
        if (window == 0) {
            return -1;
        }
        pause_s(0.3);
        window_unmap(server.display, window);
    }
    pause_s(0.5);
    const double before = program_cpu_seconds(run.pid);
    pause_s(3.0);
    const double after = program_cpu_seconds(run.pid);
    return before < 0 || after < 0 ? -1 : after - before;
}

// Starts `program`, the viewer in one mode, on a display, moves its window on screen and lets
// its first frames pass; the window, or 0.
Window start_viewer(CountedRun *run, const XServer &server, const std::string &counter,
                    const char *program, const Pace &pace) {
    const bool started = run->start(server, program, counter, {}, pace.pause_us);
    const Window window = started ? viewer_window(server) : 0;
    if (window != 0) {
        pause_s(0.2);
    }
    return window;
}

// The turn, in degrees, of drag_turn's drag of the viewer in a mode on a display.
double paced_drag_turn(const XServer &server, const std::string &counter, const char *program,
                       const Pace &pace, int per_frame) {
    CountedRun run;
    const Window window = start_viewer(&run, server, counter, program, pace);
    return window == 0 ? -1 : drag_turn(server, run, window, per_frame);
}

// The spin rate, in degrees per second, that a steady drag leaves: the hand at one speed, 2
// pixels every 2 ms for 200 ms, released 1 ms after its last motion, while moving. The drag
// runs along a circle of 120 pixels about the centre, where every pixel of the way turns the
// sphere by the same angle, so that the rates measured over the windows that each display
// allows agree; its axis sweeps about a third of a radian over a 66 ms window, which shortens
// the turn by under 1 %. 0 when the cube does not spin; negative if the run fails.
double steady_spin_rate(const XServer &server, const std::string &counter, const char *program,
                        const Pace &pace) {
    CountedRun run;
    const Window window = start_viewer(&run, server, counter, program, pace);
    if (window == 0) {
        return -1;
    }
    const auto on_circle = [&](int i) {
        const double angle = 2.0 * i / 120;
        pointer_move(server.display, window,
                     150 + static_cast<int>(std::lround(120 * std::cos(angle))),
                     150 + static_cast<int>(std::lround(120 * std::sin(angle))));
    };
    on_circle(0);
    pointer_button(server.display, 2, true);
    const double start = now_s();
    for (int i = 1; i <= 100; i++) {
        pause_until_s(start + 0.002 * i);
        on_circle(i);
    }
    pause_s(0.001);
    pointer_button(server.display, 2, false);
    pause_s(0.3);
    return run.spin_rate(0.5);
}

// Of `tries` releases that come `still_s` after their last motion, how many leave the cube
// spinning, in a mode on a display. A user's release falls anywhere between two frames, so the
// tries send their last motion at phases spread evenly over one frame of 60 Hz. Negative if a
// run fails.
int release_spins(const XServer &server, const std::string &counter, const char *program,
                  const Pace &pace, double still_s, int tries) {
    int spins = 0;
    for (int t = 0; t < tries; t++) {
        CountedRun run;
        const Window window = start_viewer(&run, server, counter, program, pace);
        if (window == 0) {
            return -1;
        }
        pointer_move(server.display, window, 150, 150);
        pointer_button(server.display, 2, true);
        for (int i = 1; i <= 3; i++) {
            const int64_t frames = run.swaps();
            pointer_move(server.display, window, 150 + 2 * i, 150);
            if (!run.wait_for_frame(frames)) {
                return -1;
            }
        }
        pause_s(0.016667 * t / tries);
        pointer_move(server.display, window, 158, 150);
        pause_s(still_s);
        pointer_button(server.display, 2, false);
        pause_s(0.2);
        // A spin keeps frames coming with no input: more than the few that input asked for.
        const int64_t before = run.swaps();
        pause_s(0.2);
        spins += run.swaps() - before > 3;
    }
    return spins;
}

// A flick at 60 Hz along the row through the centre: the pointer pressed at (x, 150), held
// still for `hold_s`, then moved to pixel x_at(ms) every millisecond for `moving_ms`, and
// released 1 ms after its last motion. False if the run fails.
bool flick(const XServer &server, const std::string &counter, const char *program, int x,
           double hold_s, const std::function<int(int)> &x_at, int moving_ms, Flick *f) {
    CountedRun run;
    const Window window = start_viewer(&run, server, counter, program, paced_60_hz);
    if (window == 0) {
        return false;
    }
    pointer_move(server.display, window, x, 150);
    pointer_button(server.display, 2, true);
    pause_s(hold_s);
    const double start = now_s();
    for (int ms = 1; ms <= moving_ms; ms++) {
        pause_until_s(start + 0.001 * ms);
        pointer_move(server.display, window, x_at(ms), 150);
    }
    pause_s(0.001);
    pointer_button(server.display, 2, false);
    pause_s(0.3);
    f->spin = run.spin_rate_about(0, 1, 0.5);
    // The hand's turn along its path over its last motions, one a millisecond, per second.
    const auto hand_rate = [&](int last_ms) {
        double p[3], q[3], degrees = 0;
        sphere_point(x_at(moving_ms - last_ms), 150, p);
        for (int ms = moving_ms - last_ms + 1; ms <= moving_ms; ms++) {
            sphere_point(x_at(ms), 150, q);
            degrees += 90 * chord(p, q);
            std::copy(q, q + 3, p);
        }
        return degrees / (last_ms * 0.001);
    };
    f->hand = hand_rate(16);
    f->hand_50_ms = hand_rate(50);
    return true;
}

bool measure_paced(const XServer &server, const std::string &counter, const char *program,
                   PacedFigures *p) {
    p->unpaced_turn = paced_drag_turn(server, counter, program, unpaced, 1);
    bool ok = p->unpaced_turn >= 0;
    for (int i = 0; i < 3; i++) {
        p->turn[i] = paced_drag_turn(server, counter, program, paced_60_hz, paced_per_frame[i]);
        ok = ok && p->turn[i] >= 0;
    }
    for (int i = 0; i < spin_display_count; i++) {
        p->spin_rate[i] = steady_spin_rate(server, counter, program, *spin_displays[i]);
        ok = ok && p->spin_rate[i] >= 0;
    }
    p->flick_spins = release_spins(server, counter, program, paced_60_hz, 0.004, release_tries);
    p->unpaced_flick_spins = release_spins(server, counter, program, unpaced, 0.004, release_tries);
    p->still_spins = release_spins(server, counter, program, paced_60_hz, 0.1, release_tries);
    ok = ok && flick(
                   server, counter, program, 10, 0, [](int ms) { return 10 + 5 * ms; }, 56,
                   &p->fast_flick);
    ok = ok && flick(
                   server, counter, program, 90, 1.0, [](int ms) { return 90 + 2 * ms; }, 60,
                   &p->held_flick);
    // 1 px/ms for 150 ms, then a pixel every 20 ms for 100 ms.
    ok = ok && flick(
                   server, counter, program, 60, 0,
                   [](int ms) { return 60 + (ms <= 150 ? ms : 150 + (ms - 150) / 20); }, 250,
                   &p->slowing_hand);
    return ok && p->flick_spins >= 0 && p->unpaced_flick_spins >= 0 && p->still_spins >= 0;
}

} // namespace

ViewerFigures measure_viewer(int rounds) {
    ViewerFigures f;
    XServer server;
    std::string error;
    if (!xvfb_start(&server, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return f;
    }
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string counter =
        std::string(tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp") + "/zelm3d-bench-" +
        std::to_string(getpid());
    f.ok = measure_spins(server, counter, rounds, &f.all_threads);
    // llvmpipe on one thread, the tip for software GL.
    setenv("LP_NUM_THREADS", "1", 1);
    f.ok = f.ok && measure_spins(server, counter, rounds, &f.one_thread);
    unsetenv("LP_NUM_THREADS");
    // Mesa's GL on a thread of its own: a program that reads GL state back waits for it.
    setenv("mesa_glthread", "true", 1);
    f.ok = f.ok && measure_spins(server, counter, rounds, &f.threaded_gl);
    unsetenv("mesa_glthread");
    f.rest_cpu_s = cpu_over_three_seconds(server, counter, false);
    f.minimised_cpu_s = cpu_over_three_seconds(server, counter, true);
    f.ok = f.ok && f.rest_cpu_s >= 0 && f.minimised_cpu_s >= 0;
    f.ok = f.ok && measure_paced(server, counter, ZELM3D_PROGRAM, &f.paced[0]);
    f.ok = f.ok && measure_paced(server, counter, ZELM3D_FOLLOWING, &f.paced[1]);
    unlink(counter.c_str());
    server_stop(&server);
    return f;
}
