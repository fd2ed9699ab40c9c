// How close the viewer comes to the limits of its platform. Each figure is measured beside its
// limit in the same run and reported as a ratio:
//   a drag step against its arithmetic floor, three square roots and one cosine;
//   gltb_apply against the bare GL calls it makes;
//   a whole frame against its bare GL calls, and against a frame that only clears, on a
//   300 x 300 offscreen context;
//   the real viewer spinning in Xvfb against a program that draws the same lit cube and nothing
//   else, and against one that only clears and swaps, on all of llvmpipe's threads and on one;
//   its time from exec to the first frame; its CPU use at rest and while minimised.
// Flags: Google Benchmark's own, and --no-viewer to leave out the runs in Xvfb.
#include "app.h"
#include "scene.h"
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "offscreen_gl.h"
#include "counted_run.h"
#include "x_session.h"

#include <GL/glut.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The pixels a drag moves through: a spread of points inside and beyond the sphere's rim.
int path_x(int i) {
    return 20 + (i * 37) % 260;
}
int path_y(int i) {
    return 10 + (i * 53) % 280;
}

void start_drag(bool follow = false) {
    glut_stand_in_reset();
    gltb_set_follow(follow);
    gltb_setup(GLUT_MIDDLE_BUTTON);
    reshape(300, 300);
    gltb_on_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 150, 150);
}

void drag_step(benchmark::State &state) {
    start_drag();
    int i = 0;
    for (auto _ : state) {
        gltb_on_motion(path_x(i), path_y(i));
        i++;
    }
}
BENCHMARK(drag_step);

// The least arithmetic a step can do for path point i: the planar distance, the height and the
// normalisation of the new point q, and the chord from the previous point p, which becomes q.
double floor_chord(int i, double p[3], double q[3]) {
    const double vx = (2.0 * path_x(i) - 300) / 300;
    const double vy = (300 - 2.0 * path_y(i)) / 300;
    const double d = std::sqrt(vx * vx + vy * vy);
    const double vz = std::cos(1.570796325 * (d < 1.0 ? d : 1.0));
    const double a = 1 / std::sqrt(vx * vx + vy * vy + vz * vz);
    q[0] = vx * a;
    q[1] = vy * a;
    q[2] = vz * a;
    return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                     (q[2] - p[2]) * (q[2] - p[2]));
}

// The same points through the floor's arithmetic alone.
void drag_step_floor(benchmark::State &state) {
    int i = 0;
    double p[3] = {0, 0, 1}, q[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_chord(i, p, q));
        std::copy(q, q + 3, p);
        i++;
    }
}
BENCHMARK(drag_step_floor);

// A step in follow mode, which composes its turn onto the turn not yet drawn and onto the hand's,
// and reads the fine clock.
void drag_step_following(benchmark::State &state) {
    start_drag(true);
    int i = 0;
    for (auto _ : state) {
        gltb_on_motion(path_x(i), path_y(i));
        i++;
    }
    gltb_set_follow(false);
}
BENCHMARK(drag_step_following);

// The floor's arithmetic and the composing of one rotation: the step's axis and angle, the
// half-angle sine and cosine, and one product of unit quaternions.
void drag_step_following_floor(benchmark::State &state) {
    int i = 0;
    double p[3] = {0, 0, 1}, q[3];
    double w = 1, x = 0, y = 0, z = 0;
    for (auto _ : state) {
        const double chord = floor_chord(i, p, q);
        const double ax = p[1] * q[2] - p[2] * q[1], ay = p[2] * q[0] - p[0] * q[2];
        const double length = std::sqrt(ax * ax + ay * ay);
        const double half = 90 * chord * (M_PI / 360);
        const double c = std::cos(half), s = std::sin(half) / length;
        const double sx = s * ax, sy = s * ay;
        const double nw = c * w - sx * x - sy * y, nx = c * x + sx * w - sy * z,
                     ny = c * y + sx * z + sy * w, nz = c * z + sx * y - sy * x;
        w = nw;
        x = nx;
        y = ny;
        z = nz;
        benchmark::DoNotOptimize(w);
        std::copy(q, q + 3, p);
        i++;
    }
}
BENCHMARK(drag_step_following_floor);

// Both sides of each GL comparison start every iteration from a model-view matrix reset to the
// identity, and fold into a sound rotation: gltb_apply keeps its own orthonormal, and the bare
// calls take a fresh copy of one of the rotations that the same increment turns through. A
// matrix left to drift would shrink towards denormal numbers, whose arithmetic is slow, and
// would draw a smaller cube.
void apply(benchmark::State &state) {
    start_drag();
    gltb_on_motion(160, 150);
    for (auto _ : state) {
        glLoadIdentity();
        gltb_apply();
    }
}
BENCHMARK(apply);

// The increment of the drag from (150, 150) to (160, 150), in degrees about y.
constexpr float bare_angle = 6.0229f;

// How many rotations the bare calls turn through before they start again.
constexpr int rotation_count = 60;

// Writes the rotations of 0, 1, 2, ... increments into m, each built by GL afresh.
void make_rotations(float m[rotation_count][16]) {
    glPushMatrix();
    for (int i = 0; i < rotation_count; i++) {
        glLoadIdentity();
        glRotatef(bare_angle * static_cast<float>(i), 0, 1, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, m[i]);
    }
    glPopMatrix();
}

// The seven GL calls of gltb_apply on their own, with the same increment, folded into m.
void bare_apply(float m[16]) {
    glPushMatrix();
    glLoadIdentity();
    glRotatef(bare_angle, 0, 1, 0);
    glMultMatrixf(m);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    glMultMatrixf(m);
}

void apply_bare_gl(benchmark::State &state) {
    float rotations[rotation_count][16];
    make_rotations(rotations);
    float m[16];
    int i = 0;
    for (auto _ : state) {
        std::memcpy(m, rotations[i++ % rotation_count], sizeof m);
        glLoadIdentity();
        bare_apply(m);
    }
}
BENCHMARK(apply_bare_gl);

// Frames are finished before the next starts, so that the rendering itself is timed.
void frame(benchmark::State &state) {
    start_drag();
    gltb_on_motion(160, 150);
    for (auto _ : state) {
        display();
        glFinish();
    }
}
BENCHMARK(frame)->Unit(benchmark::kMicrosecond);

// The same frame from its bare GL calls: the rotation's seven, then the cube, turned through
// the same orientations.
void frame_bare_gl(benchmark::State &state) {
    start_drag(); // the same state as the viewer's frame
    float rotations[rotation_count][16];
    make_rotations(rotations);
    float m[16];
    int i = 0;
    for (auto _ : state) {
        std::memcpy(m, rotations[i++ % rotation_count], sizeof m);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        bare_apply(m);
        draw_cube();
        glPopMatrix();
        glFlush();
        glutSwapBuffers();
        glFinish();
    }
}
BENCHMARK(frame_bare_gl)->Unit(benchmark::kMicrosecond);

void clear_frame(benchmark::State &state) {
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        glutSwapBuffers();
        glFinish();
    }
}
BENCHMARK(clear_frame)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's median time per iteration, in nanoseconds, for the one table printed
// at the end.
class Collector : public benchmark::BenchmarkReporter {
  public:
    std::map<std::string, double> ns;

    bool ReportContext(const Context &) override {
        return true;
    }

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (single || run.aggregate_name == "median") {
                ns[run.run_name.function_name] = run.GetAdjustedRealTime() * to_ns(run.time_unit);
            }
        }
    }

  private:
    static double to_ns(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (v[(n - 1) / 2] + v[n / 2]) / 2;
}

// The smallest, the quartiles and the largest, as "min q1 median q3 max".
std::string spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        return "-";
    }
    char text[80];
    const size_t n = v.size() - 1;
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f %.3f", v[0], v[n / 4], median(v),
                  v[(3 * n + 3) / 4], v[n]);
    return text;
}

// The viewer's window, waited for and moved fully on screen; 0 if it does not come.
Window viewer_window(const XServer &server) {
    const Window window = window_wait(server.display, "Zelm 3D ", 10000);
    return window != 0 && window_move(server.display, window, 100, 100) ? window : 0;
}

// Sets the viewer spinning with a drag whose last step and release go out together; the
// pointer is left where a user's would be, over the window. The programs it is measured against
// get the same drag, which they ignore, so that the server has seen the same input for all.
// Returns the window, or 0.
Window spin(const XServer &server) {
    const Window window = viewer_window(server);
    if (window == 0) {
        return 0;
    }
    pointer_move(server.display, window, 150, 150);
    pointer_button(server.display, 2, true);
    pointer_move(server.display, window, 156, 150);
    pointer_button(server.display, 2, false);
    return window;
}

// The programs that the viewer is measured against, and the viewer itself in each mode.
enum Program { viewer, viewer_following, lit_cube, clear_and_swap, programs };
const char *const program_path[programs] = {ZELM3D_PROGRAM, ZELM3D_FOLLOWING, ZELM3D_LIT_CUBE,
                                            ZELM3D_CLEAR_AND_SWAP};

struct Spins {
    std::vector<double> fps[programs];
    std::vector<double> cpu_us_per_frame[programs];
    std::vector<double> first_frame_ms[programs];
    std::vector<double> ratio_to_lit_cube[programs];
    std::vector<double> ratio_to_clear_and_swap, first_frame_ratio;
};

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
    return cpu_before >= 0;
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

// The displays the paced figures are measured on: every swap returns this many microseconds
// late, or none for Xvfb's own pace.
struct Pace {
    const char *name;
    const char *pause_us;
};
const Pace unpaced = {"unpaced", nullptr};
const Pace paced_144_hz = {"144 Hz", "6944"}, paced_60_hz = {"60 Hz", paced_60_hz_us},
           paced_30_hz = {"30 Hz", "33333"};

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
        while (now_s() < start + 0.002 * i) {
            pause_s(0.0002);
        }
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

constexpr int paced_per_frame[3] = {1, 4, 16};
constexpr int release_tries = 20;
const Pace *const spin_displays[4] = {&unpaced, &paced_144_hz, &paced_60_hz, &paced_30_hz};

// The paced figures of one mode.
struct PacedFigures {
    double unpaced_turn = -1;               // degrees, at 1 motion a frame
    double turn[3] = {-1, -1, -1};          // degrees, at 60 Hz, at 1, 4 and 16 motions a frame
    double spin_rate[4] = {-1, -1, -1, -1}; // degrees per second, on each of spin_displays
    int flick_spins = -1, unpaced_flick_spins = -1, still_spins = -1; // of release_tries
};

bool measure_paced(const XServer &server, const std::string &counter, const char *program,
                   PacedFigures *p) {
    p->unpaced_turn = paced_drag_turn(server, counter, program, unpaced, 1);
    bool ok = p->unpaced_turn >= 0;
    for (int i = 0; i < 3; i++) {
        p->turn[i] = paced_drag_turn(server, counter, program, paced_60_hz, paced_per_frame[i]);
        ok = ok && p->turn[i] >= 0;
    }
    for (int i = 0; i < 4; i++) {
        p->spin_rate[i] = steady_spin_rate(server, counter, program, *spin_displays[i]);
        ok = ok && p->spin_rate[i] >= 0;
    }
    p->flick_spins = release_spins(server, counter, program, paced_60_hz, 0.004, release_tries);
    p->unpaced_flick_spins = release_spins(server, counter, program, unpaced, 0.004, release_tries);
    p->still_spins = release_spins(server, counter, program, paced_60_hz, 0.1, release_tries);
    return ok && p->flick_spins >= 0 && p->unpaced_flick_spins >= 0 && p->still_spins >= 0;
}

struct ViewerFigures {
    Spins all_threads, one_thread, threaded_gl;
    PacedFigures paced[2]; // the default mode, follow mode
    double rest_cpu_s = -1, minimised_cpu_s = -1;
    bool ok = false;
};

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

// The noise of an in-process figure: what repetitions of one benchmark differ by.
constexpr double in_process_noise = 0.05;

// The noise of paired runs in Xvfb: half the spread of their middle half, or the in-process
// noise where that is larger.
double paired_noise(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty()) {
        return in_process_noise;
    }
    const size_t n = ratios.size() - 1;
    return std::max(in_process_noise, (ratios[(3 * n + 3) / 4] - ratios[n / 4]) / 2);
}

// What a row says. Every measured figure here does all of its limit's work and more, so a ratio
// that beats the limit by more than the noise means a broken baseline, not a win: "suspect".
// Otherwise "met" or "MISS" against the target `threshold`, or "inconclusive" where the
// threshold lies within the noise of the ratio, so that the noise alone could decide; and
// nothing for a row without a target (threshold 0).
const char *verdict(double ratio, bool higher_is_better, double noise, double threshold) {
    if (higher_is_better ? ratio > 1 + noise : ratio < 1 - noise) {
        return "suspect";
    }
    if (threshold == 0) {
        return "";
    }
    if (std::fabs(ratio - threshold) < noise) {
        return "inconclusive";
    }
    return (higher_is_better ? ratio >= threshold : ratio <= threshold) ? "met" : "MISS";
}

// What a row whose target is agreement says: "met" when the ratio lies within `tolerance` of 1.
const char *agreement(double ratio, double tolerance) {
    return std::fabs(ratio - 1) <= tolerance ? "met" : "MISS";
}

// A row with no limit and no target.
void value_row(const char *figure, double value, const char *unit) {
    std::printf("| %-28s | %10.3f %-4s | %-26s | %15s | %6s | %-8s | %-12s |\n", figure, value,
                unit, "-", "-", "-", "-", "");
}

void row(const char *figure, double value, const char *unit, const char *limit_name, double limit,
         double ratio, const char *target, const char *verdict) {
    std::printf("| %-28s | %10.3f %-4s | %-26s | %10.3f %-4s | %6.3f | %-8s | %-12s |\n", figure,
                value, unit, limit_name, limit, unit, ratio, target, verdict);
}

} // namespace

int main(int argc, char **argv) {
    bool with_viewer = true;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--no-viewer") == 0) {
            with_viewer = false;
            std::copy(argv + i + 1, argv + argc, argv + i);
            argc--;
            i--;
        }
    }
    if (!offscreen_gl_begin(300, 300)) {
        std::fprintf(stderr, "no offscreen Mesa context\n");
        return 1;
    }
    init_scene();
    reshape(300, 300);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Collector collector;
    std::fprintf(stderr, "Running the benchmarks%s...\n",
                 with_viewer ? " and the viewer in Xvfb" : "");
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    offscreen_gl_end();

    std::printf("\n| %-28s | %-15s | %-26s | %-15s | %-6s | %-8s | %-12s |\n", "figure", "measured",
                "limit", "limit measured", "ratio", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(30, '-').c_str(),
                std::string(17, '-').c_str(), std::string(28, '-').c_str(),
                std::string(17, '-').c_str(), std::string(8, '-').c_str(),
                std::string(10, '-').c_str(), std::string(14, '-').c_str());
    auto &ns = collector.ns;
    if (ns.count("drag_step") && ns.count("drag_step_floor")) {
        const double r = ns["drag_step"] / ns["drag_step_floor"];
        row("drag step", ns["drag_step"], "ns", "3 sqrt + 1 cos", ns["drag_step_floor"], r, "<= 2",
            verdict(r, false, in_process_noise, 2));
    }
    if (ns.count("drag_step_following") && ns.count("drag_step_following_floor")) {
        const double r = ns["drag_step_following"] / ns["drag_step_following_floor"];
        row("drag step, follow mode", ns["drag_step_following"], "ns", "floor + 1 turn composed",
            ns["drag_step_following_floor"], r, "<= 2", verdict(r, false, in_process_noise, 2));
    }
    if (ns.count("apply") && ns.count("apply_bare_gl")) {
        const double r = ns["apply"] / ns["apply_bare_gl"];
        row("gltb_apply", ns["apply"], "ns", "its bare GL calls", ns["apply_bare_gl"], r, "<= 1.5",
            verdict(r, false, in_process_noise, 1.5));
    }
    if (ns.count("frame") && ns.count("frame_bare_gl")) {
        const double r = ns["frame"] / ns["frame_bare_gl"];
        row("frame, 300 x 300 offscreen", ns["frame"] / 1e3, "us", "its bare GL calls",
            ns["frame_bare_gl"] / 1e3, r, "<= 1.05", verdict(r, false, in_process_noise, 1.05));
    }
    if (ns.count("frame") && ns.count("clear_frame")) {
        const double r = ns["frame"] / ns["clear_frame"];
        row("  the same, context", ns["frame"] / 1e3, "us", "a frame that only clears",
            ns["clear_frame"] / 1e3, r, "-", verdict(r, false, in_process_noise, 0));
    }
    if (with_viewer) {
        const ViewerFigures f = measure_viewer(10);
        if (!f.ok) {
            std::fprintf(stderr, "the runs in Xvfb failed\n");
            return 1;
        }
        // The ratios are the medians of the paired runs, the figures the medians of each side.
        const Spins &a = f.all_threads, &one = f.one_thread, &threaded = f.threaded_gl;
        const auto spin_row = [](const char *figure, const char *limit, const Spins &spins,
                                 Program program, const char *target, double threshold) {
            const double r = median(spins.ratio_to_lit_cube[program]);
            row(figure, median(spins.fps[program]), "fps", limit, median(spins.fps[lit_cube]), r,
                target,
                verdict(r, true, paired_noise(spins.ratio_to_lit_cube[program]), threshold));
        };
        spin_row("spinning, Xvfb", "the lit cube alone, Xvfb", a, viewer, ">= 0.97", 0.97);
        const double to_clear = median(a.ratio_to_clear_and_swap);
        row("  the same, context", median(a.fps[viewer]), "fps", "clear and swap, Xvfb",
            median(a.fps[clear_and_swap]), to_clear, "-",
            verdict(to_clear, true, paired_noise(a.ratio_to_clear_and_swap), 0));
        // The same work per frame shows as the same CPU time per frame.
        const auto cpu_row = [](const char *figure, const char *limit, const Spins &spins) {
            const double v = median(spins.cpu_us_per_frame[viewer]);
            const double l = median(spins.cpu_us_per_frame[lit_cube]);
            row(figure, v, "us", limit, l, v / l, "-",
                verdict(v / l, false, paired_noise(spins.ratio_to_lit_cube[viewer]), 0));
        };
        cpu_row("  CPU per frame", "the lit cube alone", a);
        spin_row("  follow mode", "the lit cube alone, Xvfb", a, viewer_following, ">= 0.97", 0.97);
        spin_row("spinning, 1 llvmpipe thread", "the lit cube, 1 thread", one, viewer, ">= 0.97",
                 0.97);
        cpu_row("  CPU per frame, 1 thread", "the lit cube, 1 thread", one);
        spin_row("spinning, mesa_glthread", "lit cube, mesa_glthread", threaded, viewer, "-", 0);
        spin_row("  follow mode", "lit cube, mesa_glthread", threaded, viewer_following, "-", 0);
        const double first = median(a.first_frame_ratio);
        row("exec to first frame, Xvfb", median(a.first_frame_ms[viewer]), "ms",
            "the lit cube alone, Xvfb", median(a.first_frame_ms[lit_cube]), first, "<= 1.2",
            verdict(first, false, paired_noise(a.first_frame_ratio), 1.2));
        for (const auto &cpu : {std::pair{"CPU over 3 s at rest, Xvfb", f.rest_cpu_s},
                                std::pair{"CPU over 3 s minimised, Xvfb", f.minimised_cpu_s}}) {
            std::printf("| %-28s | %10.3f %-4s | %-26s | %10.3f %-4s | %6s | %-8s | %-12s |\n",
                        cpu.first, cpu.second, "s", "none", 0.0, "s", "-", "0",
                        cpu.second <= 0.01 ? "met" : "MISS");
        }
        // The paced figures, the default mode's beside follow mode's. Follow mode's targets are
        // agreement: within 1 % for a drag however its motions are grouped, within 5 % for a
        // spin rate on any display.
        const char *const mode_names[2] = {"default", "follow"};
        for (int m = 0; m < 2; m++) {
            const PacedFigures &p = f.paced[m];
            const bool follow = m == 1;
            char name[48];
            std::snprintf(name, sizeof name, "%s: drag 60 Hz 1/frame", mode_names[m]);
            row(name, p.turn[0], "deg", "the same, unpaced", p.unpaced_turn,
                p.turn[0] / p.unpaced_turn, follow ? "1+-0.01" : "-",
                follow ? agreement(p.turn[0] / p.unpaced_turn, 0.01) : "");
            for (int i = 1; i < 3; i++) {
                std::snprintf(name, sizeof name, "  %d motions a frame", paced_per_frame[i]);
                const double r = p.turn[i] / p.turn[0];
                row(name, p.turn[i], "deg", "1 motion a frame, 60 Hz", p.turn[0], r,
                    follow ? "1+-0.01" : "-", follow ? agreement(r, 0.01) : "");
            }
            std::snprintf(name, sizeof name, "%s: steady spin", mode_names[m]);
            value_row(name, p.spin_rate[0], "d/s");
            for (int i = 1; i < 4; i++) {
                std::snprintf(name, sizeof name, "  %s", spin_displays[i]->name);
                const double r = p.spin_rate[i] / p.spin_rate[0];
                row(name, p.spin_rate[i], "d/s", "the same, unpaced", p.spin_rate[0], r,
                    follow ? "1+-0.05" : "-", follow ? agreement(r, 0.05) : "");
            }
            std::snprintf(name, sizeof name, "%s: 4 ms flick, 60 Hz", mode_names[m]);
            row(name, p.flick_spins, "of20", "the same, unpaced", p.unpaced_flick_spins,
                static_cast<double>(p.flick_spins) / std::max(1, p.unpaced_flick_spins),
                follow ? "20 of 20" : "-",
                follow ? (p.flick_spins == release_tries ? "met" : "MISS") : "");
            std::snprintf(name, sizeof name, "%s: still 100 ms, 60 Hz", mode_names[m]);
            std::printf("| %-28s | %10.3f %-4s | %-26s | %15s | %6s | %-8s | %-12s |\n", name,
                        static_cast<double>(p.still_spins), "of20", "none", "-", "-",
                        follow ? "0 of 20" : "-",
                        follow ? (p.still_spins == 0 ? "met" : "MISS") : "");
        }
        std::printf("\nSpinning against the lit cube, the ratios of the %zu paired runs "
                    "(min q1 median q3 max):\n  all threads: %s\n  1 thread:    %s\n",
                    a.ratio_to_lit_cube[viewer].size(), spread(a.ratio_to_lit_cube[viewer]).c_str(),
                    spread(one.ratio_to_lit_cube[viewer]).c_str());
    }
    return 0;
}
