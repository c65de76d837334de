#include "platform/win32/threadobject.h"

#include "platform/win32/kernel32thread.h"

#include <climits>
#include <pthread.h>
#include <resolv.h>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace win32
{

// The calling thread's object. Its destruction, when the thread ends, is what
// signals the object: thread-local objects are destroyed in the reverse order
// of their creation, so whatever the thread set up after it (its message
// queue, for one) is gone by then.
struct CurrentThread
{
    KernelRef<ThreadObject> object;

    ~CurrentThread()
    {
        if (object)
            object->finish();
    }
};

namespace
{
thread_local CurrentThread currentThread;

struct ThreadList
{
    std::mutex lock;
    std::unordered_map<DWORD, ThreadObject*> running; // no references: an entry goes before its object
};

ThreadList& threadList()
{
    // Never destroyed: threads may end while the process exits.
    static ThreadList* list = new ThreadList;
    return *list;
}

bool isThreadOfThisProcess(DWORD threadId)
{
    const std::string path = "/proc/self/task/" + std::to_string(threadId);
    return access(path.c_str(), F_OK) == 0;
}

SIZE_T roundedStackSize(SIZE_T requested)
{
    const auto page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
    const auto minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
    const SIZE_T size = requested < minimum ? minimum : requested;
    return (size + page - 1) / page * page;
}
} // namespace

ThreadObject::ThreadObject(Origin origin, DWORD threadId) : origin(origin), threadId(threadId) {}

KernelRef<ThreadObject> ThreadObject::start(ThreadStartRoutine routine, void* parameter, SIZE_T stackSize,
                                            bool suspended)
{
    KernelRef<ThreadObject> object = makeKernelObject<ThreadObject>(Origin::started);
    object->startRoutine = routine;
    object->startParameter = parameter;
    object->suspendCount = suspended ? 1 : 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins: the end of the thread is seen through its object.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, roundedStackSize(stackSize));

    object->addRef(); // the thread's own reference, handed to threadMain
    pthread_t thread;
    const int failed = pthread_create(&thread, &attributes, &ThreadObject::threadMain, object.get());
    pthread_attr_destroy(&attributes);
    if (failed)
    {
        object->release();
        return {};
    }

    std::unique_lock guard(object->startLock);
    object->startChanged.wait(guard, [&object] { return object->threadId != 0; });
    return object;
}

void* ThreadObject::threadMain(void* raw)
{
    auto* self = static_cast<ThreadObject*>(raw);
    currentThread.object = KernelRef<ThreadObject>::adopt(self);
    {
        std::unique_lock guard(self->startLock);
        self->threadId = GetCurrentThreadId();
        self->list();
        self->startChanged.notify_all();
        self->startChanged.wait(guard, [self] { return self->suspendCount == 0; });
    }
    self->result = self->startRoutine(self->startParameter);
    // The thread's handle is signalled as the thread ends (with its
    // thread-local objects); the C library frees the thread's resolver state
    // (the name servers' addresses of its last name lookup) only after that.
    // A program that ends right after waiting for the thread would end with
    // those blocks still held, so the thread closes its resolver state
    // itself. Only a state that was set up is closed: closing a fresh one
    // would close descriptor 0.
    if (_res.options & RES_INIT)
        res_nclose(&_res);
    return nullptr;
}

KernelRef<ThreadObject> ThreadObject::current()
{
    if (!currentThread.object)
    {
        currentThread.object = makeKernelObject<ThreadObject>(Origin::adopted, GetCurrentThreadId());
        currentThread.object->list();
    }
    return currentThread.object;
}

KernelRef<ThreadObject> ThreadObject::find(DWORD threadId)
{
    if (threadId == GetCurrentThreadId())
        return current();
    {
        ThreadList& list = threadList();
        std::lock_guard guard(list.lock);
        auto found = list.running.find(threadId);
        if (found != list.running.end())
        {
            found->second->addRef();
            return KernelRef<ThreadObject>::adopt(found->second);
        }
    }
    if (threadId == 0 || !isThreadOfThisProcess(threadId))
        return {};
    return makeKernelObject<ThreadObject>(Origin::foreign, threadId);
}

void ThreadObject::forEachListed(const std::function<void(ThreadObject&)>& visit)
{
    ThreadList& list = threadList();
    std::lock_guard guard(list.lock);
    for (auto& [id, object] : list.running)
        visit(*object);
}

DWORD ThreadObject::resume()
{
    std::lock_guard guard(startLock);
    const DWORD previous = suspendCount;
    if (suspendCount > 0 && --suspendCount == 0)
        startChanged.notify_all();
    return previous;
}

DWORD ThreadObject::exitCode() const
{
    std::lock_guard guard(dispatcherLock());
    return ended ? result : STILL_ACTIVE;
}

void ThreadObject::list()
{
    ThreadList& list = threadList();
    std::lock_guard guard(list.lock);
    list.running[threadId] = this;
}

void ThreadObject::finish()
{
    {
        ThreadList& list = threadList();
        std::lock_guard guard(list.lock);
        auto found = list.running.find(threadId);
        if (found != list.running.end() && found->second == this)
            list.running.erase(found);
    }
    std::lock_guard guard(dispatcherLock());
    ended = true;
    releaseWaiters();
}

} // namespace win32
