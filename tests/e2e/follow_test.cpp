// Follow mode in the real program, the viewer linked with its trackball in follow mode, in a
// private Xvfb: the same first frame, a drag that turns the cube the same on a display that
// paces frames at 60 Hz however many motions come to a frame, a quick release that spins and a
// press that stops the spin, and a flick whose press comes with its first motions.
#include "counted_run.h"
#include "sphere_point.h"
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(FollowMode, ShowsTheSameFirstFrame) {
    ViewerRun run;
    run.program = ZELM3D_FOLLOWING;
    run.start();
    expect_the_first_frame(run);
    EXPECT_EQ(run.escape(), 0);
}

// The turn of drag_turn's drag of the viewer in follow mode at 60 Hz, `per_frame` motions a
// frame; negative if the run fails.
double follow_turn_at_60_hz(const XServer &server, int per_frame) {
    const std::string counter = ::testing::TempDir() + "zelm3d-swaps-" + std::to_string(getpid());
    CountedRun run;
    if (!run.start(server, ZELM3D_FOLLOWING, counter, {}, paced_60_hz_us)) {
        return -1;
    }
    const Window window = window_wait(server.display, "Zelm 3D ", patient(10000));
    if (window == 0 || !window_move(server.display, window, 100, 100)) {
        return -1;
    }
    pause_s(0.2);
    const double turn = drag_turn(server, run, window, per_frame);
    unlink(counter.c_str());
    return turn;
}

TEST(FollowMode, SixteenMotionsAFrameTurnAsOneDoesAt60Hz) {
    XServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(&server, &error)) << error;
    const double one = follow_turn_at_60_hz(server, 1);
    ASSERT_GT(one, 30) << "degrees, one motion a frame";
    const double sixteen = follow_turn_at_60_hz(server, 16);
    EXPECT_NEAR(sixteen / one, 1, 0.02) << sixteen << " against " << one << " degrees";
    server_stop(&server);
}

TEST(FollowMode, AQuickReleaseSpinsAndAPressStopsTheSpinAtOnce) {
    ViewerRun run;
    run.program = ZELM3D_FOLLOWING;
    run.start();
    const Drag rightwards = {middle_button, false, 150, 150, 6, 0, 8};
    quick_drag(run, rightwards);
    Image before = run.capture(), after;
    for (int frame = 0; frame < 3; frame++) {
        ASSERT_TRUE(wait_for_change(run.display(), run.window, before, patient(5000), &after))
            << "the picture stopped changing after " << frame << " frames";
        before = after;
    }

    pointer_button(run.display(), middle_button, true); // the hand holds the ball
    Image held;
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 300, patient(2000), &held))
        << "the cube still turns with the button held";
    pointer_button(run.display(), middle_button, false);
    EXPECT_EQ(run.escape(), 0);
}

// A flick while the cube spins, so that freeglut is in the middle of one of the frames that the
// display paces at 60 Hz back to back: its press comes in one batch with its first motions, some
// microseconds apart, as a real loop hands them on. It spins the hand's way, and no faster than
// the hand went, 30 pixels in 17 ms, give or take the pixels of a frame.
TEST(FollowMode, AFlickWhosePressComesWithItsFirstMotionsSpinsNoFasterThanTheHand) {
    XServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(&server, &error)) << error;
    const std::string counter = ::testing::TempDir() + "zelm3d-swaps-" + std::to_string(getpid());
    CountedRun run;
    ASSERT_TRUE(run.start(server, ZELM3D_FOLLOWING, counter, {}, paced_60_hz_us));
    const Window window = window_wait(server.display, "Zelm 3D ", patient(10000));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(window_move(server.display, window, 100, 100));
    pause_s(0.2);

    // A spin first, upwards, for frames back to back.
    pointer_move(server.display, window, 150, 150);
    pointer_button(server.display, 2, true);
    for (int i = 1; i <= 20; i++) {
        pause_s(0.001);
        pointer_move(server.display, window, 150, 150 - 2 * i);
    }
    pointer_button(server.display, 2, false);
    pause_s(0.1);
    ASSERT_GT(run.frames_per_second(0.2), 30) << "the cube does not spin";

    pointer_move(server.display, window, 135, 150);
    pointer_button(server.display, 2, true);
    const double start = now_s();
    for (int ms = 1; ms <= 17; ms++) {
        pause_until_s(start + 0.001 * ms);
        pointer_move(server.display, window, 135 + (30 * ms + 8) / 17, 150);
    }
    pause_s(0.001);
    pointer_button(server.display, 2, false);
    pause_s(0.1);
    const double spin = run.spin_rate_about(0, 1, 0.3);
    double p[3], q[3];
    sphere_point(135, 150, p);
    sphere_point(165, 150, q);
    const double hand = 90 * chord(p, q) / 0.017;
    std::printf(
        "a flick whose press came with its first motions: %.0f degrees a second, the hand %.0f\n",
        spin, hand);
    EXPECT_GT(spin, 0) << "the hand's way";
    EXPECT_LT(spin, 1.25 * hand) << spin << " degrees a second against the hand's " << hand;
    unlink(counter.c_str());
    server_stop(&server);
}

// The picture that the page's drags are compared with, the page's trackball being in follow
// mode: a slow drag, each step drawn before the next, turns the cube as the default mode does,
// to within the rounding of the two modes' arithmetic at a face's edge.
TEST(FollowMode, ASlowDragTurnsTheCubeAsTheDefaultModeDoes) {
    const Drag rightwards = {middle_button, false, 150, 150, 6, 0, 8};
    ViewerRun following;
    following.program = ZELM3D_FOLLOWING;
    following.start();
    const Image turned = slow_drag(following, rightwards);
    keep_picture(turned, "follow-middle-drag-rightwards");
    EXPECT_EQ(following.escape(), 0);

    ViewerRun plain;
    plain.start();
    const Image expected = slow_drag(plain, rightwards);
    EXPECT_EQ(plain.escape(), 0);
    ASSERT_EQ(turned.pixels.size(), expected.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < turned.pixels.size(); i++) {
        const Colour a = turned.pixels[i], b = expected.pixels[i];
        differing += std::abs(a.r - b.r) > 3 || std::abs(a.g - b.g) > 3 || std::abs(a.b - b.b) > 3;
    }
    EXPECT_LE(differing, 30) << "pixels differ from the default mode's picture";
    EXPECT_NE(turned, following.first) << "the drag turned nothing";
}

} // namespace
