// The programs under test: started on a display, waited for, measured and ended. Timeouts are
// milliseconds.
#ifndef ZELM3D_X_SESSION_PROGRAMS_H
#define ZELM3D_X_SESSION_PROGRAMS_H

#include <string>
#include <sys/types.h>
#include <vector>

// Starts `program` with `args` and DISPLAY set to `display_name`, or unset when that is empty;
// its standard error goes to the file `stderr_path` when one is given. Returns its process id.
pid_t program_start(const std::string &display_name, const std::string &program,
                    const std::vector<std::string> &args = {}, const char *stderr_path = nullptr);

// Waits up to timeout_ms for the program to end: its exit status, 128 + the signal that ended it,
// or -1 if it still runs.
int program_wait(pid_t pid, int timeout_ms);

// True while the program has not ended.
bool program_running(pid_t pid);

// Ends the program with SIGKILL if it still runs, and reaps it.
void program_kill(pid_t pid);

// CPU time the program has used so far, in seconds.
double program_cpu_seconds(pid_t pid);

#endif
