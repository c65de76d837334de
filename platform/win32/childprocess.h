#pragma once

// Child processes of the host: a program started with its arguments as a
// list (each reaches the child as one argument, as given: no shell and no
// command line are ever built), optionally with its standard output and
// error going into a pipe that the parent reads.
//
// The process's standard input is the parent's.
//
// Threads: a ChildProcess is used by one thread at a time, except that
// hasEnded, waitForEnd, getExitCode, kill and detach may be called from
// several at once (a monitor thread looks for the end while the owner waits
// for it): the child is collected once, under endLock, and every caller
// sees the same end and exit code.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace win32
{

class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Closes the pipe; a child still running is left running (and collected
    // when it ends, so it leaves no zombie).
    ~ChildProcess();

    // program: a host path (or a Windows path, resolved as the layer maps
    // paths). Empty on success; otherwise what went wrong, including the
    // reason the system gave (a program that does not exist or may not be
    // run fails here, not later).
    std::string start(const std::string& program, const std::vector<std::string>& arguments, bool captureOutput);

    bool isStarted() const { return pid > 0; }
    std::int32_t getProcessId() const { return pid; }
    // Whether the child has ended (looks without waiting); the exit code is
    // then available.
    bool hasEnded();
    // Waits at most timeoutMs (negative: without limit); whether it ended.
    bool waitForEnd(std::int32_t timeoutMs);
    // The exit code (a child killed by a signal gives 128 + the signal).
    std::int32_t getExitCode() const;
    // Ends the child (SIGKILL) and collects it.
    void kill();
    // Leaves the child running on its own: it is no longer stopped or
    // waited for by this object.
    void detach();

    // Reads up to size bytes of the captured output (blocking until some
    // come or the child closed its end); 0 at the end, -1 without a pipe.
    std::int64_t readOutput(void* buffer, std::int64_t size);
    // Everything the child writes until it closes its output.
    std::string readAllOutput();

private:
    // hasEnded with endLock held.
    bool hasEndedLocked();

    std::int32_t pid = -1;
    int outputFd = -1;
    mutable std::mutex endLock;
    bool ended = false;
    std::int32_t exitCode = -1;
};

} // namespace win32
