// Follow mode's spin against the hand's own rate, for three ordinary gestures at every phase of
// the hand against a 60 Hz display's frames: a hand that rests before it lifts, a hand that slows
// down, and a short flick after a hold. A hand is a list of motions at hand times; a display
// delivers them as GLUT does, each at its own time (a 1 kHz mouse with no pacing) or all those
// since the last frame at the next frame's time.
#include <zelm3d/trackball.h>

#include "glut_stand_in.h"
#include "trackball_reset.h"
#include "offscreen_gl.h"
#include "rotation.h"

#include <GL/glut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int middle = GLUT_MIDDLE_BUTTON;
constexpr double frame_ms = 1000.0 / 60;

void at(double ms) {
    glut_stand_in.elapsed_ms = static_cast<int>(std::floor(ms));
    glut_stand_in.clock_ms = ms;
}

// A hand: pressed at time 0 at x = 60 on the window's middle row, then motions to pixel x at
// hand times in milliseconds, released at `release_ms`.
struct Motion {
    double ms;
    int x;
};
struct Hand {
    std::vector<Motion> motions;
    double release_ms;
};

// Rightwards at `px_per_ms` from hand time `from_ms` for `for_ms`, one motion a millisecond, on
// from pixel x.
void move(Hand *hand, double from_ms, double for_ms, double px_per_ms, int *x) {
    const int start = *x;
    for (int i = 1; i <= static_cast<int>(for_ms); i++) {
        *x = start + static_cast<int>(std::lround(i * px_per_ms));
        hand->motions.push_back({from_ms + i, *x});
    }
}

// The trackball at rest in follow mode in a 300 x 300 window.
void start_following() {
    glLoadIdentity();
    trackball_reset();
    gltb_resize(300, 300);
    gltb_set_follow(true);
}

// Delivers the hand, starting `phase_ms` into a frame, each motion at its own time when
// `paced` is false, else at the first frame's time at or after it; then releases. Returns the
// fine-clock time of the release's delivery; `*spins` says whether it spun.
double deliver(const Hand &hand, bool paced, double phase_ms, bool *spins) {
    start_following();
    const auto delivered = [&](double hand_ms) {
        const double t = phase_ms + hand_ms;
        return paced ? std::ceil(t / frame_ms - 1e-9) * frame_ms : t;
    };
    at(delivered(0));
    gltb_on_mouse(middle, GLUT_DOWN, 60, 150);
    double last_frame = -1;
    for (const Motion &m : hand.motions) {
        const double t = delivered(m.ms);
        if (paced && t != last_frame) {
            at(t);
            trackball_frame();
            last_frame = t;
        }
        at(t);
        gltb_on_motion(m.x, 150);
    }
    const double release = delivered(hand.release_ms);
    at(release);
    gltb_on_mouse(middle, GLUT_UP, hand.motions.back().x, 150);
    *spins = gltb_spinning();
    return release;
}

// The spin's signed rate about +y, in degrees per second, over two frames after the release.
double spin_rate(double release_ms) {
    at(release_ms + 5);
    const Matrix before = trackball_frame();
    at(release_ms + 10);
    const Turn t = turn_between(before, trackball_frame());
    return t.degrees * t.y / 5 * 1e3;
}

// The hand's own rate over its last 50 ms, in degrees per second about +y: the turn that its
// motions, each drawn as it comes, made between hand times release - 50 and release.
double hand_rate(const Hand &hand) {
    start_following();
    at(0);
    gltb_on_mouse(middle, GLUT_DOWN, 60, 150);
    Matrix before = trackball_frame();
    Matrix now = before;
    for (const Motion &m : hand.motions) {
        at(m.ms);
        gltb_on_motion(m.x, 150);
        now = trackball_frame();
        if (m.ms <= hand.release_ms - 50) {
            before = now;
        }
    }
    const Turn t = turn_between(before, now);
    return t.degrees * t.y / 50 * 1e3;
}

class Gestures : public GlTest {
  protected:
    void TearDown() override {
        gltb_set_follow(false);
        GlTest::TearDown();
    }
};

// A flick at 3 px/ms for 60 ms, then a rest of `rest_ms` at the same pixel, with a motion there
// every frame when `jitter` (as a finger's fractional position does on a touch screen), then a
// lift: no spin, at every phase, however it is delivered.
struct Rest {
    const char *name;
    double rest_ms;
    bool jitter;
};

void PrintTo(const Rest &c, std::ostream *os) {
    *os << c.name;
}

class RestThenLift : public Gestures, public ::testing::WithParamInterface<Rest> {};

TEST_P(RestThenLift, NeverSpins) {
    Hand hand;
    int x = 60;
    move(&hand, 0, 60, 3, &x);
    if (GetParam().jitter) {
        for (double t = frame_ms; t < GetParam().rest_ms; t += frame_ms) {
            hand.motions.push_back({60 + t, x});
        }
    }
    hand.release_ms = 60 + GetParam().rest_ms;
    for (const bool paced : {false, true}) {
        for (int phase = 0; phase < 17; phase++) {
            bool spins;
            deliver(hand, paced, phase, &spins);
            EXPECT_FALSE(spins) << (paced ? "60 Hz" : "1 kHz") << ", phase " << phase << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rests, RestThenLift,
    ::testing::Values(Rest{"Still60Ms", 60, false}, Rest{"Still100Ms", 100, false},
                      Rest{"Still400Ms", 400, false}, Rest{"Jittering60Ms", 60, true},
                      Rest{"Jittering100Ms", 100, true}, Rest{"Jittering400Ms", 400, true}),
    [](const auto &info) { return info.param.name; });

// 1 px/ms for 150 ms, then one pixel every `every_ms` for 100 ms, and a release 1 ms after the
// last motion: the spin against the hand's own rate over its last 50 ms. At 1 kHz never above
// 1.15 times it; at 60 Hz, where a frame may bunch motions 45 ms apart into 33, never above
// 1.75 times; and at least half of it wherever the motions come less than 40 ms apart.
class SlowingHand : public Gestures, public ::testing::WithParamInterface<int> {};

TEST_P(SlowingHand, SpinsNearTheHandsOwnRate) {
    const int every = GetParam();
    Hand hand;
    int x = 60;
    move(&hand, 0, 150, 1, &x);
    double t = 150;
    while (t + every <= 250) {
        t += every;
        hand.motions.push_back({t, ++x});
    }
    hand.release_ms = t + 1;
    const double own = hand_rate(hand);
    ASSERT_GT(own, 0);

    double lowest = 1e9, highest = 0;
    for (const bool paced : {false, true}) {
        for (int phase = 0; phase < 17; phase++) {
            bool spins;
            const double release = deliver(hand, paced, phase, &spins);
            const double ratio = spins ? spin_rate(release) / own : 0;
            lowest = std::min(lowest, ratio);
            highest = std::max(highest, ratio);
            EXPECT_LE(ratio, paced ? 1.75 : 1.15)
                << (paced ? "60 Hz" : "1 kHz") << ", phase " << phase << " ms";
            if (every < 40) {
                EXPECT_GE(ratio, 0.5)
                    << (paced ? "60 Hz" : "1 kHz") << ", phase " << phase << " ms";
            }
        }
    }
    std::printf("a pixel every %d ms: the hand %.0f deg/s, the spin %.2f to %.2f times it\n", every,
                own, lowest, highest);
}

INSTANTIATE_TEST_SUITE_P(PixelEveryMs, SlowingHand, ::testing::Values(9, 12, 20, 45));

// A flick at 3 px/ms for `frames` frames at 60 Hz, after a hold of 1 s at the press or with
// none: the 3- and 6-frame flicks spin within 25 % of the same flick without the hold, at every
// phase; the 2-frame flick at least half as fast, and the hand's way.
class FlickAfterAHold : public Gestures, public ::testing::WithParamInterface<int> {};

TEST_P(FlickAfterAHold, SpinsAsTheFlickAlone) {
    const int frames = GetParam();
    double lowest = 1e9, highest = 0;
    for (int phase = 0; phase < 17; phase++) {
        double rates[2];
        for (const bool hold : {false, true}) {
            Hand hand;
            int x = 60;
            const double start = hold ? 1000 : 0;
            move(&hand, start, frames * frame_ms, 3, &x);
            hand.release_ms = hand.motions.back().ms + 1;
            bool spins;
            const double release = deliver(hand, true, phase, &spins);
            rates[hold] = spins ? spin_rate(release) : 0;
        }
        ASSERT_GT(rates[0], 0) << "the flick alone, phase " << phase;
        const double ratio = rates[1] / rates[0];
        lowest = std::min(lowest, ratio);
        highest = std::max(highest, ratio);
        if (frames >= 3) {
            EXPECT_NEAR(ratio, 1, 0.25) << "phase " << phase << " ms";
        } else {
            EXPECT_GE(ratio, 0.5) << "phase " << phase << " ms";
        }
    }
    std::printf("a %d-frame flick after a hold: %.2f to %.2f times the flick alone\n", frames,
                lowest, highest);
}

INSTANTIATE_TEST_SUITE_P(Frames, FlickAfterAHold, ::testing::Values(2, 3, 6));

} // namespace
