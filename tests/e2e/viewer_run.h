// One run of the real viewer on its own private X server, and what its pictures should show.
#ifndef ZELM3D_VIEWER_RUN_H
#define ZELM3D_VIEWER_RUN_H

#include "x_session.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

// Found by gtest through the image type, so it lives beside it in the global namespace.
inline void PrintTo(const Image &image, std::ostream *os) {
    int lit_pixels = 0;
    for (const Colour &c : image.pixels) {
        lit_pixels += !(c == Colour{0, 0, 0});
    }
    *os << image.width << "x" << image.height << " image with " << lit_pixels << " lit pixels";
}

inline namespace viewer_run {

// Head-on, the face z = +5 has normal (0, 0, 1) and faces the light from +z and the viewer:
// N.L = 1 and N.H = 1, so each channel is
//   scene ambient 0.2 x material ambient + light ambient 0.2 x material ambient
//   + diffuse 1 x material diffuse + specular 0.5 x material specular 1 x 1^100,
// red 0.004 + 0.004 + 0.1 + 0.5 = 0.608 (155 of 255), green and blue
// 0.032 + 0.032 + 0.8 + 0.5 = 1.364, clamped to 1 (255). The face lies 25 units from the eye;
// with a 45 degree vertical field its half edge of 5 spans 5 / 25 / tan(22.5) = 0.4828 of the
// half height, 72.43 of 150 pixels. Its edges fall at 77.57 and 222.43 from the centre line's
// ends, so pixel centres 78.5 to 221.5 are covered: 144 pixels. The tolerance is 3 of 255 for
// 8-bit channels; outside the square the window is cleared to black.
constexpr Colour head_on = {155, 255, 255};
constexpr Colour black = {0, 0, 0};

inline bool near(Colour a, Colour b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// The pixels that break "a head-on square from (left, top) to (right, bottom), black elsewhere".
inline int square_faults(const Image &image, int left, int right, int top, int bottom) {
    int faults = 0;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            faults += !(inside ? near(image.at(x, y), head_on) : image.at(x, y) == black);
        }
    }
    return faults;
}

// Waits for the picture of a window made 600 x 300: twice the width, the same 45 degree vertical
// field, so the same 144-pixel square, centred at x = 300.
inline void expect_the_wide_square(Display *display, Window window, int timeout_ms) {
    Image wide;
    EXPECT_TRUE(wait_for_picture(
        display, window,
        [](const Image &i) { return i.width == 600 && square_faults(i, 228, 371, 78, 221) == 0; },
        timeout_ms, &wide))
        << "faults: " << (wide.width == 600 ? square_faults(wide, 228, 371, 78, 221) : -1);
}

// The pixels that break "the head-on square, black elsewhere" in a window of any size, as a
// tiling window manager gives it: with the same 45 degree vertical field the square's half edge
// is 0.4828427 of half the height (as above), centred in the window. A pixel is inside when its
// centre is; a pixel whose centre lies within 0.01 of an edge may fall either way in GL's
// single-precision transform, and is not counted.
inline int scaled_square_faults(const Image &image) {
    const double half = 0.4828427 * image.height / 2;
    const auto side = [half](int pixel, int size) {
        const double from_centre = std::abs(pixel + 0.5 - size / 2.0);
        return from_centre < half - 0.01 ? 1 : from_centre > half + 0.01 ? -1 : 0;
    };
    int faults = 0;
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const int sx = side(x, image.width), sy = side(y, image.height);
            if (std::min(sx, sy) == 0) {
                continue; // on an edge of the square, not clearly outside it
            }
            const bool inside = sx == 1 && sy == 1;
            faults += !(inside ? near(image.at(x, y), head_on) : image.at(x, y) == black);
        }
    }
    return faults;
}

inline bool lit(Colour c) {
    return !(c == black);
}

// The program that the environment variable `variable` names, such as an installed copy or one
// run by wine, or else `built`, the one just built.
inline std::string program_named(const char *variable, const char *built) {
    const char *chosen = std::getenv(variable);
    return chosen != nullptr && *chosen != '\0' ? chosen : built;
}

// The program under test: the one just built, or the one that ZELM3D_PROGRAM names, such as an
// installed copy or the built one under a tracer.
inline std::string program_under_test() {
    return program_named("ZELM3D_PROGRAM", ZELM3D_PROGRAM);
}

// How many times longer than usual to wait for the program: ZELM3D_E2E_PATIENCE, for slow runs
// such as one under valgrind.
inline int patient(int ms) {
    const char *factor = std::getenv("ZELM3D_E2E_PATIENCE");
    return factor != nullptr ? ms * std::max(1, std::atoi(factor)) : ms;
}

// A file's whole text; empty if it cannot be read.
inline std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary file for the program's standard error, named after the test, removed afterwards.
struct ErrorLog {
    std::string path = ::testing::TempDir() + "zelm3d-stderr-" + std::to_string(getpid()) + "-" +
                       file_name(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A test's name as a file name: a parameterised test's holds a slash.
    static std::string file_name(std::string name) {
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }
    ~ErrorLog() {
        std::remove(path.c_str());
    }
    std::string text() const {
        return read_file(path);
    }
};

// Where a run's program shows its window.
enum class Server {
    bare,    // a bare Xvfb
    managed, // an Xvfb that a window manager manages, openbox unless another is named
    relayed, // a bare Xvfb, reached through a relay that can cut the connection
    weston,  // the Xwayland of a headless weston, whose own window manager manages it
};

// One run of the viewer on its own server, from its first frame.
struct ViewerRun {
    std::string program = program_under_test();
    std::string title = "Zelm 3D ";
    XServer server;
    DisplayRelay relay;
    pid_t pid = 0;
    Window window = 0;
    Image first;

    ~ViewerRun() {
        program_kill(pid);
        relay_stop(&relay);
        server_stop(&server);
    }

    Display *display() const {
        return server.display;
    }

    // Whether the first frame is taken once the picture holds still, as for any program that
    // draws nothing at rest.
    bool settle_first = true;

    // What the run does on the server before the program starts; nothing, unless asked.
    std::function<void()> before_start = [] {};

    // Starts the program with `args`, its standard error into `stderr_path` if one is given, on
    // a server of the given kind. Skips the test where weston or Xwayland is missing.
    void start(const std::vector<std::string> &args = {}, const char *stderr_path = nullptr,
               Server desktop = Server::bare, Manager manager = Manager::openbox) {
        std::string error;
        if (desktop == Server::weston) {
            bool skip = false;
            if (!weston_start(&server, &error, &skip) && skip) {
                GTEST_SKIP() << error;
            }
            ASSERT_NE(server.display, nullptr) << error;
        } else {
            ASSERT_TRUE(xvfb_start(&server, &error)) << error;
        }
        if (desktop == Server::managed) {
            ASSERT_TRUE(window_manager_start(&server, manager, &error)) << error;
        }
        before_start();
        std::string display_name = server.name;
        if (desktop == Server::relayed) {
            ASSERT_TRUE(relay_start(server, &relay, &error)) << error;
            display_name = relay.name;
        }
        pid = program_start(display_name, program, args, stderr_path);
        window = window_wait(display(), title.c_str(), patient(10000));
        ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
        if (desktop == Server::bare || desktop == Server::relayed) {
            // With no window manager the window is mapped at (-1, -1), partly off screen.
            ASSERT_TRUE(window_move(display(), window, 100, 100));
        }
        ASSERT_TRUE(wait_for_picture(
            display(), window,
            [](const Image &i) {
                return !i.pixels.empty() && lit(i.at(i.width / 2, i.height / 2));
            },
            patient(10000), &first))
            << "no first frame; last seen: "
            << picture_at(first, first.width / 2, first.height / 2);
        // The first frame once drawn whole: a busy machine may show a picture on its way, such
        // as one with a strip the move exposed and no frame has yet filled.
        if (settle_first) {
            ASSERT_TRUE(wait_for_still(display(), window, 200, patient(5000), &first))
                << "the first frame does not hold still";
        }
    }

    // Presses Escape over the window; the program's exit status, or -1 if it does not end.
    int escape() {
        pointer_move(display(), window, 150, 150); // keys go to the window under the pointer
        key_tap(display(), XK_Escape);
        const int status = program_wait(pid, patient(5000));
        if (status != -1) {
            pid = 0;
        }
        return status;
    }

    Image capture() const {
        return window_capture(display(), window);
    }
};

// Writes `image` as a binary PPM named `name`.ppm into the folder that ZELM3D_E2E_PICTURES
// names, when it names one, for the web page's tests to compare their pictures with.
inline void keep_picture(const Image &image, const std::string &name) {
    const char *folder = std::getenv("ZELM3D_E2E_PICTURES");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    for (const Colour &c : image.pixels) {
        out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
    }
    EXPECT_TRUE(out.good()) << "could not write " << name << ".ppm into " << folder;
}

// The window is 300 x 300 and its first frame the front face head-on: the 144-pixel square,
// waited for, however busy the machine.
inline void expect_the_first_frame(const ViewerRun &run) {
    int width, height;
    window_size(run.display(), run.window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 300);
    Image first;
    EXPECT_TRUE(wait_for_picture(
        run.display(), run.window,
        [](const Image &i) { return i.width == 300 && square_faults(i, 78, 221, 78, 221) == 0; },
        patient(5000), &first))
        << "faults: " << (first.width == 300 ? square_faults(first, 78, 221, 78, 221) : -1);
    EXPECT_EQ(first, run.first) << "the first frame changed by itself";
}

// A drag of `button` (with Shift held around it if asked) from (x, y) along `steps` of
// (dx, dy) pixels. When the drag turns the model, every motion is sent only after the frame of
// the one before, as GLUT folds all queued events into one frame.
struct Drag {
    int button;
    bool shift;
    int x, y;
    int dx, dy, steps;
};

inline void press(ViewerRun &run, const Drag &d) {
    pointer_move(run.display(), run.window, d.x, d.y);
    if (d.shift) {
        key_event(run.display(), XK_Shift_L, true);
    }
    pointer_button(run.display(), d.button, true);
}

inline void release(ViewerRun &run, const Drag &d) {
    pointer_button(run.display(), d.button, false);
    if (d.shift) {
        key_event(run.display(), XK_Shift_L, false);
    }
}

// Moves through all the steps but the last, each followed by its frame.
inline void move_along(ViewerRun &run, const Drag &d, int steps) {
    Image before = run.capture();
    for (int i = 1; i <= steps; i++) {
        pointer_move(run.display(), run.window, d.x + i * d.dx, d.y + i * d.dy);
        Image after;
        ASSERT_TRUE(wait_for_change(run.display(), run.window, before, patient(5000), &after))
            << "no frame after step " << i << "; last seen: " << picture_at(after, 150, 150);
        before = after;
    }
}

// A drag that ends with a slow release, so the model stops; the picture once it holds still.
inline Image slow_drag(ViewerRun &run, const Drag &d) {
    press(run, d);
    move_along(run, d, d.steps);
    Image still;
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 100, patient(5000), &still));
    release(run, d); // over 10 ms after the last step
    EXPECT_TRUE(wait_for_still(run.display(), run.window, 200, patient(5000), &still));
    return still;
}

// A drag whose last step and release go out together, well within 10 ms of each other.
inline void quick_drag(ViewerRun &run, const Drag &d) {
    press(run, d);
    move_along(run, d, d.steps - 1);
    pointer_move(run.display(), run.window, d.x + d.steps * d.dx, d.y + d.steps * d.dy);
    release(run, d);
}

// Whether the picture goes on changing, frame after frame, with no input.
inline bool keeps_spinning(ViewerRun &run) {
    Image before = run.capture();
    for (int frame = 0; frame < 5; frame++) {
        Image after;
        if (!wait_for_change(run.display(), run.window, before, patient(5000), &after)) {
            return false;
        }
        before = after;
    }
    return true;
}

constexpr int left_button = 1;
constexpr int middle_button = 2;
} // namespace viewer_run

#endif
