#include "uploader/pportgraphlock.h"

#include "base/mainthread.h"
#include "base/programmingerror.h"

#include <condition_variable>
#include <mutex>

namespace
{
// Writers go first: a reader that arrives while a change waits waits for
// it, so that steady input cannot keep the main thread out. A thread that
// already reads is let through (its nesting is counted per thread).
class GraphLock
{
public:
    void beginRead()
    {
        std::unique_lock guard(lock);
        turn.wait(guard, [this] { return !writing && writersWaiting == 0; });
        ++readers;
    }

    void endRead()
    {
        std::lock_guard guard(lock);
        if (--readers == 0)
            turn.notify_all();
    }

    void beginWrite()
    {
        std::unique_lock guard(lock);
        ++writersWaiting;
        turn.wait(guard, [this] { return !writing && readers == 0; });
        --writersWaiting;
        writing = true;
    }

    void endWrite()
    {
        std::lock_guard guard(lock);
        writing = false;
        turn.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable turn;
    int readers = 0;
    int writersWaiting = 0;
    bool writing = false;
};

GraphLock& graphLock()
{
    // Never destroyed: input threads may still deliver while the program's
    // static objects go.
    static auto* instance = new GraphLock;
    return *instance;
}

thread_local int readingDepth = 0;
// A change that releases a port runs the port's own unlinking inside it.
thread_local int changingDepth = 0;
} // namespace

PPortGraphLock::Reading::Reading()
{
    if (isMainThread())
        return;
    nested = readingDepth++ > 0;
    if (!nested)
        graphLock().beginRead();
    counted = true;
}

PPortGraphLock::Reading::~Reading()
{
    if (!counted)
        return;
    --readingDepth;
    if (!nested)
        graphLock().endRead();
}

PPortGraphLock::Changing::Changing()
{
    QF_ASSERT(isMainThread(), "the port graph is changed on a thread other than the main thread");
    if (changingDepth++ == 0)
        graphLock().beginWrite();
}

PPortGraphLock::Changing::~Changing()
{
    if (--changingDepth == 0)
        graphLock().endWrite();
}
