// Follow mode's velocity tracker: the hand's velocity at its newest position, from a
// least-squares fit of degree 2 of its recent positions along its path against their times, as
// the touch platforms' velocity trackers read a fling. A unit of its own, so that it is tested
// alone on tables of gestures; its constants are all here. Nothing here is part of the
// library's interface.
#ifndef ZELM3D_VELOCITY_TRACKER_H
#define ZELM3D_VELOCITY_TRACKER_H

#pragma GCC visibility push(hidden)

// One position of the hand: its turn since the press, summed step by step along its path, in
// degrees about the eye's x and y axes, at a time in milliseconds.
struct GltbHandPoint {
    double ms;
    double path[2];
};

// A position less than gltb_velocity_batch_ms before the one the fit takes after it is left
// out: a mouse reports every millisecond or so, and a fit through positions that close reads the
// pixels' steps more than the hand. Where that leaves fewer than three positions (a drag of a few
// milliseconds), those gltb_velocity_apart_ms apart are taken; positions closer than that are
// one, as positions that came within a tiny interval of each other are no velocity.
constexpr double gltb_velocity_batch_ms = 4;
constexpr double gltb_velocity_apart_ms = 0.5;

// The positions the fit takes: those of the last gltb_velocity_horizon_ms before the newest, back
// to the first wait between two positions longer than gltb_velocity_gap_ms (a hold, a pause),
// before which they no longer tell how the hand moves; at most gltb_velocity_points of them.
constexpr double gltb_velocity_horizon_ms = 100;
constexpr double gltb_velocity_gap_ms = 40;
constexpr int gltb_velocity_points = 20;

// The fastest velocity, in degrees per second: past half a turn a frame at 60 Hz (10,800), a spin
// looks like a turn the other way.
constexpr double gltb_fastest_velocity = 10000;

// The weight in a fit read over a stretch of a position older than the stretch, against 1 for
// those within it: the older ones steady the fit's curve without bending its last stretch
// towards a hand that has since slowed down or sped up.
constexpr double gltb_velocity_older_weight = 0.1;

// Writes the hand's velocity in degrees per second about the eye's x and y axes at the newest of
// `count` positions, oldest first, and of the hand's lift at `*lift_ms` where it is known (null
// otherwise), from their least-squares fit, of degree 2 through three or
// more distinct times, of degree 1 through two: the fitted path's turn over its last
// `stretch_ms` up to the newest position, divided by that time, or with a stretch of 0 the fit's
// derivative at the newest position. At the newest position it reads zero where the fit points
// back against the hand's last step, as a fit bent by a sudden stop does, or the hand did not
// move; over a stretch it reads the hand's own turn over the stretch where the fit's points more
// than 45 degrees away from it. Held to gltb_fastest_velocity. False, writing zero, where the
// positions the fit takes hold fewer than two distinct times.
bool gltb_hand_velocity(const GltbHandPoint *points, int count, const double *lift_ms,
                        double stretch_ms, double velocity[2]);

#pragma GCC visibility pop

#endif
