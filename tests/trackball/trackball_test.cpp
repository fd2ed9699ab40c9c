// The trackball's input side, driven through its entry points with the stand-in GLUT clock. What
// a drag sets is read back from the turn that the next frame multiplies onto the model-view
// matrix.
#include <zelm3d/trackball.h>

#include "event_scripts.h"
#include "glut_stand_in.h"
#include "offscreen_gl.h"
#include "rotation.h"
#include "trackball_reset.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;

class TrackballInput : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        start_afresh();
    }

    // A trackball at rest in a 300 x 300 window with the identity rotation, at time 0.
    static void start_afresh() {
        glLoadIdentity();
        trackball_reset();
        gltb_resize(300, 300);
    }

    static void at(int ms) {
        glut_stand_in.elapsed_ms = ms;
    }

    // A press at `from` and one motion to `to`, both at time 0, in the current window size.
    static void drag(int from_x, int from_y, int to_x, int to_y) {
        at(0);
        gltb_on_mouse(middle, GLUT_DOWN, from_x, from_y);
        gltb_on_motion(to_x, to_y);
    }
};

void expect_turn(const Turn &actual, const Turn &expected) {
    EXPECT_NEAR(actual.degrees, expected.degrees, 2e-4);
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

// A drag from the centre, which lies at (0, 0, 1), to pixel q turns by 90 degrees times the
// chord |q - (0, 0, 1)| about (-q.y, q.x, 0); so one step from the centre shows where q lies.
struct SpherePoint {
    const char *name;
    int x, y;
    Float3 q; // where the pixel lies on the sphere in a 300 x 300 window
};

void PrintTo(const SpherePoint &c, std::ostream *os) {
    *os << c.name;
}

class SphereMapping : public TrackballInput, public ::testing::WithParamInterface<SpherePoint> {};

TEST_P(SphereMapping, OneStepFromTheCentreTurnsTowardsThePoint) {
    const SpherePoint &c = GetParam();
    drag(150, 150, c.x, c.y);
    const Turn turn = turn_of(trackball_frame());

    const double chord = std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y + (1.0 - c.q.z) * (1.0 - c.q.z));
    const double planar = std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y);
    if (planar == 0) {
        expect_turn(turn, {0, 0, 0, 0});
    } else {
        expect_turn(turn, {90 * chord, -c.q.y / planar, c.q.x / planar, 0});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, SphereMapping,
    ::testing::Values(
        // The centre itself, (0, 0, 1), is where every row starts; the right edge is a drag step
        // below, with the angle that the centre-to-rim chord gives.
        SpherePoint{"TopEdge", 150, 0, {0, 1, 1.79e-9f}},
        SpherePoint{"TopLeftCorner", 0, 0, {-0.7071068f, 0.7071068f, 1.27e-9f}},
        SpherePoint{"LastColumn", 299, 150, {0.9999444f, 0, 0.0105415f}},
        // The height is a cosine of the planar distance, then normalised: not sqrt(1 - d^2).
        SpherePoint{"HalfwayRight", 225, 150, {0.5773503f, 0, 0.8164966f}},
        SpherePoint{"BottomEdge", 150, 300, {0, -1, 1.79e-9f}},
        // Beyond the window a point lies on the rim, however far out, with no overflow.
        SpherePoint{"FarLeftOutside", -1000, 150, {-1, 0, 2.3e-10f}},
        SpherePoint{"IntExtremes", INT_MAX, INT_MIN, {0.7071068f, 0.7071068f, 0}},
        SpherePoint{"IntExtremesOpposite", INT_MIN, INT_MAX, {-0.7071068f, -0.7071068f, 0}}),
    [](const auto &info) { return info.param.name; });

struct DragStep {
    const char *name;
    int from_x, from_y, to_x, to_y;
    Turn expected; // 90 degrees per unit of chord, about the screen-plane part of p x q
};

void PrintTo(const DragStep &c, std::ostream *os) {
    *os << c.name;
}

class DragSteps : public TrackballInput, public ::testing::WithParamInterface<DragStep> {};

TEST_P(DragSteps, TheNextFrameTurnsByTheStep) {
    const DragStep &c = GetParam();
    drag(c.from_x, c.from_y, c.to_x, c.to_y);
    expect_turn(turn_of(trackball_frame()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DragSteps,
    ::testing::Values(
        // q = (0.0668838, 0, 0.9977608): chord 0.0669211, axis (0, 0.0668838, 0).
        DragStep{"TenPixelsRight", 150, 150, 160, 150, {6.0229130, 0, 1, 0}},
        // Dragging down brings the top of the model towards the viewer.
        DragStep{"TenPixelsDown", 150, 150, 150, 160, {6.0229130, 1, 0, 0}},
        DragStep{"TenPixelsLeft", 150, 150, 140, 150, {6.0229130, 0, -1, 0}},
        // Along the rim the axis is only 1.19e-10 long, yet the model turns by the full angle
        // about the axis perpendicular to the drag.
        DragStep{"AlongTheTopRim", 150, 0, 160, 0, {5.9900289, 4.13e-7, 1, 0}},
        DragStep{"AlongTheRightRim", 300, 150, 300, 140, {5.9900289, -1, 0, 0}},
        // A short drag in a corner, beyond the rim at both ends, still turns the model.
        DragStep{
            "InTheBottomRightCorner", 290, 295, 299, 299, {1.5787632, 0.4061388, 0.9138114, 0}},
        // q = (1, 0, 1.79e-9): the chord is sqrt(2), so 127.28 degrees.
        DragStep{"CentreToRightEdge", 150, 150, 300, 150, {127.2792206, 0, 1, 0}},
        DragStep{"SamePixel", 200, 120, 200, 120, {0, 0, 0, 0}}),
    [](const auto &info) { return info.param.name; });

TEST_F(TrackballInput, ASlowDragAddsUpToMoreThanOneStep) {
    // 150 one-pixel steps from the centre to the right edge, each followed by a frame, turn by
    // about 90 degrees times the quarter arc pi/2 of the sphere, against 127.28 in one step.
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    Matrix m;
    for (int x = 151; x <= 300; x++) {
        gltb_on_motion(x, 150);
        m = trackball_frame();
    }
    const Turn turn = turn_of(m);
    EXPECT_NEAR(turn.degrees, 141.37, 0.01);
    EXPECT_NEAR(turn.y, 1, 1e-6);
}

TEST_F(TrackballInput, OnlyTheLastOfSeveralMotionsBeforeAFrameIsFolded) {
    drag(150, 150, 160, 150);
    gltb_on_motion(170, 150);
    const Turn several = turn_of(trackball_frame());

    start_afresh();
    drag(160, 150, 170, 150);
    expect_turn(several, turn_of(trackball_frame()));
}

TEST_F(TrackballInput, EachStepRequestsOneRedisplayAndRefreshesTheTime) {
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 150, 150);
    EXPECT_EQ(glut_stand_in.redisplays, 0); // the application asks for the frame
    at(500);
    gltb_on_motion(160, 150);
    EXPECT_EQ(glut_stand_in.redisplays, 1);
    at(509);
    gltb_on_mouse(middle, GLUT_UP, 160, 150);
    EXPECT_NE(glut_stand_in.idle, nullptr); // quick: 9 ms after the step, not after the press
}

TEST_F(TrackballInput, PressWhileDraggingRestartsFromTheNewPoint) {
    drag(150, 150, 160, 150);
    at(50);
    gltb_on_mouse(middle, GLUT_DOWN, 200, 120);
    gltb_on_motion(210, 120);
    const Turn restarted = turn_of(trackball_frame());

    start_afresh();
    drag(200, 120, 210, 120);
    expect_turn(restarted, turn_of(trackball_frame()));

    // The restart's time counts too: a release 9 ms after it is quick.
    start_afresh();
    drag(150, 150, 160, 150);
    at(50);
    gltb_on_mouse(middle, GLUT_DOWN, 200, 120);
    at(59);
    gltb_on_mouse(middle, GLUT_UP, 200, 120);
    EXPECT_NE(glut_stand_in.idle, nullptr);
}

TEST_F(TrackballInput, AReshapeDuringADragMapsTheNextStepWithTheNewSize) {
    drag(150, 150, 150, 150);
    gltb_resize(600, 300);
    // (300, 150) is the centre of the new window, where the drag started in the old one.
    gltb_on_motion(300, 150);
    expect_turn(turn_of(trackball_frame()), {0, 0, 0, 0});
    gltb_on_motion(310, 150);
    // Ten pixels of a 600-pixel width: half the planar distance of ten in 300.
    const Turn turn = turn_of(trackball_frame());
    EXPECT_GT(turn.degrees, 2.9);
    EXPECT_LT(turn.degrees, 3.1);
}

// A window with no width or no height has no sphere: a press there keeps only its flag and its
// time, and a step is skipped, so no infinity or NaN reaches the increment or the rotation.
class NoWindowArea : public TrackballInput,
                     public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(NoWindowArea, KeepsOnlyTheDragFlagAndTime) {
    drag(150, 150, 160, 150);
    const Matrix before = trackball_frame();

    gltb_resize(GetParam().first, GetParam().second);
    at(100);
    gltb_on_mouse(middle, GLUT_DOWN, 0, 0);
    const int redisplays = glut_stand_in.redisplays;
    gltb_on_motion(10, 20);
    gltb_on_motion(INT_MIN, INT_MAX);
    EXPECT_EQ(glut_stand_in.redisplays, redisplays) << "no step was taken";

    const Matrix after = trackball_frame();
    for (float v : after) {
        ASSERT_TRUE(std::isfinite(v));
    }
    expect_turn(turn_between(before, after), {6.0229130, 0, 1, 0}); // the running increment

    at(109);
    gltb_on_mouse(middle, GLUT_UP, 0, 0);
    EXPECT_NE(glut_stand_in.idle, nullptr) << "the press at 100 ms recorded its time";
}

// The press found no point on the sphere, so the first step once the window has an area again
// only finds its own point: the drag then turns from there, with no jump from an older point.
TEST_P(NoWindowArea, TheFirstStepOnceTheAreaIsBackOnlyFindsItsPoint) {
    drag(150, 150, 160, 150);
    at(100);
    gltb_on_mouse(middle, GLUT_UP, 160, 150); // slow: at rest, still at (160, 150)
    const Matrix before = trackball_frame();

    gltb_resize(GetParam().first, GetParam().second);
    gltb_on_mouse(middle, GLUT_DOWN, 10, 10);
    gltb_resize(300, 300);
    gltb_on_motion(200, 150);
    expect_matrix_near(trackball_frame(), before, 0);

    gltb_on_motion(210, 150);
    const Turn step = turn_between(before, trackball_frame());
    start_afresh();
    drag(200, 150, 210, 150);
    expect_turn(step, turn_of(trackball_frame()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, NoWindowArea,
                         ::testing::Values(std::pair{0, 300}, std::pair{300, 0}, std::pair{0, 0}));

class Transitions : public TrackballInput, public ::testing::WithParamInterface<Script> {};

TEST_P(Transitions, EndInTheStatedState) {
    expect_script_ends_in_its_state(GetParam(), to_the_trackball);
}

constexpr int left = GLUT_LEFT_BUTTON;
constexpr int right = GLUT_RIGHT_BUTTON;
constexpr int shift = GLUT_ACTIVE_SHIFT;
constexpr int clock_end = INT_MAX; // the 32-bit millisecond clock wraps after this

INSTANTIATE_TEST_SUITE_P(
    Scripts, Transitions,
    ::testing::Values(
        Script{"Resting", {}, resting, still},
        Script{"Dragging", {press(middle, 0), move(5, 160, 150)}, dragging, towards_right},
        Script{"ReleaseAfter9msSpins",
               {press(middle, 0), move(5, 160, 150), release(middle, 14)},
               spinning,
               towards_right},
        Script{"ReleaseAfter10msStops",
               {press(middle, 0), move(5, 160, 150), release(middle, 15)},
               resting,
               still},
        // A quick release with no turn to spin by ends as a slow one: no frames that show nothing.
        Script{"QuickClickWithNoTurnRests",
               {press(middle, 500), release(middle, 509)},
               resting,
               still},
        Script{"MotionAtThePressPixelThenQuickReleaseRests",
               {press(middle, 0), move(20, 150, 150), release(middle, 25)},
               resting,
               still},
        // So the next drag, held still, asks for no frames of its own.
        Script{"QuickClickThenADragAsksForNoFrames",
               {press(middle, 0), release(middle, 5), press(middle, 100), move(101, 160, 150)},
               dragging,
               towards_right},
        // A quick click while spinning keeps the spin's increment, and so the spin.
        Script{"QuickClickWhileSpinningSpinsOn",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), press(middle, 100),
                release(middle, 105)},
               spinning,
               towards_right},
        // The quick release counts from the press: the spin's increment is kept.
        Script{"QuickClickCountsFromThePress",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), press(middle, 500),
                release(middle, 509)},
               spinning,
               towards_right},
        Script{"PressWhileSpinningKeepsTurning",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), press(middle, 100)},
               dragging_while_spinning,
               towards_right},
        Script{"SlowReleaseAfterPressWhileSpinningStops",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), press(middle, 100),
                release(middle, 200)},
               resting,
               still},
        Script{"MotionWhileSpinningReplacesTheIncrement",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), press(middle, 100),
                move(101, 140, 150), release(middle, 102)},
               spinning,
               towards_left},
        Script{"PlainLeftIsNoDrag", {press(left, 0), move(5, 160, 150)}, resting, still},
        Script{"RightButtonIsNoDrag",
               {press(right, 0, 150, 150, shift), move(5, 160, 150)},
               resting,
               still},
        // Shift counts for the left button only: a right release with Shift ends nothing.
        Script{"OtherButtonReleaseDuringDrag",
               {press(middle, 0), move(5, 160, 150), release(right, 6, shift)},
               dragging,
               towards_right},
        // Motion without a drag refreshes nothing, so a release 5 ms later is still slow.
        Script{"MotionWithoutDragKeepsTheTime",
               {press(middle, 0), release(middle, 50), move(100, 160, 150), release(middle, 105)},
               resting,
               still},
        // A set-up again ends a spin as a slow release does, its idle callback with it.
        Script{"SetupWhileSpinningStops",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), setup()},
               resting,
               still},
        Script{"ReleaseWithoutDragStopsASpin",
               {press(middle, 0), move(5, 160, 150), release(middle, 6), release(middle, 100)},
               resting,
               still},
        Script{"QuickReleaseAcrossTheClockWrap",
               {press(middle, clock_end - 3), move(clock_end - 1, 160, 150),
                release(middle, INT_MIN + 7)},
               spinning,
               towards_right},
        Script{"SlowReleaseAcrossTheClockWrap",
               {press(middle, clock_end - 3), move(clock_end - 1, 160, 150),
                release(middle, INT_MIN + 8)},
               resting,
               still},
        // Taken as unsigned, a release "before" the last time is some 4 billion ms after it.
        Script{"ReleaseBeforeTheLastTimeIsSlow",
               {press(middle, 0), move(0, 160, 150), release(middle, -5)},
               resting,
               still}),

    [](const auto &info) { return info.param.name; });

// Whether the idle callback is installed after a script of events and window states: frames of a
// spin are asked for only while the window can be seen, and nothing else changes.
struct Seen {
    const char *name;
    std::vector<Event> events;
    bool idle; // the idle callback is installed
    Turning turning;
};

void PrintTo(const Seen &c, std::ostream *os) {
    *os << c.name;
}

class WindowStatus : public TrackballInput, public ::testing::WithParamInterface<Seen> {};

TEST_P(WindowStatus, FramesAreAskedForOnlyWhileTheWindowCanBeSeen) {
    run_events(GetParam().events);
    EXPECT_EQ(glut_stand_in.idle != nullptr, GetParam().idle);
    expect_idle_requests_a_frame();
    expect_turning(turn_of(trackball_frame()), GetParam().turning);
}

constexpr int hidden = GLUT_HIDDEN;
constexpr int covered = GLUT_FULLY_COVERED;
constexpr int shown = GLUT_FULLY_RETAINED;
constexpr int partly_shown = GLUT_PARTIALLY_RETAINED;
const std::vector<Event> spin_right = {press(middle, 0), move(5, 160, 150), release(middle, 6)};

std::vector<Event> spin_then(std::vector<Event> more) {
    std::vector<Event> events = spin_right;
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, WindowStatus,
    ::testing::Values(
        Seen{"SpinningAndShown", spin_then({status(shown)}), true, towards_right},
        Seen{"SpinningAndPartlyShown", spin_then({status(partly_shown)}), true, towards_right},
        // The increment stays: the frame drawn when the window shows again turns on from there.
        Seen{"SpinningAndHidden", spin_then({status(hidden)}), false, towards_right},
        Seen{"SpinningAndCovered", spin_then({status(covered)}), false, towards_right},
        Seen{"HiddenThenShown", spin_then({status(hidden), status(shown)}), true, towards_right},
        Seen{"CoveredThenPartlyShown", spin_then({status(covered), status(partly_shown)}), true,
             towards_right},
        Seen{"HiddenThenCovered", spin_then({status(hidden), status(covered)}), false,
             towards_right},
        Seen{"HiddenAndShownAtRest", {status(hidden), status(shown)}, false, still},
        // A quick click with no turn starts no spin, so showing the window asks for no frames.
        Seen{"QuickClickShownAgain",
             {press(middle, 0), release(middle, 5), status(hidden), status(shown)},
             false,
             still},
        Seen{"QuickReleaseWhileHidden",
             {status(hidden), press(middle, 0), move(5, 160, 150), release(middle, 6)},
             false,
             towards_right},
        Seen{"QuickReleaseWhileHiddenThenShown",
             {status(hidden), press(middle, 0), move(5, 160, 150), release(middle, 6),
              status(shown)},
             true,
             towards_right},
        Seen{"SlowReleaseWhileHiddenStopsTheSpin",
             spin_then({status(hidden), press(middle, 100), release(middle, 200), status(shown)}),
             false, still},
        Seen{"PressWhileHiddenKeepsTheSpin",
             spin_then({status(hidden), press(middle, 100), status(shown)}), true, towards_right},
        // A second set-up ends the spin, so showing the window asks for no frames.
        Seen{"SetupWhileHidden", spin_then({status(hidden), setup(), status(shown)}), false,
             still}),
    [](const auto &info) { return info.param.name; });

// The spin switch, thrown at any time: switched off, the trackball takes out the idle callback
// that it installed, and from then on never touches the program's own.
enum Idle { no_idle, trackballs_idle, programs_own_idle };

struct Switch {
    const char *name;
    std::vector<Event> events;
    Idle idle;
    Turning turning;
};

void PrintTo(const Switch &c, std::ostream *os) {
    *os << c.name;
}

class SpinSwitch : public TrackballInput, public ::testing::WithParamInterface<Switch> {};

TEST_P(SpinSwitch, OffTheTrackballNeverTouchesTheIdleCallback) {
    run_events(GetParam().events);
    const Idle idle = glut_stand_in.idle == nullptr         ? no_idle
                      : glut_stand_in.idle == programs_idle ? programs_own_idle
                                                            : trackballs_idle;
    EXPECT_EQ(idle, GetParam().idle);
    expect_turning(turn_of(trackball_frame()), GetParam().turning);
}

const std::vector<Event> quick_drag = {press(middle, 0), move(5, 160, 150), release(middle, 6)};

std::vector<Event> then(std::vector<Event> first, std::vector<Event> more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SpinSwitch,
    ::testing::Values(
        Switch{"OffWhileSpinningStopsIt", then(quick_drag, {spin_switch(false)}), no_idle, still},
        Switch{"OffWhileSpinningThenAShownWindowKeepsTheProgramsIdle",
               then(quick_drag, {spin_switch(false), own_idle(), status(hidden), status(shown)}),
               programs_own_idle, still},
        Switch{"OffWhileSpinningThenASlowReleaseKeepsTheProgramsIdle",
               then(quick_drag, {spin_switch(false), own_idle(), press(middle, 100),
                                 release(middle, 200), status(hidden), status(shown)}),
               programs_own_idle, still},
        Switch{"OffWhileSpinningHiddenLeavesTheProgramsIdle",
               then(quick_drag, {status(hidden), own_idle(), spin_switch(false), status(shown)}),
               programs_own_idle, still},
        // A drag open while the switch goes off keeps its step until the release, which then
        // stops the model.
        Switch{"OffWhileDraggingAndSpinningKeepsTheStep",
               then(quick_drag, {press(middle, 100), move(101, 170, 150), spin_switch(false)}),
               no_idle, towards_right},
        Switch{"OffWhileDraggingThenAQuickReleaseStops",
               {own_idle(), press(middle, 0), move(5, 160, 150), spin_switch(false),
                release(middle, 6)},
               programs_own_idle,
               still},
        Switch{"OffThenOnAQuickReleaseSpins",
               then({spin_switch(false), spin_switch(true)}, quick_drag), trackballs_idle,
               towards_right},
        Switch{"OnWhileDraggingAQuickReleaseSpins",
               {spin_switch(false), press(middle, 0), move(5, 160, 150), spin_switch(true),
                release(middle, 6)},
               trackballs_idle,
               towards_right}),
    [](const auto &info) { return info.param.name; });

TEST_F(TrackballInput, WithoutSpinAReleaseAlwaysClearsTheIncrementAndLeavesIdleAlone) {
    static void (*const unrelated)(void) = [] {};
    glut_stand_in.idle = unrelated;
    gltb_set_spin(false);
    drag(150, 150, 160, 150);
    gltb_on_mouse(middle, GLUT_UP, 160, 150); // 0 ms after the step
    EXPECT_EQ(glut_stand_in.idle, unrelated);
    EXPECT_EQ(turn_of(trackball_frame()).degrees, 0);

    drag(150, 150, 160, 150);
    at(100);
    gltb_on_mouse(middle, GLUT_UP, 160, 150);
    EXPECT_EQ(glut_stand_in.idle, unrelated);
    EXPECT_EQ(turn_of(trackball_frame()).degrees, 0);

    gltb_on_window_status(GLUT_HIDDEN);
    gltb_on_window_status(GLUT_FULLY_RETAINED);
    EXPECT_EQ(glut_stand_in.idle, unrelated);
}

} // namespace
