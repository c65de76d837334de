/*
 * Starts host programs with posix_spawn, optionally captures what they print through a pipe, and
 * collects their exit status with waitpid. A successful start sets pid and, when capturing,
 * outputFd; the other methods test these to see whether there is a child or a pipe. The end is
 * found by polling: hasEndedLocked makes a non-blocking waitpid and records ended and exitCode
 * under endLock. detach instead leaves the collecting to a thread.
 */
#include "platform/win32/childprocess.h"

#include "platform/win32/hostpath.h"
#include "platform/win32/utf16.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace win32
{

namespace
{

// A host path as it is, a Windows path through the layer's mapping.
std::string hostProgramPath(const std::string& program)
{
    if (!program.empty() && program[0] == '/')
        return program;
    const std::u16string wide = utf8ToUtf16(program);
    HostPath resolved;
    if (resolveHostPath(reinterpret_cast<LPCWSTR>(wide.c_str()), resolved) != 0)
        return program;
    return resolved.path;
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (outputFd >= 0)
        ::close(outputFd);
    if (pid > 0)
        detach();
}

std::string ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                                bool captureOutput)
{
    if (pid > 0)
        return "the process was started before";
    const std::string path = hostProgramPath(program);
    // posix_spawn reports a missing program only through the child's exit
    // code on some systems; ask first, so the caller hears why.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return "cannot start \"" + path + "\": " + std::strerror(errno);
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return "cannot start \"" + path + "\": not an executable file";

    std::vector<std::string> copies;
    copies.reserve(arguments.size() + 1);
    copies.push_back(path);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of copies, so copies must stay unchanged until posix_spawn has
    // returned.
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (captureOutput)
    {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        {
            posix_spawn_file_actions_destroy(&actions);
            return std::string("cannot make the output pipe: ") + std::strerror(errno);
        }
        // Both pipe ends are close-on-exec, but the duplicates made here as descriptors 1 and 2
        // are not, so only those reach the new program.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    }
    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or readOutput would never see the end of the output
    // after the child exits.
    if (captureOutput)
        ::close(pipeFds[1]);
    if (error != 0)
    {
        if (captureOutput)
            ::close(pipeFds[0]);
        return "cannot start \"" + path + "\": " + std::strerror(error);
    }
    pid = child;
    outputFd = captureOutput ? pipeFds[0] : -1;
    {
        const std::lock_guard<std::mutex> scope(endLock);
        ended = false;
        exitCode = -1;
    }
    return {};
}

bool ChildProcess::hasEnded()
{
    const std::lock_guard<std::mutex> scope(endLock);
    return hasEndedLocked();
}

std::int32_t ChildProcess::getExitCode() const
{
    const std::lock_guard<std::mutex> scope(endLock);
    return exitCode;
}

bool ChildProcess::hasEndedLocked()
{
    if (pid <= 0)
        return true;
    if (ended)
        return true;
    int status = 0;
    const pid_t result = ::waitpid(pid, &status, WNOHANG);
    if (result == pid)
    {
        ended = true;
        // An exit with code 3 gives 3; a death by SIGKILL (9) gives 128 + 9 = 137.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    else if (result < 0 && errno == ECHILD)
    {
        // No such child is left to collect, so its status is unknown: exitCode keeps -1, and
        // waiting callers stop polling.
        ended = true;
    }
    return ended;
}

bool ChildProcess::waitForEnd(std::int32_t timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!hasEnded())
    {
        // The child is looked at before the clock, so a timeout of 0 still checks once. A negative
        // timeout skips the deadline.
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ChildProcess::kill()
{
    {
        // Under the lock, so the child is not collected (and its number
        // given to another process) between the look and the signal.
        const std::lock_guard<std::mutex> scope(endLock);
        if (pid <= 0 || hasEndedLocked())
            return;
        ::kill(pid, SIGKILL);
    }
    // Waits after the lock is released, since hasEnded takes the non-recursive endLock itself.
    waitForEnd(-1);
}

void ChildProcess::detach()
{
    const std::lock_guard<std::mutex> scope(endLock);
    if (pid <= 0 || hasEndedLocked())
        return;
    // Collected by a thread of its own when it ends, so no zombie stays.
    const pid_t child = pid;
    std::thread([child]() { ::waitpid(child, nullptr, 0); }).detach();
    // Keeps later calls from signalling or collecting a child that now belongs to the thread; its
    // exit code stays -1 here.
    ended = true;
}

std::int64_t ChildProcess::readOutput(void* buffer, std::int64_t size)
{
    if (outputFd < 0)
        return -1;
    for (;;)
    {
        const ssize_t got = ::read(outputFd, buffer, static_cast<std::size_t>(size));
        if (got >= 0)
            return got;
        // A read interrupted by a signal is tried again; after another error the caller sees the
        // end of the output.
        if (errno != EINTR)
            return 0;
    }
}

std::string ChildProcess::readAllOutput()
{
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const std::int64_t got = readOutput(buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace win32
