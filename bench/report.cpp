// The report of how close the viewer comes to the limits of its platform: it runs the
// micro-benchmarks and the runs of the viewer, and prints one table. Each figure is measured
// beside its limit in the same run and reported as a ratio:
//   a drag step against its arithmetic floor, three square roots and one cosine;
//   gltb_apply against the bare GL calls it makes;
//   a whole frame against its bare GL calls, and against a frame that only clears, on a
//   300 x 300 offscreen context;
//   the real viewer spinning in Xvfb against a program that draws the same lit cube and nothing
//   else, and against one that only clears and swaps, on all of llvmpipe's threads and on one;
//   its time from exec to the first frame; its CPU use at rest and while minimised;
//   its drags, spins and flicks on paced displays, in each mode of the trackball.
// Flags: Google Benchmark's own, and --no-viewer to leave out the runs in Xvfb.
#include "app.h"
#include "offscreen_gl.h"
#include "scene.h"
#include "viewer_runs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps each benchmark's median time per iteration, in nanoseconds, for the one table printed
// at the end.
class Collector : public benchmark::BenchmarkReporter {
  public:
    std::map<std::string, double> ns;

    bool ReportContext(const Context &) override {
        return true;
    }

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (single || run.aggregate_name == "median") {
                ns[run.run_name.function_name] = run.GetAdjustedRealTime() * to_ns(run.time_unit);
            }
        }
    }

  private:
    static double to_ns(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (v[(n - 1) / 2] + v[n / 2]) / 2;
}

// The smallest, the quartiles and the largest, as "min q1 median q3 max".
std::string spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        return "-";
    }
    char text[80];
    const size_t n = v.size() - 1;
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f %.3f", v[0], v[n / 4], median(v),
                  v[(3 * n + 3) / 4], v[n]);
    return text;
}
// The noise of an in-process figure: what repetitions of one benchmark differ by.
constexpr double in_process_noise = 0.05;

// The noise of paired runs in Xvfb: half the spread of their middle half, or the in-process
// noise where that is larger.
double paired_noise(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty()) {
        return in_process_noise;
    }
    const size_t n = ratios.size() - 1;
    return std::max(in_process_noise, (ratios[(3 * n + 3) / 4] - ratios[n / 4]) / 2);
}

// What a row says. Every measured figure here does all of its limit's work and more, so a ratio
// that beats the limit by more than the noise means a broken baseline, not a win: "suspect".
// Otherwise "met" or "MISS" against the target `threshold`, or "inconclusive" where the
// threshold lies within the noise of the ratio, so that the noise alone could decide; and
// nothing for a row without a target (threshold 0).
const char *verdict(double ratio, bool higher_is_better, double noise, double threshold) {
    if (higher_is_better ? ratio > 1 + noise : ratio < 1 - noise) {
        return "suspect";
    }
    if (threshold == 0) {
        return "";
    }
    if (std::fabs(ratio - threshold) < noise) {
        return "inconclusive";
    }
    return (higher_is_better ? ratio >= threshold : ratio <= threshold) ? "met" : "MISS";
}

// What a row whose target is agreement says: "met" when the ratio lies within `tolerance` of 1.
const char *agreement(double ratio, double tolerance) {
    return std::fabs(ratio - 1) <= tolerance ? "met" : "MISS";
}

// A row with no limit and no target.
void value_row(const char *figure, double value, const char *unit) {
    std::printf("| %-28s | %10.3f %-4s | %-26s | %15s | %6s | %-8s | %-12s |\n", figure, value,
                unit, "-", "-", "-", "-", "");
}

void row(const char *figure, double value, const char *unit, const char *limit_name, double limit,
         double ratio, const char *target, const char *verdict) {
    std::printf("| %-28s | %10.3f %-4s | %-26s | %10.3f %-4s | %6.3f | %-8s | %-12s |\n", figure,
                value, unit, limit_name, limit, unit, ratio, target, verdict);
}

} // namespace

int main(int argc, char **argv) {
    bool with_viewer = true;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--no-viewer") == 0) {
            with_viewer = false;
            std::copy(argv + i + 1, argv + argc, argv + i);
            argc--;
            i--;
        }
    }
    if (!offscreen_gl_begin(300, 300)) {
        std::fprintf(stderr, "no offscreen Mesa context\n");
        return 1;
    }
    init_scene();
    reshape(300, 300);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Collector collector;
    std::fprintf(stderr, "Running the benchmarks%s...\n",
                 with_viewer ? " and the viewer in Xvfb" : "");
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    offscreen_gl_end();

    std::printf("\n| %-28s | %-15s | %-26s | %-15s | %-6s | %-8s | %-12s |\n", "figure", "measured",
                "limit", "limit measured", "ratio", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(30, '-').c_str(),
                std::string(17, '-').c_str(), std::string(28, '-').c_str(),
                std::string(17, '-').c_str(), std::string(8, '-').c_str(),
                std::string(10, '-').c_str(), std::string(14, '-').c_str());
    auto &ns = collector.ns;
    if (ns.count("drag_step") && ns.count("drag_step_floor")) {
        const double r = ns["drag_step"] / ns["drag_step_floor"];
        row("drag step", ns["drag_step"], "ns", "3 sqrt + 1 cos", ns["drag_step_floor"], r, "<= 2",
            verdict(r, false, in_process_noise, 2));
    }
    if (ns.count("drag_step_following") && ns.count("drag_step_following_floor")) {
        const double r = ns["drag_step_following"] / ns["drag_step_following_floor"];
        row("drag step, follow mode", ns["drag_step_following"], "ns", "floor + 1 turn composed",
            ns["drag_step_following_floor"], r, "<= 2", verdict(r, false, in_process_noise, 2));
    }
    if (ns.count("apply") && ns.count("apply_bare_gl")) {
        const double r = ns["apply"] / ns["apply_bare_gl"];
        row("gltb_apply", ns["apply"], "ns", "its bare GL calls", ns["apply_bare_gl"], r, "<= 1.5",
            verdict(r, false, in_process_noise, 1.5));
    }
    if (ns.count("frame") && ns.count("frame_bare_gl")) {
        const double r = ns["frame"] / ns["frame_bare_gl"];
        row("frame, 300 x 300 offscreen", ns["frame"] / 1e3, "us", "its bare GL calls",
            ns["frame_bare_gl"] / 1e3, r, "<= 1.05", verdict(r, false, in_process_noise, 1.05));
    }
    if (ns.count("frame") && ns.count("clear_frame")) {
        const double r = ns["frame"] / ns["clear_frame"];
        row("  the same, context", ns["frame"] / 1e3, "us", "a frame that only clears",
            ns["clear_frame"] / 1e3, r, "-", verdict(r, false, in_process_noise, 0));
    }
    if (with_viewer) {
        const ViewerFigures f = measure_viewer(10);
        if (!f.ok) {
            std::fprintf(stderr, "the runs in Xvfb failed\n");
            return 1;
        }
        // The ratios are the medians of the paired runs, the figures the medians of each side.
        const Spins &a = f.all_threads, &one = f.one_thread, &threaded = f.threaded_gl;
        const auto spin_row = [](const char *figure, const char *limit, const Spins &spins,
                                 Program program, const char *target, double threshold) {
            const double r = median(spins.ratio_to_lit_cube[program]);
            row(figure, median(spins.fps[program]), "fps", limit, median(spins.fps[lit_cube]), r,
                target,
                verdict(r, true, paired_noise(spins.ratio_to_lit_cube[program]), threshold));
        };
        spin_row("spinning, Xvfb", "the lit cube alone, Xvfb", a, viewer, ">= 0.97", 0.97);
        const double to_clear = median(a.ratio_to_clear_and_swap);
        row("  the same, context", median(a.fps[viewer]), "fps", "clear and swap, Xvfb",
            median(a.fps[clear_and_swap]), to_clear, "-",
            verdict(to_clear, true, paired_noise(a.ratio_to_clear_and_swap), 0));
        // The same work per frame shows as the same CPU time per frame.
        const auto cpu_row = [](const char *figure, const char *limit, const Spins &spins) {
            const double v = median(spins.cpu_us_per_frame[viewer]);
            const double l = median(spins.cpu_us_per_frame[lit_cube]);
            row(figure, v, "us", limit, l, v / l, "-",
                verdict(v / l, false, paired_noise(spins.ratio_to_lit_cube[viewer]), 0));
        };
        cpu_row("  CPU per frame", "the lit cube alone", a);
        spin_row("  follow mode", "the lit cube alone, Xvfb", a, viewer_following, ">= 0.97", 0.97);
        spin_row("spinning, 1 llvmpipe thread", "the lit cube, 1 thread", one, viewer, ">= 0.97",
                 0.97);
        cpu_row("  CPU per frame, 1 thread", "the lit cube, 1 thread", one);
        spin_row("spinning, mesa_glthread", "lit cube, mesa_glthread", threaded, viewer, "-", 0);
        spin_row("  follow mode", "lit cube, mesa_glthread", threaded, viewer_following, "-", 0);
        const double first = median(a.first_frame_ratio);
        row("exec to first frame, Xvfb", median(a.first_frame_ms[viewer]), "ms",
            "the lit cube alone, Xvfb", median(a.first_frame_ms[lit_cube]), first, "<= 1.2",
            verdict(first, false, paired_noise(a.first_frame_ratio), 1.2));
        for (const auto &cpu : {std::pair{"CPU over 3 s at rest, Xvfb", f.rest_cpu_s},
                                std::pair{"CPU over 3 s minimised, Xvfb", f.minimised_cpu_s}}) {
            std::printf("| %-28s | %10.3f %-4s | %-26s | %10.3f %-4s | %6s | %-8s | %-12s |\n",
                        cpu.first, cpu.second, "s", "none", 0.0, "s", "-", "0",
                        cpu.second <= 0.01 ? "met" : "MISS");
        }
        // The paced figures, the default mode's beside follow mode's. Follow mode's targets are
        // agreement: within 1 % for a drag however its motions are grouped, within 5 % for a
        // spin rate on any display.
        const char *const mode_names[2] = {"default", "follow"};
        for (int m = 0; m < 2; m++) {
            const PacedFigures &p = f.paced[m];
            const bool follow = m == 1;
            char name[48];
            std::snprintf(name, sizeof name, "%s: drag 60 Hz 1/frame", mode_names[m]);
            row(name, p.turn[0], "deg", "the same, unpaced", p.unpaced_turn,
                p.turn[0] / p.unpaced_turn, follow ? "1+-0.01" : "-",
                follow ? agreement(p.turn[0] / p.unpaced_turn, 0.01) : "");
            for (int i = 1; i < 3; i++) {
                std::snprintf(name, sizeof name, "  %d motions a frame", paced_per_frame[i]);
                const double r = p.turn[i] / p.turn[0];
                row(name, p.turn[i], "deg", "1 motion a frame, 60 Hz", p.turn[0], r,
                    follow ? "1+-0.01" : "-", follow ? agreement(r, 0.01) : "");
            }
            std::snprintf(name, sizeof name, "%s: steady spin", mode_names[m]);
            value_row(name, p.spin_rate[0], "d/s");
            for (int i = 1; i < spin_display_count; i++) {
                std::snprintf(name, sizeof name, "  %s", spin_displays[i]->name);
                const double r = p.spin_rate[i] / p.spin_rate[0];
                row(name, p.spin_rate[i], "d/s", "the same, unpaced", p.spin_rate[0], r,
                    follow ? "1+-0.05" : "-", follow ? agreement(r, 0.05) : "");
            }
            std::snprintf(name, sizeof name, "%s: 4 ms flick, 60 Hz", mode_names[m]);
            row(name, p.flick_spins, "of20", "the same, unpaced", p.unpaced_flick_spins,
                static_cast<double>(p.flick_spins) / std::max(1, p.unpaced_flick_spins),
                follow ? "20 of 20" : "-",
                follow ? (p.flick_spins == release_tries ? "met" : "MISS") : "");
            std::snprintf(name, sizeof name, "%s: still 100 ms, 60 Hz", mode_names[m]);
            std::printf("| %-28s | %10.3f %-4s | %-26s | %15s | %6s | %-8s | %-12s |\n", name,
                        static_cast<double>(p.still_spins), "of20", "none", "-", "-",
                        follow ? "0 of 20" : "-",
                        follow ? (p.still_spins == 0 ? "met" : "MISS") : "");
            // A flick's spin is the hand's rate at the release, over the display's last frame,
            // signed, so a spin the wrong way shows as a negative ratio.
            const std::pair<const char *, const Flick *> flicks[2] = {
                {"flick 5 px/ms", &p.fast_flick}, {"held, flick 2 px/ms", &p.held_flick}};
            for (const auto &[what, fl] : flicks) {
                std::snprintf(name, sizeof name, "%s: %s", mode_names[m], what);
                const double r = fl->spin / fl->hand;
                row(name, fl->spin, "d/s", "the hand's last 16 ms", fl->hand, r,
                    follow ? "1+-0.1" : "-", follow ? agreement(r, 0.1) : "");
            }
            // A slowing hand at 60 Hz, where a frame may bunch its motions: between half and
            // 1.75 times the hand's own rate.
            std::snprintf(name, sizeof name, "%s: slowing, 1 px/20 ms", mode_names[m]);
            const double slowing = p.slowing_hand.spin / p.slowing_hand.hand_50_ms;
            row(name, p.slowing_hand.spin, "d/s", "the hand's last 50 ms",
                p.slowing_hand.hand_50_ms, slowing, follow ? "0.5..1.75" : "-",
                follow ? (slowing >= 0.5 && slowing <= 1.75 ? "met" : "MISS") : "");
        }
        std::printf("\nSpinning against the lit cube, the ratios of the %zu paired runs "
                    "(min q1 median q3 max):\n  all threads: %s\n  1 thread:    %s\n",
                    a.ratio_to_lit_cube[viewer].size(), spread(a.ratio_to_lit_cube[viewer]).c_str(),
                    spread(one.ratio_to_lit_cube[viewer]).c_str());
    }
    return 0;
}
