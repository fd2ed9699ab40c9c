// The real program under window managers of both kinds, each started by the test itself:
// stacking managers that read the window's class as they take it on, and tiling managers that
// resize the window as they map it. One start per case.
#include "viewer_run.h"
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class UnderManager : public ::testing::TestWithParam<Manager> {
  protected:
    void SetUp() override {
        const std::string installed =
            std::string("command -v ") + manager_program(GetParam()) + " >/dev/null 2>&1";
        if (std::system(installed.c_str()) != 0) {
            GTEST_SKIP() << manager_program(GetParam()) << " is not installed";
        }
        // The watch is on before the program starts, so that it sees the window from its
        // creation on.
        run.before_start = [this] {
            std::string error;
            ASSERT_TRUE(window_watch_start(run.server.name, &watch, &error)) << error;
        };
        run.start({}, log.path.c_str(), Server::managed, GetParam());
    }

    void TearDown() override {
        window_watch_stop(&watch);
    }

    ErrorLog log;
    ViewerRun run;
    WindowWatch watch;
};

// The layer that icewm put the window on (its _WIN_LAYER): 6, its top layer, only when it found
// the class Zelm3D in its window options as it took the window on; 4 otherwise.
long icewm_layer(Display *display, Window window) {
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char *data = nullptr;
    long layer = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_WIN_LAYER", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (items == 1) {
            layer = *reinterpret_cast<long *>(data);
        }
        XFree(data);
    }
    return layer;
}

TEST_P(UnderManager, ShowsOnceWithItsClassAndItsFirstFrameThenTurnsAndEndsByEscape) {
    EXPECT_TRUE(window_wait_viewable(run.display(), run.window, true, patient(2000)));

    // Taken on once: never withdrawn, never handed back to the root, framed at most once.
    const WindowHistory history = window_watch_history(watch, run.window);
    EXPECT_EQ(history.unmaps, 0);
    EXPECT_EQ(history.returns_to_root, 0);
    EXPECT_LE(history.framings, 1);
    if (manager_speaks_ewmh(GetParam())) {
        EXPECT_EQ(window_manager_clients(run.display()), std::vector<Window>{run.window});
    }

    EXPECT_EQ(window_class(run.display(), run.window), "zelm3d/Zelm3D");
    if (GetParam() == Manager::icewm) {
        EXPECT_EQ(icewm_layer(run.display(), run.window), 6)
            << "icewm took it on without its class";
    }

    // The first frame fills the window at the size the manager gave it. A tiling manager's
    // resize may land after a picture at 300 x 300 was taken, which would be right for that
    // size; so under one the picture is judged only once the window has the manager's size.
    const bool tiles = GetParam() == Manager::i3 || GetParam() == Manager::matchbox;
    Image frame;
    EXPECT_TRUE(wait_for_picture(
        run.display(), run.window,
        [tiles](const Image &i) {
            return (!tiles || i.width != 300 || i.height != 300) && scaled_square_faults(i) == 0;
        },
        patient(5000), &frame))
        << frame.width << "x" << frame.height << ", faults: " << scaled_square_faults(frame);

    // A drag from the window's centre turns the cube, frame by frame, and a slow release stops it.
    const Image still =
        slow_drag(run, {middle_button, false, frame.width / 2, frame.height / 2, 4, 0, 5});
    EXPECT_NE(still, frame);

    EXPECT_EQ(run.escape(), 0);
    EXPECT_EQ(log.text(), "");
}

// The manager's close: a click on the close button of a stacking manager's title bar, or the
// close key of a tiling one, sends the same requests as these.
TEST_P(UnderManager, TheManagersCloseEndsItWithStatusZeroAndNoMessage) {
    if (manager_speaks_ewmh(GetParam())) {
        window_close(run.display(), run.window);
    } else {
        window_delete(run.display(), run.window); // what twm's f.delete sends
    }
    EXPECT_EQ(program_wait(run.pid, patient(5000)), 0);
    run.pid = 0;
    EXPECT_EQ(log.text(), "");
}

std::string manager_name(const ::testing::TestParamInfo<Manager> &info) {
    const std::string name = manager_program(info.param);
    return name.substr(0, name.find('-'));
}

// The suite's own: a stacking manager that reads the class as it takes the window on (twm and
// icewm, which lost the window when it was withdrawn and mapped again), and two tiling ones.
INSTANTIATE_TEST_SUITE_P(Managers, UnderManager,
                         ::testing::Values(Manager::twm, Manager::icewm, Manager::i3,
                                           Manager::matchbox),
                         manager_name);

// Every manager Debian offers here, for scripts/managers to start again and again; disabled in
// the suite, which has its own four above and openbox's in the desktop tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_EveryManager, UnderManager,
                         ::testing::Values(Manager::openbox, Manager::twm, Manager::icewm,
                                           Manager::fluxbox, Manager::xfwm4, Manager::jwm,
                                           Manager::i3, Manager::matchbox, Manager::herbstluftwm),
                         manager_name);

// A window manager killed without cleaning up leaves its check window's id on the root; the
// viewer starts anyway, on a server with no manager.
TEST(StaleManagerCheck, TheViewerStartsDespiteIt) {
    ErrorLog log;
    ViewerRun run;
    run.before_start = [&run] { window_manager_leave_stale_check(run.display()); };
    run.start({}, log.path.c_str(), Server::bare);
    expect_the_first_frame(run);
    EXPECT_EQ(run.escape(), 0);
    EXPECT_EQ(log.text(), "");
}

} // namespace
