// The real program on a Wayland desktop's X server: the Xwayland of a private headless weston,
// whose own window manager manages the window. That backend has no input seat, and XTest input
// there has crashed Xwayland, so these tests check the picture and the close, not drags.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class Xwayland : public ::testing::Test {
  protected:
    void SetUp() override {
        run.start({}, log.c_str(), Server::weston);
    }
    void TearDown() override {
        std::remove(log.c_str());
    }

    std::string read_log() const {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string log = ::testing::TempDir() + "zelm3d-xwayland-stderr-" + std::to_string(getpid());
    ViewerRun run;
};

TEST_F(Xwayland, TheFirstFrameIsTheFrontFaceInA300By300Window) {
    int width, height;
    window_size(run.display(), run.window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(square_faults(run.first, 78, 221, 78, 221), 0);
}

TEST_F(Xwayland, ADeleteWindowRequestEndsItWithStatusZeroAndNoMessage) {
    window_delete(run.display(), run.window);
    EXPECT_EQ(program_wait(run.pid, patient(5000)), 0);
    run.pid = 0;
    EXPECT_EQ(read_log(), "");
}

} // namespace
