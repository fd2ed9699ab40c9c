// The program when its display is missing or goes away, and its command line.
#include "viewer_run.h"
#include "x_session.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace {

// Ends within two seconds, with a status of its own (no signal, no core) and a message.
void expect_clean_failure(pid_t pid, const ErrorLog &log) {
    const int status = program_wait(pid, patient(2000));
    if (status == -1) {
        program_kill(pid);
    }
    EXPECT_GT(status, 0) << "the program hung or reported success";
    EXPECT_LT(status, 128) << "the program was ended by a signal";
    EXPECT_FALSE(read_file(log.path).empty()) << "nothing on stderr";
}

TEST(Faults, NoDisplayEndsWithAMessage) {
    ErrorLog log;
    expect_clean_failure(program_start("", program_under_test(), {}, log.path.c_str()), log);
}

TEST(Faults, ADisplayThatDoesNotExistEndsWithAMessage) {
    // A server that has just ended leaves a display name that surely has no server behind it.
    XServer gone;
    std::string error;
    ASSERT_TRUE(xvfb_start(&gone, &error)) << error;
    const std::string name = gone.name;
    server_stop(&gone);

    ErrorLog log;
    expect_clean_failure(
        program_start("", program_under_test(), {"-display", name}, log.path.c_str()), log);
}

// Sets the cube spinning and waits for its frames.
void spin(ViewerRun &run) {
    pointer_move(run.display(), run.window, 150, 150);
    pointer_button(run.display(), 2, true);
    pointer_move(run.display(), run.window, 160, 150);
    pointer_button(run.display(), 2, false); // quick: the cube spins
    Image after;
    ASSERT_TRUE(wait_for_change(run.display(), run.window, run.first, patient(5000), &after));
}

// Most often the spinning viewer next reads from the connection, and finds it closed.
TEST(Faults, TheServerGoingAwayWhileSpinningEndsWithAMessage) {
    ErrorLog log;
    ViewerRun run;
    run.start({}, log.path.c_str());
    spin(run);

    // The test lets go of the server first, or its own connection would end it too.
    display_close(run.server.display);
    run.server.display = nullptr;
    kill(run.server.pid, SIGKILL);
    expect_clean_failure(run.pid, log);
    run.pid = 0;
}

// The connection cut so that the viewer can only find out by writing: its reads wait as before,
// and its next request fails with EPIPE, which raises SIGPIPE unless the viewer ignores it.
// Xlib then says the connection is broken, where a read of a closed one gives a fatal IO error.
TEST(Faults, TheServerGoingAwayBeforeAWriteEndsWithXlibsMessage) {
    ErrorLog log;
    ViewerRun run;
    run.start({}, log.path.c_str(), Server::relayed);
    spin(run);

    relay_cut(run.relay);
    expect_clean_failure(run.pid, log);
    run.pid = 0;
    EXPECT_NE(read_file(log.path).find("broken"), std::string::npos)
        << "stderr: " << read_file(log.path);
}

// Only the stale check window's failed read passes during start-up: any other X error there
// still ends the program, with Xlib's report of it.
TEST(Faults, AnotherXErrorAtStartUpEndsWithXlibsReport) {
    XServer server;
    std::string error;
    ASSERT_TRUE(xvfb_start(&server, &error)) << error;
    ErrorLog log;
    expect_clean_failure(program_start(server.name, ZELM3D_FAILING_MAP, {}, log.path.c_str()), log);
    EXPECT_NE(read_file(log.path).find("BadWindow"), std::string::npos)
        << "stderr: " << read_file(log.path);
    server_stop(&server);
}

// Where Xlib's own XSetWMProperties is out of reach, the window still gets its title, and goes
// without its class, saying so once.
TEST(Faults, WithoutXlibsWindowPropertiesTheViewerStartsWithoutItsClass) {
    ErrorLog log;
    ViewerRun run;
    run.program = ZELM3D_WITHOUT_XLIB_PROPERTIES;
    run.start({}, log.path.c_str());
    expect_the_first_frame(run);
    EXPECT_EQ(window_class(run.display(), run.window), "");
    EXPECT_EQ(run.escape(), 0);
    const std::string text = read_file(log.path);
    const std::string message = "XSetWMProperties cannot be found, so the window has no class\n";
    ASSERT_NE(text.find(message), std::string::npos) << "stderr: " << text;
    EXPECT_EQ(text.find(message), text.rfind(message)) << "said more than once: " << text;
}

// GLUT takes its own options, but the window size is set after it has read them.
TEST(CommandLine, GeometryLeavesTheWindow300By300) {
    ViewerRun run;
    run.start({"-geometry", "500x400"});
    int width, height;
    window_size(run.display(), run.window, &width, &height);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(square_faults(run.first, 78, 221, 78, 221), 0);
}

TEST(CommandLine, UnknownArgumentsAreIgnored) {
    ViewerRun run;
    run.start({"--frobnicate", "extra", "-z"});
    EXPECT_EQ(square_faults(run.first, 78, 221, 78, 221), 0);
    EXPECT_EQ(run.escape(), 0);
}

} // namespace
