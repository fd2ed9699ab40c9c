// The real program on a Wayland desktop's X server: the Xwayland of a private headless weston,
// whose own window manager manages the window. That backend has no input seat, and XTest input
// there has crashed Xwayland, so these tests check the picture and the close, not drags.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>

namespace {

class Xwayland : public ::testing::Test {
  protected:
    void SetUp() override {
        run.start({}, log.path.c_str(), Server::weston);
    }
    ErrorLog log;
    ViewerRun run;
};

TEST_F(Xwayland, TheFirstFrameIsTheFrontFaceInA300By300Window) {
    expect_the_first_frame(run);
}

TEST_F(Xwayland, ADeleteWindowRequestEndsItWithStatusZeroAndNoMessage) {
    window_delete(run.display(), run.window);
    EXPECT_EQ(program_wait(run.pid, patient(5000)), 0);
    run.pid = 0;
    EXPECT_EQ(log.text(), "");
}

} // namespace
