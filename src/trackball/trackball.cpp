// The trackball's entry points, which act on the current trackball (the current GLUT window's, or
// the program's selected key's): the table of trackballs and their switches, the mapping of the
// pointer onto the virtual sphere, and the drag, which each mode's file turns into a rotation
// (trackball_default.cpp, trackball_follow.cpp). No GL or GLUT call is made here: the host
// (trackball_host.h) answers for the window system, and the GLUT layer adds GL's matrix stack.

// The trackball's preconditions are checked in every build, Release included.
#undef NDEBUG

#include "trackball_rotation.h"
#include "trackball_clock.h"
#include "trackball_host.h"
#include "trackball_state.h"

#include <zelm3d/trackball.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

GltbTrackball gltb_trackballs[gltb_capacity];
GltbTrackball *gltb_current = nullptr;

// The switches thrown while no window was current, before glutCreateWindow: every trackball set
// up afterwards starts with them. Constant-initialised, since a program's constructor may throw
// them before this file's dynamic initialisers run.
static GltbSwitches gltb_first_switches;

// Whether the mode among the first switches was chosen; where it was not, a trackball starts in
// the mode its host asks for.
static bool gltb_first_mode_chosen = false;

// The key the program last passed to gltb_select, once it has; GLUT's current window selects
// instead.
static intptr_t gltb_selected = 0;
static bool gltb_selected_once = false;

// Whether some window has been set up since the start: before that, a call other than a switch
// is a programming error.
static bool gltb_set_up_once = false;

void gltb_reset(void) {
    std::fill(gltb_trackballs, gltb_trackballs + gltb_capacity, GltbTrackball{});
    gltb_current = nullptr;
    gltb_first_switches = {};
    gltb_first_mode_chosen = false;
    gltb_selected = 0;
    gltb_selected_once = false;
    gltb_set_up_once = false;
    gltb_host_spin_frames(nullptr, 0);
}

// The slot of `key`, or null. Keys are looked up, not indexed by: GLUT gives menus ids too, so a
// program's windows may be 1, 5, 6 and 7, and a GLFW program's keys are its windows' pointers.
static GltbTrackball *gltb_find(intptr_t key) {
    for (GltbTrackball &t : gltb_trackballs) {
        if (t.in_use && t.key == key) {
            return &t;
        }
    }
    return nullptr;
}

// Writes the key that calls act on: the current window's or the selected one, else the host's
// default (the core's key 0, before the program selects any); false where there is none (no
// GLUT window yet). `*chosen` says whether a window or a selection chose it.
static bool gltb_key(intptr_t *key, bool *chosen) {
    *chosen = gltb_host_key(gltb_selected_once ? &gltb_selected : nullptr, key);
    return *chosen || gltb_host_default_key(key);
}

GltbTrackball *gltb_find_current(void) {
    assert(gltb_set_up_once && "call gltb_setup first");
    intptr_t key;
    bool chosen;
    GltbTrackball *t = gltb_key(&key, &chosen) ? gltb_find(key) : nullptr;
    return t != nullptr && t->ball.button != -1 ? t : nullptr;
}

bool gltb_enter(void) {
    gltb_current = gltb_find_current();
    return gltb_current != nullptr;
}

// Makes the current key's slot the current trackball, taking a free one with the first switches
// where the key has none; aborts, naming the limit, when every slot is taken.
static GltbTrackball &gltb_take_slot(intptr_t key) {
    gltb_current = gltb_find(key);
    if (gltb_current == nullptr) {
        for (GltbTrackball &t : gltb_trackballs) {
            if (!t.in_use) {
                gltb_current = &t;
                break;
            }
        }
        if (gltb_current == nullptr) {
            std::fprintf(stderr,
                         "zelm3d-trackball: at most %d windows have a trackball at once; call "
                         "gltb_teardown in a window that is done with its trackball\n",
                         gltb_capacity);
            std::abort();
        }
        *gltb_current = GltbTrackball{};
        gltb_current->in_use = true;
        gltb_current->key = key;
        gltb_current->switches = gltb_first_switches;
        if (!gltb_first_mode_chosen) {
            gltb_current->switches.follow = gltb_host_follows;
        }
    }
    return *gltb_current;
}

// The slot that a switch thrown now goes to: the current window's or the selected key's, taken
// where it has none, so that its set-up starts with it. Where neither chose a key, the default
// key's trackball once it is set up; before that null, and the switch is one of the first
// switches, where every later set-up starts.
static GltbTrackball *gltb_switches_slot(void) {
    intptr_t key;
    bool chosen;
    gltb_current = nullptr;
    if (!gltb_key(&key, &chosen)) {
        return nullptr;
    }
    if (chosen) {
        return &gltb_take_slot(key);
    }
    GltbTrackball *t = gltb_find(key);
    if (t != nullptr && t->ball.button != -1) {
        gltb_current = t;
    }
    return gltb_current;
}

// Writes the identity into m.
static void gltb_write_identity(float m[16]) {
    for (int i = 0; i < 16; i++) {
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
}

// Whether trackball t's spin asks for frames through the idle callback: only while it spins and
// its window can be seen, since GLUT draws nothing for a hidden or covered window, and would call
// the idle callback in a tight loop for it.
static bool gltb_asks_for_frames(const GltbTrackball &t) {
    return t.in_use && t.switches.use_idle && t.ball.spinning && t.ball.visible;
}

// Tells the host every window whose spin asks for frames.
static void gltb_request_spin_frames(void) {
    intptr_t keys[gltb_capacity];
    int count = 0;
    for (const GltbTrackball &t : gltb_trackballs) {
        if (gltb_asks_for_frames(t)) {
            keys[count++] = t.key;
        }
    }
    gltb_host_spin_frames(keys, count);
}

// Asks for the frames that trackball t's spin needs, or hands the idle callback back, unless t
// leaves GLUT's idle callback to the program.
static void gltb_update_idle(const GltbTrackball &t) {
    if (t.switches.use_idle) {
        gltb_request_spin_frames();
    }
}

// Ends trackball t's spin in progress and takes out its idle callback, as a slow release does.
static void gltb_stop_spin(GltbTrackball &t) {
    if (t.ball.spinning) {
        t.ball.spinning = false;
        gltb_update_idle(t);
    }
}

GltbTrackball &gltb_set_up(int button) {
    intptr_t key;
    bool chosen;
    const bool has_key = gltb_key(&key, &chosen);
    assert(has_key && "set a trackball up in a window: call it after glutCreateWindow");
    GltbTrackball &t = gltb_take_slot(key);
    gltb_stop_spin(t);
    t.ball.button = button;
    t.increment.angle = 0;
    t.increment.undrawn = false;
    t.following = {}; // a release with no press since spins nothing
    gltb_set_up_once = true;
    return t;
}

void gltb_setup_without_gl(int button) {
    gltb_write_identity(gltb_set_up(button).ball.matrix);
}

void gltb_teardown(void) {
    assert(gltb_set_up_once && "call gltb_setup first");
    intptr_t key;
    bool chosen;
    GltbTrackball *t = gltb_key(&key, &chosen) ? gltb_find(key) : nullptr;
    if (t == nullptr) {
        return;
    }
    // Its spin's frames end with it; the slot is free for another window.
    gltb_stop_spin(*t);
    *t = GltbTrackball{};
}

// Sets the current trackball's area within its window; `bounded` where presses outside it are
// not the trackball's.
static void gltb_set_area(int left, int top, int width, int height, bool bounded) {
    if (!gltb_enter()) {
        return;
    }
    GltbBall &b = gltb_current->ball;
    b.sized = true;
    b.left = left;
    b.top = top;
    b.width = width;
    b.height = height;
    b.bounded = bounded;
}

void gltb_resize(int width, int height) {
    gltb_set_area(0, 0, width, height, false);
}

void gltb_set_viewport(int x, int y, int width, int height) {
    gltb_set_area(x, y, width, height, true);
}

void gltb_select(intptr_t key) {
    gltb_selected = key;
    gltb_selected_once = true;
}

bool gltb_any_spinning(void) {
    return std::any_of(gltb_trackballs, gltb_trackballs + gltb_capacity,
                       [](const GltbTrackball &t) { return t.in_use && t.ball.spinning; });
}

void gltb_set_spin(bool enabled) {
    GltbTrackball *slot = gltb_switches_slot();
    if (slot == nullptr) {
        gltb_first_switches.spin = enabled;
        return;
    }
    GltbTrackball &t = *slot;
    t.switches.spin = enabled;
    // Switched off, the trackball hands the idle callback back: a spin in progress ends here,
    // with its own idle callback taken out, and none is put in again until it is switched on.
    // An open drag keeps its last step until its release.
    // While the window is hidden the program may hold the idle callback, so it is left alone.
    if (!enabled && t.ball.spinning) {
        t.ball.spinning = false;
        if (!t.ball.dragging) {
            t.increment.angle = 0;
        }
        if (t.ball.visible) {
            gltb_update_idle(t);
        }
    }
}

void gltb_switch_idle(bool enabled) {
    GltbTrackball *slot = gltb_switches_slot();
    if (slot == nullptr) {
        gltb_first_switches.use_idle = enabled;
        return;
    }
    GltbTrackball &t = *slot;
    if (t.switches.use_idle == enabled) {
        return;
    }
    t.switches.use_idle = enabled;
    // A spin in progress that can be seen takes its frames along: asked for through the idle
    // callback, or the idle callback handed back to the program.
    if (t.ball.spinning && t.ball.visible) {
        gltb_request_spin_frames();
    }
}

bool gltb_spinning(void) {
    const GltbTrackball *t = gltb_find_current();
    return t != nullptr && t->ball.spinning;
}

bool gltb_begin_frame(void) {
    if (!gltb_enter()) {
        return false;
    }
    GltbTrackball &t = *gltb_current;
    gltb_host_frame_drawn(t.key);
    if (t.switches.follow) {
        gltb_follow_fold(t.following, t.ball.spinning, t.ball.matrix, gltb_clock_ms());
    }
    return true;
}

// The frame's fold of the current trackball, the same as gltb_apply's in double rather than on
// GL's matrix stack; false where its window has none.
static bool gltb_fold_frame(void) {
    if (!gltb_begin_frame()) {
        return false;
    }
    GltbTrackball &t = *gltb_current;
    if (!t.switches.follow) {
        gltb_default_fold(t.increment, false, t.ball.matrix);
    }
    return true;
}

void gltb_apply_to(float matrix[16]) {
    if (!gltb_fold_frame()) {
        return;
    }
    // matrix x rotation, column-major, as glMultMatrixf multiplies.
    const float *r = gltb_current->ball.matrix;
    float product[16];
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += static_cast<double>(matrix[4 * k + row]) * r[4 * column + k];
            }
            product[4 * column + row] = static_cast<float>(sum);
        }
    }
    std::memcpy(matrix, product, sizeof product);
}

void gltb_apply_to_view(float model_view[16], const float pivot[3]) {
    if (gltb_fold_frame()) {
        gltb_turn_in_view(model_view, gltb_current->ball.matrix, pivot);
    }
}

void gltb_get_rotation(float rotation[16]) {
    const GltbTrackball *t = gltb_find_current();
    if (t == nullptr) {
        gltb_write_identity(rotation);
        return;
    }
    std::memcpy(rotation, t->ball.matrix, sizeof t->ball.matrix);
}

// How far a rotation may be off in any element from the rotation nearest to it, and the
// translation and the projective row from none: a matrix a program built in single precision
// from sines and cosines is off by some 1e-7, one it read back from a long chain of products by
// some 1e-5.
static constexpr double gltb_rotation_tolerance = 1e-3;

// Whether element i of a column-major matrix is in its 3 x 3 part, not in the translation or the
// projective row.
static constexpr bool gltb_in_3x3(int i) {
    return i < 12 && i % 4 != 3;
}

bool gltb_set_rotation(const float rotation[16]) {
    if (!gltb_enter()) {
        return false;
    }
    // A rotation to within the tolerance, element by element: finite, with no translation and no
    // projective row, and its 3 x 3 part that near the rotation nearest to it, which a
    // reflection has none of.
    double nearest[3][3];
    for (int i = 0; i < 16; i++) {
        if (!std::isfinite(rotation[i]) ||
            (!gltb_in_3x3(i) &&
             std::fabs(rotation[i] - (i == 15 ? 1.0 : 0.0)) > gltb_rotation_tolerance)) {
            return false;
        }
    }
    if (!gltb_nearest_rotation(rotation, nearest)) {
        return false;
    }
    for (int i = 0; i < 12; i++) {
        if (gltb_in_3x3(i) &&
            std::fabs(rotation[i] - nearest[i % 4][i / 4]) > gltb_rotation_tolerance) {
            return false;
        }
    }
    GltbTrackball &t = *gltb_current;
    float *matrix = t.ball.matrix;
    gltb_write_identity(matrix);
    for (int i = 0; i < 12; i++) {
        if (gltb_in_3x3(i)) {
            matrix[i] = static_cast<float>(nearest[i % 4][i / 4]);
        }
    }
    // The model holds still where it was put: no spin, and no turn from before it. A drag in
    // progress goes on from here with its next motion.
    gltb_stop_spin(t);
    t.increment.angle = 0;
    t.increment.undrawn = false;
    t.following.undrawn = GltbQuaternion{};
    return true;
}

// Writes into v the point of the virtual sphere under pixel (x, y) of a width x height window.
static void gltb_map_to_sphere(double x, double y, int width, int height, Float3 *v) {
    v->x = static_cast<float>((2.0 * x - width) / width);
    v->y = static_cast<float>((static_cast<double>(height) - 2.0 * y) / height);

    // Outside the inscribed ellipse every point lies on its rim.
    const double d = std::sqrt(static_cast<double>(v->x) * v->x + static_cast<double>(v->y) * v->y);
    const float t = d < 1.0 ? static_cast<float>(d) : 1.0f;

    // The factor is a shade below pi/2, so that a rim point keeps a non-zero height.
    v->z = static_cast<float>(std::cos(1.570796325 * t));

    const float a = static_cast<float>(1.0 / std::sqrt(static_cast<double>(v->x) * v->x +
                                                       static_cast<double>(v->y) * v->y +
                                                       static_cast<double>(v->z) * v->z));
    v->x = static_cast<float>(static_cast<double>(v->x) * a);
    v->y = static_cast<float>(static_cast<double>(v->y) * a);
    v->z = static_cast<float>(static_cast<double>(v->z) * a);
}

// The current trackball's window size in pixels: the last resize's, or GLUT's window's until a
// reshape gives one, so that a GLUT program with no reshape callback still turns its model.
// Without GLUT, no size until a resize.
static void gltb_size(int *width, int *height) {
    const GltbBall &b = gltb_current->ball;
    *width = b.width;
    *height = b.height;
    if (!b.sized && !gltb_host_window_size(width, height)) {
        *width = *height = 0;
    }
}

// The farthest a position counts from the window, in pixels: every point beyond it lies on the
// rim in its direction anyway, and the mapping's arithmetic stays finite.
static constexpr double gltb_farthest = 1e9;

// Writes into v the current trackball's sphere point under pixel (x, y) of its window; false,
// with nothing written, where the trackball's area has no width or no height, and so no sphere to
// map onto, or the position is not a number: drags there only keep their dragging flag and their
// time.
static bool gltb_sphere_point(double x, double y, Float3 *v) {
    const GltbBall &b = gltb_current->ball;
    int width, height;
    gltb_size(&width, &height);
    if (width == 0 || height == 0 || !std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    gltb_map_to_sphere(std::clamp(x - b.left, -gltb_farthest, gltb_farthest),
                       std::clamp(y - b.top, -gltb_farthest, gltb_farthest), width, height, v);
    return true;
}

// Whether pixel (x, y) of the window lies outside the current trackball's viewport, where one was
// set: a press there belongs to another part of the window.
static bool gltb_outside_viewport(double x, double y) {
    const GltbBall &b = gltb_current->ball;
    return b.bounded && !(x >= b.left && x < static_cast<double>(b.left) + b.width && y >= b.top &&
                          y < static_cast<double>(b.top) + b.height);
}

// The library's clocks now, with the program's own time where it gave a finite one.
static GltbWhen gltb_when(const double *hand_ms) {
    const bool timed = hand_ms != nullptr && std::isfinite(*hand_ms);
    return {gltb_host_ms(), gltb_clock_ms(), timed, timed ? *hand_ms : 0};
}

// The time of an event `when` on the current drag's clock, in milliseconds: the fine clock's in a
// drag off the hand's clock, else the program's own, or for an event that gave none the drag's
// last time plus the fine clock's since then.
static double gltb_drag_ms(const GltbBall &b, const GltbWhen &when) {
    if (!b.hand_timed) {
        return when.clock_ms;
    }
    return when.timed ? when.hand_ms : b.last_ms + (when.clock_ms - b.last_clock_ms);
}

// Puts the current drag on the hand's clock at an event `when` that gave the hand's time: the
// drag's times so far move with it, by the fine clock since them.
static void gltb_take_hand_clock(GltbTrackball &t, const GltbWhen &when) {
    GltbBall &b = t.ball;
    if (b.hand_timed || !when.timed) {
        return;
    }
    const double offset = when.hand_ms - when.clock_ms;
    b.hand_timed = true;
    b.last_ms += offset;
    b.moved_ms += offset;
    if (t.switches.follow) {
        gltb_follow_shift(t.following, offset);
    }
}

// Starts a drag of the current trackball at (x, y), in the pointer's coordinates, at `when`.
static void gltb_press(double x, double y, const GltbWhen &when) {
    GltbTrackball &t = *gltb_current;
    GltbBall &b = t.ball;
    if (gltb_outside_viewport(x, y)) {
        // Not the trackball's press, nor will its release be, unless a drag is open already.
        b.pressed_outside = !b.dragging;
        return;
    }
    b.pressed_outside = false;
    b.dragging = true;
    b.hand_timed = when.timed;
    b.timed_motions = false;
    b.last_ms = gltb_drag_ms(b, when);
    b.moved_ms = b.last_ms;
    b.last_clock_ms = when.clock_ms;
    t.increment.last_time = when.host_ms;
    if (t.switches.follow) {
        gltb_stop_spin(t); // the hand holds the ball
        gltb_follow_begin(t.following, b.last_ms);
    }
    b.point_set = gltb_sphere_point(x, y, &b.last_point);
}

// Ends a drag of the current trackball at `when`, and decides whether the model spins.
static void gltb_release(const GltbWhen &when) {
    GltbTrackball &t = *gltb_current;
    GltbBall &b = t.ball;
    if (b.pressed_outside && !b.dragging) {
        b.pressed_outside = false; // the release of a press that was not the trackball's
        return;
    }
    const bool was_dragging = b.dragging;
    b.dragging = false;
    if (was_dragging) {
        gltb_take_hand_clock(t, when);
    }
    const double ms = gltb_drag_ms(b, when);
    if (t.switches.follow) {
        // With no drag open there is no hand to spin by.
        if (t.switches.spin && was_dragging) {
            b.spinning = gltb_follow_release(t.following, b.hand_timed, ms, when.clock_ms);
            gltb_update_idle(t);
        }
        return;
    }

    // GLUT's clock, unsigned, so that a release just after its 32-bit milliseconds wrap is still
    // quick; the program's own times as they are.
    const double since_last =
        b.hand_timed ? ms - b.moved_ms
                     : static_cast<double>(static_cast<uint32_t>(when.host_ms) -
                                           static_cast<uint32_t>(t.increment.last_time));
    if (t.switches.spin && gltb_default_release(t.increment, since_last)) {
        b.spinning = true; // the last increment goes on being folded in every frame
        gltb_update_idle(t);
    } else {
        t.increment.angle = 0;
        if (t.switches.spin) {
            b.spinning = false;
            gltb_update_idle(t);
        }
    }
}

// A drag step of the current trackball to (x, y), in the pointer's coordinates, at `when`.
static void gltb_motion(double x, double y, const GltbWhen &when) {
    GltbTrackball &t = *gltb_current;
    GltbBall &b = t.ball;
    Float3 q;
    // Once motions come with the hand's times, they hold its path: one without a time is the
    // same motion handed on again, as a GLUT callback does beside the program's own timed call.
    if (!b.dragging || (b.timed_motions && !when.timed) || !gltb_sphere_point(x, y, &q)) {
        return;
    }
    gltb_take_hand_clock(t, when);
    b.timed_motions = b.timed_motions || when.timed;
    const double ms = gltb_drag_ms(b, when);
    // A motion with the hand's time that does not move, such as the sample a page hands on at
    // the release, is the hand at rest at that time: follow mode keeps it as a position at rest,
    // and the default mode takes no step from it, its increment and its last movement's time
    // kept, so that the release after it is timed by it and judged by the last movement.
    const bool at_rest = when.timed && b.point_set && q.x == b.last_point.x &&
                         q.y == b.last_point.y && q.z == b.last_point.z;
    // A press while the window had no area left this drag no point to step from, so its first
    // step only finds one.
    if (t.switches.follow) {
        gltb_follow_step(t.following, b.point_set ? b.last_point : q, q, ms);
    } else if (b.point_set && !at_rest) {
        gltb_default_step(t.increment, b.last_point, q);
    }
    b.point_set = true;
    b.last_point = q;
    b.last_ms = ms;
    b.last_clock_ms = when.clock_ms;
    if (!at_rest) {
        b.moved_ms = ms;
        t.increment.last_time = when.host_ms;
    }
    gltb_host_step_taken();
}

void gltb_begin_drag(int x, int y, int time) {
    assert(gltb_set_up_once && "call gltb_setup first");
    GltbWhen when = gltb_when(nullptr);
    when.host_ms = time;
    gltb_press(x, y, when);
}

void gltb_end_drag(int time) {
    assert(gltb_set_up_once && "call gltb_setup first");
    GltbWhen when = gltb_when(nullptr);
    when.host_ms = time;
    gltb_release(when);
}

void gltb_on_mouse(int button, int state, int x, int y) {
    if (!gltb_enter() || button != gltb_current->ball.button) {
        return;
    }
    if (state == GLTB_DOWN) {
        gltb_begin_drag(x, y, gltb_host_ms());
    } else if (state == GLTB_UP) {
        gltb_end_drag(gltb_host_ms());
    }
}

void gltb_on_button(int button, bool pressed, int x, int y) {
    gltb_on_mouse(button, pressed ? GLTB_DOWN : GLTB_UP, x, y);
}

void gltb_on_button_at(int button, bool pressed, double x, double y, double time_ms) {
    if (!gltb_enter() || button != gltb_current->ball.button) {
        return;
    }
    const GltbWhen when = gltb_when(&time_ms);
    if (pressed) {
        gltb_press(x, y, when);
    } else {
        gltb_release(when);
    }
}

void gltb_on_motion(int x, int y) {
    if (gltb_enter()) {
        gltb_motion(x, y, gltb_when(nullptr));
    }
}

void gltb_on_motion_at(double x, double y, double time_ms) {
    if (gltb_enter()) {
        gltb_motion(x, y, gltb_when(&time_ms));
    }
}

void gltb_set_visible(bool visible) {
    if (!gltb_enter()) {
        return;
    }
    GltbTrackball &t = *gltb_current;
    const bool was_visible = t.ball.visible;
    t.ball.visible = visible;
    // A spin in follow mode goes on from where it was when the window was hidden, with no jump
    // for the time it could not be seen.
    if (t.ball.spinning && t.switches.follow && t.ball.visible && !was_visible) {
        t.following.frame_ms = gltb_clock_ms();
    }
    if (t.ball.spinning) {
        gltb_update_idle(t);
    }
}

void gltb_set_follow(bool on) {
    GltbTrackball *slot = gltb_switches_slot();
    if (slot == nullptr) {
        gltb_first_switches.follow = on;
        gltb_first_mode_chosen = true;
        return;
    }
    GltbTrackball &t = *slot;
    if (on == t.switches.follow) {
        return;
    }
    // Each mode spins by its own measure, so a spin does not carry over.
    gltb_stop_spin(t);
    // A turn not yet drawn is kept in the rotation: the default mode's step since the last
    // frame, or follow mode's turn since it.
    if (t.switches.follow && gltb_quaternion_turns(t.following.undrawn)) {
        gltb_fold(t.ball.matrix, t.following.undrawn);
    } else if (!t.switches.follow) {
        gltb_default_fold(t.increment, true, t.ball.matrix);
    }
    t.increment.angle = 0;
    t.increment.undrawn = false;
    t.following = {};
    t.switches.follow = on;
    // The hand is timed from here: a drag in progress from the change, and a release with no
    // press since has nothing to spin by.
    if (on) {
        gltb_follow_begin(t.following, gltb_drag_ms(t.ball, gltb_when(nullptr)));
    }
}
