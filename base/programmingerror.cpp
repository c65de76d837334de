/*
 * Sends reports of broken rules to one process-wide handler, or to stderr followed by an abort
 * when none is set. ProgrammingErrorRecorder installs itself as that handler and puts the previous
 * one back on destruction, so nested recorders must end in reverse order.
 */
#include "base/programmingerror.h"

#include <cstdio>
#include <cstdlib>

namespace
{
std::mutex handlerLock;
ProgrammingErrorHandler installedHandler;
} // namespace

void reportProgrammingError(const std::string& text)
{
    ProgrammingErrorHandler handler;
    {
        // The handler is copied under the lock but called outside it, so it may itself report or
        // install a handler without deadlocking on the non-recursive mutex.
        std::lock_guard<std::mutex> guard(handlerLock);
        handler = installedHandler;
    }
    if (handler)
    {
        handler(text);
        return;
    }
    std::fprintf(stderr, "programming error: %s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

ProgrammingErrorHandler setProgrammingErrorHandler(ProgrammingErrorHandler handler)
{
    std::lock_guard<std::mutex> guard(handlerLock);
    ProgrammingErrorHandler previous = std::move(installedHandler);
    installedHandler = std::move(handler);
    return previous;
}

ProgrammingErrorRecorder::ProgrammingErrorRecorder()
{
    previous = setProgrammingErrorHandler(
        [this](const std::string& text)
        {
            // Reports can come from several threads, so the recorder has its own lock, which its
            // readers take too.
            std::lock_guard<std::mutex> guard(lock);
            recorded.push_back(text);
        });
}

ProgrammingErrorRecorder::~ProgrammingErrorRecorder()
{
    setProgrammingErrorHandler(std::move(previous));
}

std::vector<std::string> ProgrammingErrorRecorder::reports() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

std::size_t ProgrammingErrorRecorder::count() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded.size();
}

bool ProgrammingErrorRecorder::contains(const std::string& text) const
{
    std::lock_guard<std::mutex> guard(lock);
    for (const std::string& report : recorded)
        if (report.find(text) != std::string::npos)
            return true;
    return false;
}
