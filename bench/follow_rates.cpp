// The trackball's spin against the hand's own rate at every frame rate, from the simulation that
// the tests drive (tests/support/hand_simulation.h): the table and the plot of
// docs/benchmarks.md.
//   zelm3d_follow_rates [--markdown]   the table: for each gesture and frame rate, the spin at 17
//                                      phases of the hand against the frames, as a share of the
//                                      hand's rate at the lift, worst to best, without the hand's
//                                      times and with them; for a gesture that ends at rest, the
//                                      phases that spin
//   zelm3d_follow_rates --svg FILE     the plot: a steady drag's spin against the hand's speed,
//                                      the default mode beside follow mode without times and
//                                      with them, a line for each frame rate
// Both are the same bytes on every run: the simulation has no clock but its own.
#include "hand_simulation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double table_rates[] = {0, 10, 20, 30, 60, 144};
constexpr int phases = 17;

// The spins of a gesture over the phases of a loop at `hz` (one unpaced), as shares of `own`.
struct Spread {
    double lowest = 1e9, median = 0, highest = -1e9;
    int spun = 0, count = 0;
};

Spread spread_of(const Gesture &g, double own, double hz, bool hand_times, bool follow) {
    Spread s;
    std::vector<double> shares;
    s.count = hz > 0 ? phases : 1;
    for (int k = 0; k < s.count; k++) {
        Loop loop;
        loop.hz = hz;
        loop.phase_ms = hz > 0 ? k * (1000 / hz) / phases : 0;
        loop.hand_times = hand_times;
        loop.follow = follow;
        const Outcome o = deliver(g, loop);
        s.spun += o.spins;
        shares.push_back(o.spins ? o.rate / own : 0);
    }
    std::sort(shares.begin(), shares.end());
    s.lowest = shares.front();
    s.highest = shares.back();
    s.median = shares[shares.size() / 2];
    return s;
}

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

void print_table(bool markdown) {
    for (const bool hand_times : {false, true}) {
        std::printf(markdown
                        ? "\n%s\n\n| gesture | 1 kHz, unpaced | 10 Hz | 20 Hz | 30 Hz | 60 Hz | "
                          "144 Hz |\n|---|---|---|---|---|---|---|\n"
                        : "\n%s\n",
                    hand_times ? "With the hand's own times (gltb_on_motion_at):"
                               : "Without times (gltb_on_motion), timed as they come:");
        for (const NamedGesture &gesture : table_gestures()) {
            std::printf(markdown ? "| %s |" : "%-44s", gesture.name);
            for (const double hz : table_rates) {
                std::printf(markdown ? " %s |" : " %-18s", cell(gesture, hz, hand_times).c_str());
            }
            std::printf("\n");
        }
    }
}

// The plot: three panels, each the spin of a steady drag of 300 ms along the middle row, released
// as it moves, as a share of the hand's rate, against its speed in pixels a millisecond; a line
// for each frame rate at the median of its phases, over a band from the worst phase to the best.
constexpr double plot_rates[] = {10, 20, 30, 60, 144};
const char *const plot_colours[] = {"#c0392b", "#d68910", "#229954", "#2471a3", "#7d3c98"};
constexpr double speeds[] = {0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0};
constexpr int panel_width = 280, panel_height = 220, margin = 44, top = 36;
constexpr double share_top = 1.5;

double plot_x(int panel, double speed) {
    const double from = speeds[0], to = speeds[sizeof speeds / sizeof *speeds - 1];
    return margin + panel * (panel_width + margin) + (speed - from) / (to - from) * panel_width;
}

double plot_y(double share) {
    return top + panel_height * (1 - std::clamp(share, 0.0, share_top) / share_top);
}

void write_svg(std::FILE *out) {
    const int width = 3 * (panel_width + margin) + margin, height = top + panel_height + 70;
    std::fprintf(out,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n",
                 width, height, width, height, width, height);
    const struct {
        const char *title;
        bool follow, hand_times;
    } panels[] = {{"default mode", false, false},
                  {"follow mode, without times", true, false},
                  {"follow mode, with the hand's times", true, true}};
    for (int p = 0; p < 3; p++) {
        const double left = plot_x(p, speeds[0]);
        std::fprintf(out, "<text x=\"%.1f\" y=\"%d\" font-weight=\"bold\">%s</text>\n", left,
                     top - 14, panels[p].title);
        for (double share = 0; share <= share_top + 1e-9; share += 0.25) {
            std::fprintf(out,
                         "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n"
                         "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.2f</text>\n",
                         left, plot_y(share), left + panel_width, plot_y(share),
                         share == 1 ? "#888" : "#e5e5e5", left - 4, plot_y(share) + 4, share);
        }
        for (const double speed : {0.1, 0.5, 1.0}) {
            std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%.1f</text>\n",
                         plot_x(p, speed), plot_y(0) + 16, speed);
        }
        std::fprintf(out,
                     "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">the hand's speed, "
                     "px/ms</text>\n",
                     left + panel_width / 2.0, plot_y(0) + 32);
        for (size_t r = 0; r < sizeof plot_rates / sizeof *plot_rates; r++) {
            std::string line, band_top, band_bottom;
            for (const double speed : speeds) {
                const double length = 150 / speed < 300 ? 150 / speed : 300; // inside the window
                const HandPath path = [=](double t, double *x, double *y) {
                    *x = 150 - speed * length / 2 + speed * t;
                    *y = 150;
                };
                const Gesture g = sampled(path, length);
                const Spread s = spread_of(g, hand_rate_at(path, length), plot_rates[r],
                                           panels[p].hand_times, panels[p].follow);
                char point[64];
                std::snprintf(point, sizeof point, "%.1f,%.1f ", plot_x(p, speed),
                              plot_y(s.median));
                line += point;
                std::snprintf(point, sizeof point, "%.1f,%.1f ", plot_x(p, speed),
                              plot_y(s.highest));
                band_top += point;
                std::snprintf(point, sizeof point, "%.1f,%.1f ", plot_x(p, speed),
                              plot_y(s.lowest));
                band_bottom = point + band_bottom;
            }
            std::fprintf(out,
                         "<polygon points=\"%s%s\" fill=\"%s\" stroke=\"none\" opacity=\"0.15\"/>\n"
                         "<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" "
                         "stroke-width=\"2\"/>\n",
                         band_top.c_str(), band_bottom.c_str(), plot_colours[r], line.c_str(),
                         plot_colours[r]);
        }
    }
    std::fprintf(out, "<text x=\"%d\" y=\"%d\">the spin as a share of the hand's rate:</text>\n",
                 margin, height - 10);
    for (size_t r = 0; r < sizeof plot_rates / sizeof *plot_rates; r++) {
        const int x = margin + 260 + static_cast<int>(r) * 90;
        std::fprintf(out,
                     "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" "
                     "stroke-width=\"2\"/><text x=\"%d\" y=\"%d\">%g Hz</text>\n",
                     x, height - 14, x + 20, height - 14, plot_colours[r], x + 24, height - 10,
                     plot_rates[r]);
    }
    std::fprintf(out, "</svg>\n");
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 2 && std::strcmp(argv[1], "--svg") == 0) {
        std::FILE *out = std::fopen(argv[2], "w");
        if (out == nullptr) {
            std::perror(argv[2]);
            return 1;
        }
        write_svg(out);
        return std::fclose(out) == 0 ? 0 : 1;
    }
    print_table(argc > 1 && std::strcmp(argv[1], "--markdown") == 0);
    return 0;
}
