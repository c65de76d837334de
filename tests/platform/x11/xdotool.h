#pragma once

// Input from outside the program, as a user makes it: xdotool started on
// the test's display, with its arguments as they are (no shell).

#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace x11test
{

// Starts a program; -1 when it could not be started.
inline pid_t start(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Whether the program ended (its status then in status), without waiting.
inline bool ended(pid_t pid, int& status)
{
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Runs a program to its end; whether it started and exited with 0.
inline bool run(const std::vector<std::string>& arguments)
{
    const pid_t pid = start(arguments);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace x11test
