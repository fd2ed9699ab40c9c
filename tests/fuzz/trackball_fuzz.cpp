// Decodes bytes into any sequence of window sizes and viewports, window states, pointer and key
// events (the hand's own times and fractional positions too), frames, clock steps and changes of
// mode on the real modules, with the stand-in GLUT clock, and checks after every frame that the
// rotation is still a rotation and that frames keep coming exactly while the trackball spins in a
// window that can be seen. In follow mode the model beside it predicts a release's spin from the
// hand's own motions, mapped onto the sphere by its own arithmetic, and checks that a spin turns
// the way the hand last went.
#include "trackball_state.h"
#include <zelm3d/trackball.h>
#include "app.h"

#include "glut_stand_in.h"
#include "modules_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes still to decode; reads past the end give zeros.
struct Input {
    const uint8_t *data;
    size_t size;

    uint8_t byte() {
        if (size == 0) {
            return 0;
        }
        size--;
        return *data++;
    }

    int32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; i++) {
            w = w << 8 | byte();
        }
        int32_t v;
        std::memcpy(&v, &w, sizeof v);
        return v;
    }

    // Mostly values that matter (zero, edges, the extremes of int), else any int.
    int number() {
        static const int chosen[] = {0, 1, -1, 150, 299, 300, 600, INT_MAX, INT_MIN, -300};
        const uint8_t pick = byte();
        if (pick < 2 * sizeof chosen / sizeof *chosen) {
            return chosen[pick / 2];
        }
        return pick < 128 ? pick - 64 + 150 : word();
    }
};

// What the state tables say the trackball should be doing, kept beside it.
struct Expected {
    bool dragging = false;
    bool spinning = false;
    bool spin = true;
    bool visible = true;
    bool follow = false;
    int last_time = 0;
    double last_ms = 0; // on the fine clock, for follow mode
    int width = 300, height = 300;
    // The trackball's area within the window: its top left corner, and whether presses outside
    // it are another part's, with the release of such a press still to come.
    int left = 0, top = 0;
    bool bounded = false;
    bool pressed_outside = false;
    // Follow mode's hand since its press: its last sphere point, the axis of its latest step
    // that turned, and whether every step went the latest step's way.
    bool point_set = false;
    double point[3] = {0, 0, 0};
    bool turned = false;
    bool one_way = true;
    bool still_since_turn = false; // a motion that turned nothing came after the latest turn
    double latest_axis[2] = {0, 0};
    double steps_axes[64][2];
    int steps = 0;
    // The hand's positions since its press, the press's first: fine-clock times, and its turn
    // summed along its path about the eye's x and y axes, by the model's own arithmetic.
    double moved_ms = 0; // of the last motion that turned, or of the press
    double hand_ms[128];
    double hand_path[128][2];
    double hand_frame_ms[128]; // the last frame before each position, -1 before any
    int positions = 0;
    // The last frames' fine-clock times, newest last, for the program's frame; -1 for none.
    double frames_ms[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    double spin_rate_wanted = 0; // where the hand was smooth: its own rate, degrees per second
    double spin_from_ms = 0;  // fine clock, of the release that spun, or of the window shown again
    bool spin_checked = true; // the spin's first frame has been checked against the hand
    bool adopt = false;       // the release's spin is the trackball's choice
    bool hand_timed = false;  // an event of the drag came with the hand's own time
    bool moved_since_frame = false;
    double frame_ms = 0;         // fine clock, of the last frame
    bool left_is_middle = false; // the application took the left press for the middle button's
};

Expected expected;

// Takes the trackball's choice of spin for a release that the model does not predict.
void adopt_release() {
    if (expected.adopt) {
        expected.adopt = false;
        expected.spinning = gltb_current->ball.spinning;
        expected.spin_checked = true;
    }
}

void fail(const char *what) {
    std::fprintf(stderr, "trackball fault: %s\n", what);
    std::abort();
}

// The sphere point of pixel (x, y) of the window in the trackball's area of width x height from
// (left, top): the cosine height profile, each component rounded to single precision, as the
// trackball is specified to map it, positions a billion pixels off or farther held there.
void sphere_point(double x, double y, int width, int height, double p[3]) {
    const double held = 1e9;
    const double x_in = std::clamp(x - expected.left, -held, held);
    const double y_in = std::clamp(y - expected.top, -held, held);
    const float vx = static_cast<float>((2.0 * x_in - width) / width);
    const float vy = static_cast<float>((static_cast<double>(height) - 2.0 * y_in) / height);
    const double d = std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
    const float t = d < 1.0 ? static_cast<float>(d) : 1.0f;
    const float vz = static_cast<float>(std::cos(1.570796325 * t));
    const float a = static_cast<float>(1.0 / std::sqrt(static_cast<double>(vx) * vx +
                                                       static_cast<double>(vy) * vy +
                                                       static_cast<double>(vz) * vz));
    p[0] = static_cast<float>(static_cast<double>(vx) * a);
    p[1] = static_cast<float>(static_cast<double>(vy) * a);
    p[2] = static_cast<float>(static_cast<double>(vz) * a);
}

// Records the hand's position `path` at the fine clock's time.
void hand_position(const double path[2]) {
    if (expected.positions == 128) {
        expected.one_way = false; // too long to follow: no prediction
        return;
    }
    expected.hand_ms[expected.positions] = glut_stand_in.clock_ms;
    // A frame right before the position is not the one it waited through, as the trackball sees.
    const double *frames = expected.frames_ms;
    expected.hand_frame_ms[expected.positions] =
        frames[7] >= 0 && glut_stand_in.clock_ms - frames[7] < 0.5 ? frames[6] : frames[7];
    expected.hand_path[expected.positions][0] = path[0];
    expected.hand_path[expected.positions][1] = path[1];
    expected.positions++;
}

// A step of the hand in follow mode, from its last sphere point to pixel (x, y).
void hand_step(int x, int y) {
    double q[3];
    sphere_point(x, y, expected.width, expected.height, q);
    // Every motion is a position of the hand, one that turned nothing a position at rest.
    double path[2] = {0, 0};
    if (expected.positions > 0) {
        path[0] = expected.hand_path[expected.positions - 1][0];
        path[1] = expected.hand_path[expected.positions - 1][1];
    }
    if (expected.point_set) {
        const double *p = expected.point;
        const float dx = static_cast<float>(q[0] - p[0]), dy = static_cast<float>(q[1] - p[1]),
                    dz = static_cast<float>(q[2] - p[2]);
        const double degrees = static_cast<float>(90.0 * std::sqrt(static_cast<double>(dx) * dx +
                                                                   static_cast<double>(dy) * dy +
                                                                   static_cast<double>(dz) * dz));
        const double ax = static_cast<float>(p[1] * q[2] - p[2] * q[1]);
        const double ay = static_cast<float>(p[2] * q[0] - p[0] * q[2]);
        const double length = std::hypot(ax, ay);
        expected.still_since_turn = true;
        if (std::isfinite(degrees) && degrees != 0 && std::isfinite(length) && length != 0) {
            expected.turned = true;
            expected.still_since_turn = false;
            expected.moved_ms = glut_stand_in.clock_ms;
            expected.latest_axis[0] = ax / length;
            expected.latest_axis[1] = ay / length;
            path[0] += degrees * (ax / length);
            path[1] += degrees * (ay / length);
            if (expected.steps < 64) {
                expected.steps_axes[expected.steps][0] = ax / length;
                expected.steps_axes[expected.steps][1] = ay / length;
                expected.steps++;
            } else {
                expected.one_way = false; // too long to follow: no prediction
            }
        }
    }
    hand_position(path);
    std::memcpy(expected.point, q, sizeof q);
    expected.point_set = true;
}

// Starts following a new hand, at a press or a change into follow mode.
void hand_begin() {
    expected.turned = false;
    expected.one_way = true;
    expected.still_since_turn = false;
    expected.steps = 0;
    expected.moved_ms = glut_stand_in.clock_ms;
    expected.positions = 0;
    const double origin[2] = {0, 0};
    hand_position(origin);
}

// The hand's rate over its last 16 ms up to `now`, in degrees per second: its turn since the
// last position at or before now - 16 ms (or the press), over that time.
double hand_rate(double now) {
    int from = 0;
    for (int i = 0; i < expected.positions; i++) {
        if (expected.hand_ms[i] <= now - 16) {
            from = i;
        }
    }
    const double *a = expected.hand_path[from], *b = expected.hand_path[expected.positions - 1];
    const double ms = expected.hand_ms[expected.positions - 1] - expected.hand_ms[from];
    return ms > 0 ? std::hypot(b[0] - a[0], b[1] - a[1]) / ms * 1e3 : 0;
}

// Whether position i came less than half a millisecond after the one before it, bunched with it:
// such positions the trackball puts back over the frame they waited through.
bool bunched(int i) {
    return i > 0 && expected.hand_ms[i] - expected.hand_ms[i - 1] < 0.5;
}

// The earliest time the trackball may put position i back to: the last frame before its run of
// bunched positions, or the position before the run.
double earliest_ms(int i) {
    while (bunched(i)) {
        i--;
    }
    const double frame = expected.hand_frame_ms[i];
    return i > 0 ? std::max(frame, expected.hand_ms[i - 1]) : frame;
}

// The longest time between two of the program's last frames, 0 before two.
double longest_frame() {
    double longest = 0;
    for (int i = 1; i < 8; i++) {
        if (expected.frames_ms[i - 1] >= 0) {
            longest = std::max(longest, expected.frames_ms[i] - expected.frames_ms[i - 1]);
        }
    }
    return longest;
}

// The position of the hand's last motion that turned, or the press's.
int moved_position() {
    int i = expected.positions - 1;
    while (i > 0 && expected.hand_path[i][0] == expected.hand_path[i - 1][0] &&
           expected.hand_path[i][1] == expected.hand_path[i - 1][1]) {
        i--;
    }
    return i;
}

// Whether a velocity tracker has a clear velocity to read: two positions that turned at least
// 0.01 degrees from the one before, at least 5 ms apart, the newest of them within the last 36 ms
// of positions, with no wait over 36 ms between any positions from the earlier of them on (the
// tracker's 40 ms gap, less the 4 ms over which the trackball takes motions delivered together as
// one).
bool hand_clear() {
    const int n = expected.positions;
    int newest_turn = -1, earlier_turn = -1;
    for (int i = n - 1; i > 0 && earlier_turn < 0; i--) {
        // A step of less than 0.01 degrees is rounding, not the hand: a pixel turns some 0.6.
        const bool turned =
            std::hypot(expected.hand_path[i][0] - expected.hand_path[i - 1][0],
                       expected.hand_path[i][1] - expected.hand_path[i - 1][1]) >= 0.01;
        if (!turned) {
            continue;
        }
        if (newest_turn < 0) {
            newest_turn = i;
        } else if (expected.hand_ms[newest_turn] - expected.hand_ms[i] >= 5) {
            earlier_turn = i;
        }
    }
    // Positions that came alone the trackball takes at their own times, and a rest after the
    // newest turn may leave the turn over the last stretch none.
    if (earlier_turn < 0 || newest_turn != n - 1 || bunched(newest_turn) || bunched(earlier_turn) ||
        (newest_turn + 1 < n && bunched(newest_turn + 1)) ||
        (earlier_turn + 1 < n && bunched(earlier_turn + 1))) {
        return false;
    }
    for (int i = earlier_turn; i < n - 1; i++) {
        if (expected.hand_ms[i + 1] - expected.hand_ms[i] > 36) {
            return false;
        }
    }
    return true;
}

// Whether the hand was smooth over its last 100 ms up to `now`: a position at least every
// 10 ms, every step turning at a rate within a factor of 1.5 of every other's.
bool hand_smooth(double now) {
    double slowest = 1e300, fastest = 0;
    int steps = 0;
    for (int i = 1; i < expected.positions; i++) {
        if (expected.hand_ms[i] < now - 100) {
            continue;
        }
        const double ms = expected.hand_ms[i] - expected.hand_ms[i - 1];
        if (ms > 10 || bunched(i)) {
            return false;
        }
        const double rate = std::hypot(expected.hand_path[i][0] - expected.hand_path[i - 1][0],
                                       expected.hand_path[i][1] - expected.hand_path[i - 1][1]) /
                            ms;
        slowest = std::min(slowest, rate);
        fastest = std::max(fastest, rate);
        steps++;
    }
    return steps >= 5 && expected.hand_ms[0] <= now - 100 && fastest <= 1.5 * slowest &&
           slowest > 0 && now - expected.hand_ms[expected.positions - 1] < 2;
}

// Whether every step of the hand went the way of its latest one, by a clear margin.
bool hand_went_one_way() {
    if (!expected.one_way || expected.still_since_turn) {
        return false;
    }
    for (int i = 0; i < expected.steps; i++) {
        if (expected.steps_axes[i][0] * expected.latest_axis[0] +
                expected.steps_axes[i][1] * expected.latest_axis[1] <
            0.5) {
            return false;
        }
    }
    return true;
}

void trackball_button(int button, int state, double x, double y) {
    if (button != GLUT_MIDDLE_BUTTON) {
        return;
    }
    const int now = glut_stand_in.elapsed_ms;
    const double now_ms = glut_stand_in.clock_ms;
    const bool outside =
        expected.bounded &&
        !(x >= expected.left && x < static_cast<double>(expected.left) + expected.width &&
          y >= expected.top && y < static_cast<double>(expected.top) + expected.height);
    if (state == GLUT_DOWN && outside) {
        expected.pressed_outside = !expected.dragging; // not the trackball's press
        return;
    }
    if (state == GLUT_UP && expected.pressed_outside && !expected.dragging) {
        expected.pressed_outside = false; // nor its release
        return;
    }
    if (state == GLUT_DOWN) {
        expected.pressed_outside = false;
        expected.dragging = true;
        expected.hand_timed = false;
        expected.last_time = now;
        expected.last_ms = now_ms;
        expected.point_set = expected.width != 0 && expected.height != 0;
        if (expected.point_set) {
            sphere_point(x, y, expected.width, expected.height, expected.point);
        }
        if (expected.follow) {
            expected.spinning = false; // the hand holds the ball
            hand_begin();
        }
    } else if (state == GLUT_UP && expected.follow) {
        // A release with no drag open changes nothing.
        if (!expected.dragging) {
            return;
        }
        expected.dragging = false;
        // A hand that turned nothing never spins, nor one that held still for 50 ms and a frame
        // of the program's on top of a hand's 10 ms, at rest motions and all; one whose every
        // step went one way, with a clear velocity, always does on a release less than 50 ms
        // after the earliest the trackball may put its last motion back to; of any other the
        // trackball's choice is taken, and checked for its direction. A smooth hand's spin is
        // checked for its rate too.
        // The hand's own times decide, which the model does not follow.
        if (expected.hand_timed && expected.spin) {
            expected.spin_rate_wanted = 0;
            expected.spin_from_ms = now_ms;
            expected.adopt = true;
            return;
        }
        const double window = std::max(50.0, longest_frame() + 10);
        const bool slow = now_ms - expected.moved_ms >= window;
        const bool quick = now_ms - earliest_ms(moved_position()) < 50;
        if (!expected.spin) {
            return;
        }
        expected.spin_rate_wanted = 0;
        expected.spin_from_ms = now_ms;
        if (slow || !expected.turned) {
            expected.spinning = false;
        } else if (quick && hand_went_one_way() && hand_clear()) {
            expected.spinning = true;
            expected.spin_checked = false;
            if (hand_smooth(now_ms)) {
                expected.spin_rate_wanted = hand_rate(now_ms);
            }
        } else {
            expected.adopt = true; // once the trackball has taken the release
        }
    } else if (state == GLUT_UP) {
        expected.dragging = false;
        // The 10 ms rule on the hand's own times, where the last drag took them, a release with
        // no drag open after it too.
        if (expected.hand_timed && expected.spin) {
            expected.adopt = true;
            return;
        }
        const bool quick =
            static_cast<uint32_t>(now) - static_cast<uint32_t>(expected.last_time) < 10;
        // Only an increment that turns the model by a finite angle starts a spin.
        const Float3 a = gltb_current->increment.axis;
        const float angle = gltb_current->increment.angle;
        const double axis = std::hypot(a.x, a.y, a.z);
        const bool turns = angle != 0 && std::isfinite(angle) && std::isfinite(axis) && axis != 0;
        if (quick && expected.spin && turns) {
            expected.spinning = true;
        } else if (expected.spin) {
            expected.spinning = false;
        }
    }
}

void trackball_motion(int x, int y) {
    if (expected.dragging && expected.width != 0 && expected.height != 0) {
        expected.last_time = glut_stand_in.elapsed_ms;
        expected.last_ms = glut_stand_in.clock_ms;
        expected.moved_since_frame = true;
        hand_step(x, y);
    }
}

Matrix last_frame;

// How many smooth hands' spins the rate oracle checked, and how many were within its tolerance.
struct RateOracle {
    long checked = 0, within = 0;
} rate_oracle;

void check_frame() {
    const Matrix m = trackball_frame();
    // A frame within 2 ms of the one before, with no motion between, turns by the spin alone,
    // and by less than 40 degrees even at a hand's fastest: its axis tells the spin's way.
    const bool spin_alone =
        !expected.moved_since_frame && glut_stand_in.clock_ms - expected.frame_ms <= 2;
    const double previous_frame_ms = expected.frame_ms;
    expected.moved_since_frame = false;
    expected.frame_ms = glut_stand_in.clock_ms;
    std::memmove(expected.frames_ms, expected.frames_ms + 1, 7 * sizeof *expected.frames_ms);
    expected.frames_ms[7] = glut_stand_in.clock_ms;
    if (!expected.spin_checked && expected.follow && expected.spinning && expected.visible &&
        spin_alone) {
        const Turn t = turn_between(last_frame, m);
        if (t.degrees > 1e-3) {
            if (t.x * expected.latest_axis[0] + t.y * expected.latest_axis[1] <= 0) {
                fail("the spin turns against the way the hand last went");
            }
            // A smooth hand's spin is within 35 % of the hand's own rate over its last 16 ms; the
            // spin turns from the release on, and from a hidden window's showing again.
            const double ms =
                glut_stand_in.clock_ms - std::max(previous_frame_ms, expected.spin_from_ms);
            if (expected.spin_rate_wanted > 0 && ms > 0) {
                const double ratio = t.degrees / ms * 1e3 / expected.spin_rate_wanted;
                rate_oracle.checked++;
                rate_oracle.within += ratio >= 0.65 && ratio <= 1.35;
                // The count as the run goes, since libFuzzer ends it without exit handlers.
                if ((rate_oracle.checked & (rate_oracle.checked - 1)) == 0) {
                    std::fprintf(stderr,
                                 "rate oracle: %ld smooth hands checked, %ld within 35 %%\n",
                                 rate_oracle.checked, rate_oracle.within);
                }
                if (ratio < 0.65 || ratio > 1.35) {
                    std::fprintf(stderr, "spin %.1f deg/s, hand %.1f deg/s\n", t.degrees / ms * 1e3,
                                 expected.spin_rate_wanted);
                    fail("a smooth hand's spin is not within 35 % of the hand's own rate");
                }
            }
            expected.spin_checked = true;
        }
    }
    last_frame = m;

    for (float v : m) {
        if (!std::isfinite(v)) {
            fail("the rotation holds a value that is not finite");
        }
    }
    if (orthonormality_error(m) > 1e-5) {
        fail("the rotation is not orthonormal");
    }
    if (std::fabs(determinant(m) - 1) > 1e-5) {
        fail("the rotation's determinant is not +1");
    }
    const bool frames_wanted = expected.spinning && expected.visible;
    if ((glut_stand_in.idle != nullptr) != frames_wanted) {
        fail(frames_wanted ? "spinning in sight without the idle callback"
                           : "the idle callback outlives the spin or runs while out of sight");
    }
}

// Puts the trackball at rest in a 300 x 300 window with the identity rotation.
void start_afresh() {
    glLoadIdentity();
    modules_reset();
    compute_normals();
    reshape(300, 300);
    expected = Expected{};
    last_frame = identity_matrix();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        if (!offscreen_gl_begin(300, 300)) {
            fail("no offscreen Mesa context");
        }

        init_scene();
        return true;
    }();
    (void)ready;
    start_afresh();

    Input in = {data, size};
    // The hand's own clock, which the timed events read from, far from the library's.
    double hand_clock = 1e9;
    while (in.size > 0) {
        const uint8_t code = in.byte();
        if (code == 255) {
            // A viewport anywhere, of any size, in the window or not.
            const int x = in.number(), y = in.number(), width = in.number(), height = in.number();
            gltb_set_viewport(x, y, width, height);
            expected.left = x;
            expected.top = y;
            expected.bounded = true;
            expected.width = width;
            expected.height = height;
            continue;
        }
        if (code >= 247) {
            // An event with the hand's own time: mostly a few milliseconds on, now and then any
            // time at all, one that is not a number included; fractional positions.
            const uint8_t step = in.byte();
            double time;
            if (step < 240) {
                hand_clock += step / 16.0;
                time = hand_clock;
            } else {
                const int32_t bits = in.word();
                const double odd[] = {NAN, INFINITY, -INFINITY, -1e300, 1e300, 0};
                time = step < 246 ? odd[step - 240] : static_cast<double>(bits);
            }
            const double x = in.number() + in.byte() / 256.0, y = in.number() + in.byte() / 256.0;
            if (code < 251) {
                if (expected.dragging) {
                    expected.hand_timed = true;
                    expected.one_way = false; // no prediction for this hand
                }
                gltb_on_motion_at(x, y, time);
            } else {
                const bool pressed = code < 253;
                const int button = code % 2 == 0 ? GLUT_MIDDLE_BUTTON : GLUT_LEFT_BUTTON;
                if (button == GLUT_MIDDLE_BUTTON) {
                    if (pressed) {
                        trackball_button(button, GLUT_DOWN, x, y);
                        expected.hand_timed = true;
                        expected.one_way = false;
                    } else {
                        expected.hand_timed = expected.hand_timed || expected.dragging;
                        trackball_button(button, GLUT_UP, x, y);
                    }
                }
                gltb_on_button_at(button, pressed, x, y, time);
                adopt_release();
            }
            continue;
        }
        switch (code % 13) {
        case 0: {
            const int width = in.number(), height = in.number();
            gltb_resize(width, height);
            expected.left = expected.top = 0;
            expected.bounded = false;
            expected.width = width;
            expected.height = height;
            break;
        }
        case 1: {
            const int width = in.number(), height = in.number();
            reshape(width, height);
            if (height != 0) {
                expected.left = expected.top = 0;
                expected.bounded = false;
                expected.width = width;
                expected.height = height;
            }
            break;
        }
        case 2: {
            // Any button and any state, not only GLUT's.
            const int button = in.number(), state = in.number();
            const int x = in.number(), y = in.number();
            trackball_button(button, state, x, y);
            gltb_on_mouse(button, state, x, y);
            adopt_release();
            break;
        }
        case 3: {
            const int x = in.number(), y = in.number();
            trackball_motion(x, y);
            gltb_on_motion(x, y);
            break;
        }
        case 4: {
            int button = in.byte() % 5;
            const int state = in.byte() % 2;
            glut_stand_in.modifiers = in.byte() % 8; // Shift, Ctrl and Alt in any mix
            const int x = in.number(), y = in.number();
            // A left press with Shift, and the release that ends it, are the middle button's.
            if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) {
                expected.left_is_middle = (glut_stand_in.modifiers & GLUT_ACTIVE_SHIFT) != 0;
            }
            const int routed =
                button == GLUT_LEFT_BUTTON && expected.left_is_middle ? GLUT_MIDDLE_BUTTON : button;
            if (button == GLUT_LEFT_BUTTON && state == GLUT_UP) {
                expected.left_is_middle = false;
            }
            trackball_button(routed, state, x, y);
            mouse(button, state, x, y);
            adopt_release();
            break;
        }
        case 5: {
            const int x = in.number(), y = in.number();
            trackball_motion(x, y);
            motion(x, y);
            break;
        }
        case 6: {
            const uint8_t key = in.byte();
            keyboard(key == 27 ? 28 : key, in.number(), in.number());
            break;
        }
        case 7:
            check_frame();
            break;
        case 8: {
            // Small steps mostly, and now and then any jump, wrap-around of the clock included.
            const uint8_t step = in.byte();
            const uint32_t now = static_cast<uint32_t>(glut_stand_in.elapsed_ms) +
                                 (step < 200 ? step % 16 : static_cast<uint32_t>(in.word()));
            std::memcpy(&glut_stand_in.elapsed_ms, &now, sizeof now);
            // The fine clock runs on with it, never back, and with a fraction.
            const double whole = step < 200 ? step % 16 : in.byte();
            glut_stand_in.clock_ms += whole + in.byte() / 256.0;
            break;
        }
        case 9: {
            const bool enabled = in.byte() % 2;
            gltb_set_spin(enabled);
            expected.spin = enabled;
            if (!enabled) {
                expected.spinning = false;
            }
            break;
        }
        case 10:
            if (glut_stand_in.idle != nullptr) {
                glut_stand_in.idle();
            }
            break;
        case 11: {
            // GLUT's four window states, and any other value.
            const uint8_t pick = in.byte();
            const int status = pick < 200 ? pick % 4 : in.number();
            gltb_on_window_status(status);
            const bool visible = status == GLUT_FULLY_RETAINED || status == GLUT_PARTIALLY_RETAINED;
            if (visible && !expected.visible) {
                expected.spin_from_ms = glut_stand_in.clock_ms;
            }
            expected.visible = visible;
            break;
        }
        case 12: {
            const bool on = in.byte() % 2;
            if (on != expected.follow) {
                expected.spinning = false;
                std::fill(expected.frames_ms, expected.frames_ms + 8,
                          -1.0);                           // frames since the change
                expected.last_ms = glut_stand_in.clock_ms; // a drag is timed from the change
                expected.spin_checked = true;
                hand_begin();
            }
            gltb_set_follow(on);
            expected.follow = on;
            break;
        }
        }
    }
    check_frame();
    return 0;
}
