// What an end-to-end test starts is stopped by its owner however the test ends: a test that
// starts the viewer on its own X server and then fails at once, through ASSERT, run in a process
// of its own, leaves neither the server nor the viewer running.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Run only by the test below: it starts a bare server of its own, as the paced tests do, and the
// viewer on another, writes the three process ids into the file that ZELM3D_OWNED_PIDS names,
// then fails.
TEST(Owners, DISABLED_FailAfterStartingTheViewer) {
    XServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(&server, &error)) << error;
    ViewerRun run;
    run.start();
    std::ofstream(std::getenv("ZELM3D_OWNED_PIDS"))
        << server.pid << " " << run.server.pid << " " << run.pid << "\n";
    ASSERT_TRUE(false) << "failing on purpose";
}

// Whether process `pid` is gone: not even a zombie of this process's.
bool gone(pid_t pid) {
    return pid > 0 && kill(pid, 0) == -1 && errno == ESRCH;
}

TEST(Owners, AFailingTestLeavesNoServerAndNoProgramRunning) {
    const std::string pids = ::testing::TempDir() + "zelm3d-owned-" + std::to_string(getpid());
    std::remove(pids.c_str());
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        setenv("ZELM3D_OWNED_PIDS", pids.c_str(), 1);
        execl("/proc/self/exe", "e2e_tests", "--gtest_also_run_disabled_tests",
              "--gtest_filter=Owners.DISABLED_FailAfterStartingTheViewer", "--gtest_brief=1",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    const int status = program_wait(child, patient(30000));
    EXPECT_EQ(status, 1) << "the failing test's process";

    pid_t started[3] = {0, 0, 0}; // the bare server, the viewer's server, the viewer
    std::ifstream(pids) >> started[0] >> started[1] >> started[2];
    std::remove(pids.c_str());
    for (const pid_t pid : started) {
        ASSERT_GT(pid, 0) << "the failing test did not start all three";
    }
    for (const pid_t pid : started) {
        EXPECT_TRUE(gone(pid)) << "process " << pid << " still runs";
        if (!gone(pid)) {
            kill(pid, SIGKILL);
        }
    }
}

} // namespace
