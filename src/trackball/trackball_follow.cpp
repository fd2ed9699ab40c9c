// The trackball's follow mode: the hand's steps composed as unit quaternions in double and
// folded once a frame, the hand's events kept with their times, and a spin at the velocity that
// the velocity tracker reads from them, in degrees per second on the fine clock.
//
// With the hand's own times (gltb_on_motion_at) each event is where and when the hand was.
// Without them an event is timed when it comes, which is when the hand made it unless the
// program was busy with a frame: then the frame's events wait in its queue and come together at
// its end, some microseconds apart. Those bunched events are put back over the frame they waited
// through, so that the tracker sees the hand at its own pace whatever the frame rate, and
// positions that came together are never read as a velocity.
#include "trackball_rotation.h"
#include "trackball_state.h"
#include "velocity_tracker.h"

#include <algorithm>
#include <cmath>

// Events less than this apart came together out of the program's queue: a mouse reports at most
// every millisecond or so.
static constexpr double gltb_bunch_ms = 0.5;

// A release this soon after the hand's last motion that turned spins: a hand's 10 ms and more,
// so that a frame of a display as slow as 25 Hz between the two does not decide. Without the
// hand's times a release may also wait a frame of the program's before it comes, so the window
// is then at least that frame on top of a hand's 10 ms.
static constexpr double gltb_follow_quick_ms = 50;
static constexpr double gltb_hand_lift_ms = 10;

// Without the hand's times, the spin is the fitted path's turn over its last 16 ms, about a frame
// of a 60 Hz display: put back over the program's frames, the hand's last positions are less sure
// than its path over such a stretch, which steadies their pixels' steps without reaching back past
// a turn of the hand.
static constexpr double gltb_untimed_stretch_ms = 16;

// The fine clock of the fold `back` folds before the last, or -1 where there was none.
static double gltb_fold_ms(const GltbFollow &f, unsigned back) {
    if (back >= std::min(f.folds, static_cast<unsigned>(gltb_fold_history))) {
        return -1;
    }
    return f.folds_ms[(f.folds - 1 - back) % gltb_fold_history];
}

// An event of the hand at `ms` at `path`, with the frame that it waited through where it waited:
// the program's last frame, unless that came right before it (a loop that draws, then hands on
// the events that waited through the frame before), and then the one before.
static GltbHandEvent gltb_hand_event(const GltbFollow &f, double ms, const double path[2]) {
    GltbHandEvent e = {ms, {path[0], path[1]}, gltb_fold_ms(f, 0), f.folds, false, 1};
    if (e.frame_ms >= 0 && ms - e.frame_ms < gltb_bunch_ms) {
        e.frame_ms = gltb_fold_ms(f, 1);
        e.frame = f.folds - 1;
    }
    return e;
}

void gltb_follow_begin(GltbFollow &f, double ms) {
    const double at_rest[2] = {0, 0};
    f.event_count = 1;
    f.newest_event = 0;
    f.run_events = 1;
    f.events[0] = gltb_hand_event(f, ms, at_rest);
}

void gltb_follow_shift(GltbFollow &f, double offset_ms) {
    for (int back = 0; back < f.event_count; back++) {
        f.events[(f.newest_event - back + gltb_hand_capacity) % gltb_hand_capacity].ms += offset_ms;
    }
}

// The event `back` events before f's newest.
static GltbHandEvent &gltb_event(GltbFollow &f, int back) {
    return f.events[(f.newest_event - back + gltb_hand_capacity) % gltb_hand_capacity];
}
static const GltbHandEvent &gltb_event(const GltbFollow &f, int back) {
    return f.events[(f.newest_event - back + gltb_hand_capacity) % gltb_hand_capacity];
}

// Halves the latest run's events, each pair one event at the later's position and time that
// stands for both, where the run holds gltb_run_events; its head keeps its frame.
static void gltb_halve_run(GltbFollow &f) {
    const int n = f.run_events;
    GltbHandEvent halved[gltb_run_events];
    for (int i = 0; i < n; i += 2) {
        const GltbHandEvent &earlier = gltb_event(f, n - 1 - i);
        halved[i / 2] = earlier;
        if (i + 1 < n) {
            const GltbHandEvent &later = gltb_event(f, n - 2 - i);
            halved[i / 2].ms = later.ms;
            halved[i / 2].path[0] = later.path[0];
            halved[i / 2].path[1] = later.path[1];
            halved[i / 2].count += later.count;
        }
    }
    const int kept = (n + 1) / 2;
    f.newest_event = (f.newest_event - n + kept + gltb_hand_capacity) % gltb_hand_capacity;
    f.event_count -= n - kept;
    f.run_events = kept;
    for (int i = 0; i < kept; i++) {
        gltb_event(f, kept - 1 - i) = halved[i];
    }
}

void gltb_follow_step(GltbFollow &f, Float3 p, Float3 q, double ms) {
    float degrees;
    Float3 axis;
    gltb_step(p, q, &degrees, &axis);
    const double length =
        std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y);
    const bool turns =
        std::isfinite(degrees) && degrees != 0 && std::isfinite(length) && length != 0;

    const GltbHandEvent &previous = gltb_event(f, 0);
    GltbHandEvent e = gltb_hand_event(f, ms, previous.path);
    e.bunched = f.event_count > 0 && ms - previous.ms < gltb_bunch_ms;
    if (turns) {
        const double unit[2] = {axis.x / length, axis.y / length};
        f.undrawn = gltb_compose(gltb_quaternion(degrees, unit[0], unit[1], 0), f.undrawn);
        e.path[0] += degrees * unit[0];
        e.path[1] += degrees * unit[1];
    }
    if (!e.bunched) {
        f.run_events = 0;
    } else if (f.run_events == gltb_run_events) {
        gltb_halve_run(f);
    }
    f.newest_event = (f.newest_event + 1) % gltb_hand_capacity;
    f.events[f.newest_event] = e;
    f.event_count = std::min(f.event_count + 1, gltb_hand_capacity);
    f.run_events++;
}

// One run of events that came bunched, as the program's queue handed them on: points
// [first, end) of the hand's, and the release where it came with them.
struct GltbRun {
    int first, end;
    double frame_start, frame_end; // the frame the run waited through
    int n;                         // its events, the release among them
    bool after_frame_before;       // the run before it came in the frame just before
    double even_ms;                // per event, spread evenly over its frame; 0 for no spread
};

// Writes the hand's positions, oldest first, at the times the hand made them into `points`, and
// into `*release_ms` the release's. With the hand's own times they are the events' own.
// Without them each run of bunched events waited through the frame before it, which began at
// the later of the last fold and the event before the run: the run is spread evenly over that
// frame, its last event at the frame's end. Runs in frames one after another are the hand at one
// pace; but the first of them holds the hand only from where it began, somewhere in its frame,
// and the last only up to where it stopped or let go. Those two take the pace of the run next to
// them where it is faster, the first back from its frame's end, the last on from its frame's
// start: the slowest pace that fits both frames.
static int gltb_hand_points(const GltbFollow &f, bool hand_timed, double *release_ms,
                            GltbHandPoint points[gltb_hand_capacity]) {
    int count = f.event_count;
    // Without the hand's times, a run whose first events the trackball no longer keeps cannot be
    // put back over its frame; it is left out.
    int kept = 0;
    while (!hand_timed && kept < count - 1 && gltb_event(f, count - 1 - kept).bunched) {
        kept++;
    }
    count -= kept;
    for (int i = 0; i < count; i++) {
        const GltbHandEvent &e = gltb_event(f, count - 1 - i);
        points[i] = {e.ms, {e.path[0], e.path[1]}};
    }
    if (hand_timed) {
        return count;
    }
    const auto event = [&](int i) -> const GltbHandEvent & { return gltb_event(f, count - 1 - i); };
    const bool release_bunched = *release_ms - event(count - 1).ms < gltb_bunch_ms;
    GltbRun runs[gltb_hand_capacity];
    int run_count = 0;
    for (int first = 0; first < count;) {
        GltbRun &r = runs[run_count++];
        r.first = first;
        r.end = first + 1;
        while (r.end < count && event(r.end).bunched) {
            r.end++;
        }
        const GltbHandEvent &head = event(first);
        const bool with_release = r.end == count && release_bunched;
        r.frame_start = first > 0 ? std::max(head.frame_ms, event(first - 1).ms) : head.frame_ms;
        r.frame_end = with_release ? *release_ms : event(r.end - 1).ms;
        r.n = with_release ? 1 : 0;
        for (int i = first; i < r.end; i++) {
            r.n += event(i).count;
        }
        r.after_frame_before = first > 0 && head.frame == event(first - 1).frame + 1;
        r.even_ms = r.n > 1 && head.frame_ms >= 0 && r.frame_start < r.frame_end
                        ? (r.frame_end - r.frame_start) / r.n
                        : 0;
        first = r.end;
    }
    for (int k = 0; k < run_count; k++) {
        const GltbRun &r = runs[k];
        if (r.even_ms == 0) {
            continue;
        }
        const bool with_release = r.end == count && release_bunched;
        const bool starts = !r.after_frame_before && k + 1 < run_count &&
                            runs[k + 1].after_frame_before && runs[k + 1].even_ms > 0;
        const bool ends = r.after_frame_before && runs[k - 1].even_ms > 0 &&
                          (k + 1 == run_count || !runs[k + 1].after_frame_before);
        double step = r.even_ms;
        double from = r.frame_start; // where the run's first event would be one step before
        if (ends) {
            step = std::min(step, runs[k - 1].even_ms);
        } else if (starts) {
            step = std::min(step, runs[k + 1].even_ms);
            from = r.frame_end - r.n * step;
        }
        int events = 0;
        for (int i = r.first; i < r.end; i++) {
            events += event(i).count;
            points[i].ms = from + events * step;
        }
        // The release is the hand's lift after its last motion only where the run moved: after
        // motions at rest it may have come anywhere in the frame, and it is taken as it came.
        const GltbHandEvent &before = event(r.first > 0 ? r.first - 1 : 0);
        const GltbHandEvent &last = event(r.end - 1);
        if (with_release && (last.path[0] != before.path[0] || last.path[1] != before.path[1])) {
            *release_ms = from + r.n * step;
        }
    }
    return count;
}

// The program's frame: the middle of the times between its last few folds, which a hold or a
// pause between two frames does not move; 0 until it has drawn two.
static double gltb_frame_interval(const GltbFollow &f) {
    double intervals[gltb_fold_history - 1];
    int n = 0;
    for (unsigned back = 1; gltb_fold_ms(f, back) >= 0; back++) {
        intervals[n++] = gltb_fold_ms(f, back - 1) - gltb_fold_ms(f, back);
    }
    if (n == 0) {
        return 0;
    }
    std::nth_element(intervals, intervals + n / 2, intervals + n);
    return intervals[n / 2];
}

bool gltb_follow_release(GltbFollow &f, bool hand_timed, double ms, double clock_ms) {
    if (f.event_count == 0) {
        return false;
    }
    GltbHandPoint points[gltb_hand_capacity];
    double release_ms = ms;
    const int count = gltb_hand_points(f, hand_timed, &release_ms, points);

    // Timed from the last motion that turned: a hand at rest may still send motions at its pixel.
    int moved = count - 1;
    while (moved > 0 && points[moved].path[0] == points[moved - 1].path[0] &&
           points[moved].path[1] == points[moved - 1].path[1]) {
        moved--;
    }
    const double window =
        hand_timed ? gltb_follow_quick_ms
                   : std::max(gltb_follow_quick_ms, gltb_frame_interval(f) + gltb_hand_lift_ms);
    if (moved == 0 || release_ms - points[moved].ms >= window) {
        return false;
    }
    // With the hand's own times the lift is the hand's too, where it was last: a hand that
    // stopped before it lifts reads the slower for it.
    double velocity[2];
    if (!gltb_hand_velocity(points, count, hand_timed ? &release_ms : nullptr,
                            hand_timed ? 0 : gltb_untimed_stretch_ms, velocity)) {
        return false;
    }
    // The spin turns about the velocity's axis at its rate: the fitted path's direction, whole
    // pixels and all, where a single step's axis swings with the pixels it crossed.
    const double rate = std::hypot(velocity[0], velocity[1]);
    if (!std::isfinite(rate) || rate == 0) {
        return false;
    }
    f.spin_rate = rate;
    f.spin_axis[0] = velocity[0] / rate;
    f.spin_axis[1] = velocity[1] / rate;
    f.spin_axis[2] = 0;
    f.frame_ms = clock_ms;
    return true;
}

void gltb_follow_fold(GltbFollow &f, bool spinning, float matrix[16], double clock_ms) {
    f.folds_ms[f.folds % gltb_fold_history] = clock_ms;
    f.folds++;
    GltbQuaternion turn = f.undrawn;
    bool turns = gltb_quaternion_turns(f.undrawn);
    if (spinning) {
        const double seconds = (clock_ms - f.frame_ms) / 1e3;
        f.frame_ms = clock_ms;
        turn = gltb_compose(
            gltb_quaternion(f.spin_rate * seconds, f.spin_axis[0], f.spin_axis[1], f.spin_axis[2]),
            turn);
        turns = true;
    }
    if (turns) {
        gltb_fold(matrix, turn);
    }
    f.undrawn = GltbQuaternion{};
}
