// Follow mode's velocity tracker: the hand's velocity at a release, from a least-squares fit of
// its recent positions along its path against the times they were taken. A unit of its own, as
// the velocity trackers of touch toolkits are, so that it is tested alone on tables of gestures.
// Nothing here is part of the library's interface.
#ifndef ZELM3D_VELOCITY_TRACKER_H
#define ZELM3D_VELOCITY_TRACKER_H

#pragma GCC visibility push(hidden)

// One position of the hand: its turn since the press, summed step by step along its path, in
// degrees about the eye's x and y axes, at a fine-clock time in milliseconds.
struct GltbHandPoint {
    double ms;
    double path[2];
};

// The positions the fit takes: those of the last gltb_velocity_horizon_ms, back to the first
// wait between two of them longer than gltb_velocity_gap_ms (a hold, a pause), whose positions
// before it no longer tell how the hand moves; at most gltb_velocity_points of them.
constexpr double gltb_velocity_horizon_ms = 100;
constexpr double gltb_velocity_gap_ms = 40;
constexpr int gltb_velocity_points = 20;

// The stretch of the fitted path that the velocity is read over, up to the newest position: the
// hand's turn over its last 50 ms, as fast as it went there, neither its speed at the last
// instant, which a fit of a slowing hand overshoots, nor its speed over the whole horizon.
constexpr double gltb_velocity_stretch_ms = 50;

// The weight in the fit of a position older than the stretch, against 1 for those within it: the
// older ones steady the fit's curve without bending its last stretch towards a hand that has
// since slowed down or sped up.
constexpr double gltb_velocity_older_weight = 0.1;

// Writes the hand's velocity in degrees per second about the eye's x and y axes at the newest of
// `count` positions, oldest first: the fitted path's turn over the last stretch, divided by its
// time, or the hand's own turn over that stretch where the fitted one points more than 45
// degrees away from it or the hand did not turn over it. The fit is of degree 2 through three or
// more distinct times, of degree 1 through two; false, writing zero, where the positions the fit
// takes hold fewer than two distinct times.
bool gltb_hand_velocity(const GltbHandPoint *points, int count, double velocity[2]);

#pragma GCC visibility pop

#endif
