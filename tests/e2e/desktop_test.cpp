// The real program on a desktop: a private Xvfb managed by openbox, which minimises, covers,
// resizes and closes the window the way a user's clicks make it.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        run.start({}, log.path.c_str(), Server::managed);
    }

    // Sets the cube spinning with a drag whose last step and release go out together, and waits
    // for the spin's frames.
    void spin() {
        pointer_move(run.display(), run.window, 150, 150);
        pointer_button(run.display(), 2, true);
        pointer_move(run.display(), run.window, 156, 150);
        pointer_button(run.display(), 2, false);
        expect_frames("no spin after the flick");
    }

    // The picture goes on changing, frame after frame.
    void expect_frames(const char *what) {
        Image before = run.capture(), after;
        for (int frame = 0; frame < 5; frame++) {
            ASSERT_TRUE(wait_for_change(run.display(), run.window, before, patient(5000), &after))
                << what << "; last seen: " << picture_at(after, 150, 150);
            before = after;
        }
    }

    // The CPU time the program uses over three seconds, in seconds.
    double cpu_over_three_seconds() const {
        const double before = program_cpu_seconds(run.pid);
        hold_for(3000);
        return program_cpu_seconds(run.pid) - before;
    }

    ErrorLog log;
    ViewerRun run;
};

TEST_F(Desktop, TheWindowManagerShowsTheTitle) {
    EXPECT_EQ(window_manager_title(run.display(), run.window, patient(1000)), "Zelm 3D ");
}

// Docks and task switchers match the window to the desktop entry's StartupWMClass by its class,
// which openbox reads once, when it takes the window on; and it takes on one window, not two.
TEST_F(Desktop, TheWindowManagerTookTheWindowOnWithItsClass) {
    EXPECT_EQ(window_class(run.display(), run.window), "zelm3d/Zelm3D");
    EXPECT_EQ(window_manager_class(run.display(), run.window, patient(1000)), "zelm3d/Zelm3D");
    const std::vector<Window> clients = window_manager_clients(run.display());
    EXPECT_EQ(clients, std::vector<Window>{run.window});
}

// 30 ms over 3 s: the program sleeps in GLUT's event wait, with no idle callback to call.
constexpr double asleep_s = 0.030;

TEST_F(Desktop, MinimisedItUsesNoCpuAndRestoredItSpinsOn) {
    spin();
    window_iconify(run.display(), run.window);
    ASSERT_TRUE(window_wait_viewable(run.display(), run.window, false, patient(2000)))
        << "the window was not minimised";
    EXPECT_LE(cpu_over_three_seconds(), asleep_s);

    window_activate(run.display(), run.window);
    ASSERT_TRUE(window_wait_viewable(run.display(), run.window, true, patient(2000)))
        << "the window was not restored";
    expect_frames("no spin after the restore");
}

TEST_F(Desktop, CoveredItUsesNoCpuAndUncoveredItSpinsOn) {
    spin();
    const Window cover = cover_window(run.display(), run.window, 20);
    EXPECT_LE(cpu_over_three_seconds(), asleep_s);

    window_destroy(run.display(), cover);
    expect_frames("no spin after the window was uncovered");
}

TEST_F(Desktop, TheCloseButtonEndsTheProgramWithStatusZeroAndNoMessage) {
    window_close(run.display(), run.window);
    EXPECT_EQ(program_wait(run.pid, patient(5000)), 0);
    run.pid = 0;
    EXPECT_EQ(log.text(), "");
}

TEST_F(Desktop, AResizeTo600By300KeepsTheSquareItsHeightAndCentresIt) {
    window_manager_resize(run.display(), run.window, 600, 300);
    ASSERT_TRUE(window_wait_size(run.display(), run.window, 600, 300, patient(5000)));
    expect_the_wide_square(run.display(), run.window, patient(5000));
}

} // namespace
