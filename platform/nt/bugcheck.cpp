/*
 * Keeps one handler for the whole process and passes each reported fault to it, or writes the
 * fault to standard error and aborts when none is set. A recorder installs its own handler when
 * constructed and puts the earlier one back when destroyed, so nested recorders must end in the
 * reverse order of their creation.
 */
#include "platform/nt/bugcheck.h"

#include <cstdio>
#include <cstdlib>

namespace nt
{
namespace
{
std::mutex handlerLock;

BugCheckHandler& installedHandler()
{
    static BugCheckHandler handler;
    return handler;
}
} // namespace

void bugCheck(const std::string& reason)
{
    // The handler is copied under the lock and called after its release, so it may itself call
    // setBugCheckHandler without deadlock.
    BugCheckHandler handler;
    {
        std::lock_guard<std::mutex> guard(handlerLock);
        handler = installedHandler();
    }
    if (handler)
    {
        handler(reason);
        return;
    }
    std::fprintf(stderr, "*** kernel bug check: %s\n", reason.c_str());
    std::fflush(stderr);
    std::abort();
}

BugCheckHandler setBugCheckHandler(BugCheckHandler handler)
{
    std::lock_guard<std::mutex> guard(handlerLock);
    // Moving leaves the slot with an unspecified value, so it is assigned right after.
    BugCheckHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

BugCheckRecorder::BugCheckRecorder()
{
    previous = setBugCheckHandler(
        [this](const std::string& reason)
        {
            std::lock_guard<std::mutex> guard(lock);
            recorded.push_back(reason);
        });
}

BugCheckRecorder::~BugCheckRecorder()
{
    setBugCheckHandler(std::move(previous));
}

std::vector<std::string> BugCheckRecorder::reasons() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded;
}

size_t BugCheckRecorder::count() const
{
    std::lock_guard<std::mutex> guard(lock);
    return recorded.size();
}

bool BugCheckRecorder::contains(const std::string& text) const
{
    std::lock_guard<std::mutex> guard(lock);
    for (const std::string& reason : recorded)
        if (reason.find(text) != std::string::npos)
            return true;
    return false;
}

void BugCheckRecorder::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    recorded.clear();
}
} // namespace nt
