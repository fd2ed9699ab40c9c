// Follow mode's spin against the hand's own rate at every frame rate: the table of
// docs/benchmarks.md, from the simulation that the tests drive. For each gesture and frame rate,
// the spin at 17 phases of the hand against the frames, as a share of the hand's rate at the
// lift, worst to best, with the hand's times and without them; for a gesture that ends at rest,
// the phases that spin. `--markdown` prints the table; the default is plain text.
#include "hand_simulation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr double rates[] = {0, 10, 20, 30, 60, 144};
constexpr int phases = 17;

// The cell of one gesture at one frame rate: "0.98-1.02", or with phases that did not spin,
// "0.98-1.02, 3 none"; for a gesture at rest, "none" or the phases that spun.
std::string cell(const NamedGesture &gesture, double hz, bool hand_times) {
    const Gesture g = sampled(gesture.path, gesture.release_ms);
    const double own = hand_rate_at(gesture.path, gesture.release_ms);
    double lowest = 1e9, highest = -1e9;
    int none = 0, spun = 0;
    const int count = hz > 0 ? phases : 1;
    for (int k = 0; k < count; k++) {
        Loop loop;
        loop.hz = hz;
        loop.phase_ms = hz > 0 ? k * (1000 / hz) / phases : 0;
        loop.hand_times = hand_times;
        const Outcome o = deliver(g, loop);
        spun += o.spins;
        if (!o.spins) {
            none++;
            continue;
        }
        lowest = std::min(lowest, o.rate / own);
        highest = std::max(highest, o.rate / own);
    }
    char text[64];
    if (!gesture.spins) {
        std::snprintf(text, sizeof text, spun == 0 ? "none" : "%d of %d spin", spun, count);
    } else if (none == count) {
        std::snprintf(text, sizeof text, "none spin");
    } else if (none > 0) {
        std::snprintf(text, sizeof text, "%.2f-%.2f, %d none", lowest, highest, none);
    } else {
        std::snprintf(text, sizeof text, "%.2f-%.2f", lowest, highest);
    }
    return text;
}

} // namespace

int main(int argc, char **argv) {
    const bool markdown = argc > 1 && std::strcmp(argv[1], "--markdown") == 0;
    for (const bool hand_times : {false, true}) {
        std::printf(markdown
                        ? "\n%s\n\n| gesture | 1 kHz, unpaced | 10 Hz | 20 Hz | 30 Hz | 60 Hz | "
                          "144 Hz |\n|---|---|---|---|---|---|---|\n"
                        : "\n%s\n",
                    hand_times ? "With the hand's own times (gltb_on_motion_at):"
                               : "Without times (gltb_on_motion), timed as they come:");
        for (const NamedGesture &gesture : table_gestures()) {
            std::printf(markdown ? "| %s |" : "%-44s", gesture.name);
            for (const double hz : rates) {
                std::printf(markdown ? " %s |" : " %-18s", cell(gesture, hz, hand_times).c_str());
            }
            std::printf("\n");
        }
    }
    return 0;
}
