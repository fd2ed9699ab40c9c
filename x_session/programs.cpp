/*
 * Starts child processes with fork and execv, then follows them by pid. The kernel hands out an
 * exit status once: whichever of program_wait, program_running and program_kill first sees the end
 * reaps the child, so a later program_wait returns -1.
 */
#include "programs.h"

#include "timing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

pid_t program_start(const std::string &display_name, const std::string &program,
                    const std::vector<std::string> &args, const char *stderr_path) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (display_name.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", display_name.c_str(), 1);
        }
        if (stderr_path != nullptr) {
            const int fd = open(stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) {
                std::perror(stderr_path);
                // _exit leaves the parent's atexit handlers and copied stdio buffers alone in the
                // forked child.
                _exit(127);
            }
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args) {
            argv.push_back(const_cast<char *>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::perror(program.c_str());
        _exit(127);
    }
    return pid;
}

int program_wait(pid_t pid, int timeout_ms) {
    const long deadline = now_ms() + timeout_ms;
    // Checks before looking at the clock, so a timeout of 0 still polls once.
    do {
        int status;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child ended by SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0) {
            return -1;
        }
        pause_ms(5);
    } while (now_ms() < deadline);
    return -1;
}

bool program_running(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void program_kill(pid_t pid) {
    // A pid of 0 or below would signal a whole group. An ended but unreaped child still accepts
    // the signal, so it is reaped too.
    if (pid > 0 && kill(pid, SIGKILL) == 0) {
        waitpid(pid, nullptr, 0);
    }
}

double program_cpu_seconds(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE *f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        return -1;
    }
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // Fields 14 and 15, user and system time in clock ticks, follow the command's closing ')'.
    const char *p = std::strrchr(line, ')');
    if (p == nullptr) {
        return -1;
    }
    unsigned long user = 0, system = 0;
    // Skips ") " to field 3, then passes over eleven fields, 3 to 13.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) !=
        2) {
        return -1;
    }
    // At 100 ticks a second, 150 ticks give 1.5.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
