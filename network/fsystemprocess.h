#pragma once

// FSystemProcess: starts another program as a child process, tells whether
// it still runs, and stops it. Its arguments go to the child as a list, each
// one exactly as given: no shell and no command line are involved, so an
// argument cannot turn into a second command or a redirection. A program
// that cannot be started is a clear error (start answers false and
// getErrorText says why).
//
// A process with a listener is watched by one shared background thread
// ("FSystemProcess Monitor Thread", every 200 ms), which tells the listener
// once when the process has ended; poll and stop tell it too when they
// notice first. The monitor thread exists while a watched process does.
//
// With kCaptureOutput the child's standard output and error go into a pipe
// that readOutput reads.
//
// activateWindow brings the child's window to the front: the first top-level
// window on the screen that the child shows is hidden and shown again
// (through the platform's presenter: on an X display windows name their
// process; a screen in memory shows no other process's windows).
//
// Threads: one thread starts, polls and stops a process; processEnded comes
// on the monitor thread or on the thread that polls or stops, so a listener
// must not touch views. A process object is not copied (clone gives null):
// two owners of one child would stop it twice.

#include "base/cmobject.h"
#include "platform/win32/childprocess.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class FSystemProcess;

// The window search of activateWindow for a process number, without asking
// whether a process object runs it.
bool findProcessWindow(std::int32_t processId);

class IProcessListener
{
public:
    virtual void processEnded(FSystemProcess* process) = 0;

protected:
    ~IProcessListener() = default;
};

class FSystemProcess : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FSystemProcess, CmObject)

    // The child keeps running when this object stops it or goes.
    static constexpr std::int32_t kKeepRunning = 1;
    // The child's standard output and error are kept for readOutput.
    static constexpr std::int32_t kCaptureOutput = 2;

    FSystemProcess() = default;
    // path: the program (a host path, or a Windows path as the platform maps
    // it); the listener is not counted.
    FSystemProcess(const char* path, IProcessListener* listener, std::int32_t flags);
    FSystemProcess(const FSystemProcess&) = delete;
    FSystemProcess& operator=(const FSystemProcess&) = delete;
    ~FSystemProcess() override;
    CmObject* clone() const override { return nullptr; }

    // Starts the program with the arguments; false (with the reason in
    // getErrorText) when it cannot be started or was started before.
    [[nodiscard]] bool start(const std::vector<std::string>& arguments);
    // False when never started or stopped; otherwise true, after telling the
    // listener when the child has ended.
    bool poll();
    // Tells the listener of an ended child, then ends the child unless
    // kKeepRunning is set.
    void stop();

    // Whether the running child shows a top-level window, which then comes
    // to the front.
    bool activateWindow();
    // A running child with a window: the window to the front (true);
    // otherwise start (its result). An object starts one child only, so a
    // started child without a window answers false.
    [[nodiscard]] bool startOrActivate(const std::vector<std::string>& arguments);

    bool isRunning() const { return running; }
    const std::string& getPath() const { return path; }
    const std::string& getErrorText() const { return errorText; }
    // The exit code once the child has ended; -1 before.
    std::int32_t getExitCode() const { return child.getExitCode(); }
    std::int32_t getProcessId() const { return child.getProcessId(); }
    // Waits at most timeoutMs (negative: without limit) for the child's end;
    // whether it ended. Tells nobody.
    bool waitForEnd(std::int32_t timeoutMs) { return child.waitForEnd(timeoutMs); }

    // The captured output (kCaptureOutput): up to size bytes, blocking until
    // some come; 0 once the child closed its output; -1 without capture.
    std::int64_t readOutput(void* buffer, std::int64_t size) { return child.readOutput(buffer, size); }
    std::string readAllOutput() { return child.readAllOutput(); }

    // Whether the monitor thread exists now (for tests of its lifetime).
    static bool isMonitorRunning();

private:
    friend class FSystemProcessMonitor;

    // Tells the listener once, when the child has ended; whether it had.
    bool reportIfEnded();

    std::string path;
    IProcessListener* listener = nullptr;
    std::int32_t flags = 0;
    bool running = false;
    std::atomic<bool> reported{false};
    std::string errorText;
    win32::ChildProcess child;
};
