#include "base/updatehandler.h"

#include "base/lockscope.h"
#include "base/sharedref.h"

#include <cstdint>
#include <new>

namespace
{

using Lock = LockScope<FLock>;

FObject* theInstance = nullptr;
// The handler of this class made last, which FObject::changed calls directly
// while it is the one installed.
UpdateHandler* newestHandler = nullptr;

// The identity of an object: the FUnknown pointer it answers for FUnknown's ID.
// The reference the query added is given back at once.
FUnknown* identityOf(FUnknown* object)
{
    QueryPtr<FUnknown> identity(object, FUnknown::iid);
    return identity;
}

void callAfterUpdate(FUnknown* identity)
{
    QueryPtr<FObject> object(identity, FObject::iid);
    if (object)
        object->afterUpdate();
}

// The end of every notification: afterUpdate, except for kMessageDestroyed.
void endNotification(FUnknown* identity, FObject* object, std::int32_t message)
{
    if (message == kMessageDestroyed)
        return;
    if (object)
        object->afterUpdate();
    else
        callAfterUpdate(identity);
}

// The copy of an object's dependents that one notification walks. Most
// objects have a handful of dependents, which fit on the stack; a larger set
// is copied to the heap so that every dependent is notified.
class DependentCopy
{
public:
    DependentCopy() = default;
    DependentCopy(const DependentCopy&) = delete;
    DependentCopy& operator=(const DependentCopy&) = delete;
    ~DependentCopy()
    {
        if (entries != inlineEntries)
            delete[] entries;
    }

    // Room for n entries; fewer when the heap has no room for them.
    std::int32_t reserve(std::int32_t n)
    {
        if (n > kInlineCount)
        {
            if (IDependent** block = new (std::nothrow) IDependent*[static_cast<std::size_t>(n)])
            {
                entries = block;
                return n;
            }
            return kInlineCount;
        }
        return n;
    }

    IDependent** data() { return entries; }

private:
    static constexpr std::int32_t kInlineCount = 32;
    IDependent* inlineEntries[kInlineCount];
    IDependent** entries = inlineEntries;
};

} // namespace

bool Update::Dependency::operator<(const Dependency& other) const
{
    return reinterpret_cast<std::uintptr_t>(object) < reinterpret_cast<std::uintptr_t>(other.object);
}

const std::atomic<std::int32_t> UpdateHandler::noneInstalled[kBucketCount] = {};
std::atomic<std::int32_t> UpdateHandler::otherKindInstalled[kBucketCount] = {};

UpdateHandler::UpdateHandler()
{
    newestHandler = this;
    FObject::setUpdateHandler(this);
}

UpdateHandler::~UpdateHandler()
{
    if (newestHandler == this)
        newestHandler = nullptr;
    if (FObject::getUpdateHandler() == this)
        FObject::setUpdateHandler(nullptr);
    publishInstalled();
}

UpdateHandler* UpdateHandler::instance(bool create)
{
    return FObject::singletonInstance<UpdateHandler>(theInstance, create);
}

std::int32_t UpdateHandler::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IUpdateHandler::iid)
    {
        addRef();
        *obj = static_cast<IUpdateHandler*>(this);
        return S_OK;
    }
    if (iid == IUpdateManager::iid)
    {
        addRef();
        *obj = static_cast<IUpdateManager*>(this);
        return S_OK;
    }
    return FObject::queryInterface(iid, obj);
}

UpdateHandler::Bucket& UpdateHandler::bucketOf(FUnknown* identity)
{
    return buckets[bucketIndexOf(identity)];
}

void UpdateHandler::publishSize(std::size_t index)
{
    bucketSizes[index].store(buckets[index].count(), std::memory_order_release);
}

bool UpdateHandler::hasDependents(FUnknown* identity)
{
    return bucketOf(identity).indexOf({identity, nullptr}) >= 0;
}

bool UpdateHandler::isInProgress(FUnknown* identity)
{
    TIterator<Update::UpdateData>* iterator = inProgress.newIterator();
    bool found = false;
    while (!iterator->isDone() && !found)
        found = iterator->next()->object == identity;
    delete iterator;
    return found;
}

void UpdateHandler::clearFromRunningNotifications(FUnknown* identity, IDependent* dependent)
{
    TIterator<Update::UpdateData>* iterator = inProgress.newIterator();
    while (!iterator->isDone())
    {
        const Update::UpdateData* running = iterator->next();
        if (identity && running->object != identity)
            continue;
        for (std::int32_t i = 0; i < running->count; ++i)
            if (running->dependents[i] == dependent)
                running->dependents[i] = nullptr;
    }
    delete iterator;
}

void UpdateHandler::removeDeferredOf(FUnknown* identity)
{
    TIterator<Update::DeferedChange>* iterator = deferred.newIterator();
    while (!iterator->isDone())
    {
        // The iterator has moved on before the entry goes. Queued entries are
        // unique per object and message, so remove finds this very entry
        // (earlier ones of the object are gone already).
        const Update::DeferedChange change = *iterator->next();
        if (change.object == identity)
            deferred.remove(change);
    }
    delete iterator;
}

bool UpdateHandler::takeDeferred(FUnknown* identity, Update::DeferedChange& change)
{
    if (!identity)
    {
        if (deferred.isEmpty())
            return false;
        change = deferred.removeFirst();
        return true;
    }
    TIterator<Update::DeferedChange>* iterator = deferred.newIterator();
    std::int32_t index = 0;
    bool found = false;
    while (!iterator->isDone() && !found)
    {
        if (iterator->next()->object == identity)
            found = true;
        else
            ++index;
    }
    delete iterator;
    if (found)
    {
        change = *deferred.at(index);
        deferred.removeAt(index);
    }
    return found;
}

std::int32_t UpdateHandler::addDependent(FUnknown* object, IDependent* dependent)
{
    if (!object || !dependent)
        return 1;
    FUnknown* identity = identityOf(object);
    if (!identity)
        return 1;
    Lock scope(lock);
    bucketOf(identity).add({identity, dependent});
    publishSize(bucketIndexOf(identity));
    return 0;
}

std::int32_t UpdateHandler::removeDependent(FUnknown* object, IDependent* dependent)
{
    if (!object && !dependent)
        return 1;
    FUnknown* identity = nullptr;
    if (object)
    {
        identity = identityOf(object);
        if (!identity)
            return 1;
    }

    Lock scope(lock);
    if (dependent)
        clearFromRunningNotifications(identity, dependent);

    if (!identity)
    {
        // Pending deferred changes of the objects stay queued.
        for (std::size_t index = 0; index < kBucketCount; ++index)
        {
            Bucket& bucket = buckets[index];
            for (std::int32_t i = bucket.count() - 1; i >= 0; --i)
                if (bucket.at(i)->dependent == dependent)
                    bucket.removeAt(i);
            publishSize(index);
        }
        return 0;
    }

    Bucket& bucket = bucketOf(identity);
    const std::int32_t first = bucket.indexOf({identity, nullptr});
    if (first >= 0)
    {
        std::int32_t end = first;
        while (end < bucket.count() && bucket.at(end)->object == identity)
            ++end;
        bool othersRemain = false;
        for (std::int32_t i = end - 1; i >= first; --i)
        {
            if (!dependent || bucket.at(i)->dependent == dependent)
                bucket.removeAt(i);
            else
                othersRemain = true;
        }
        publishSize(bucketIndexOf(identity));
        if (othersRemain)
            return 0;
    }
    removeDeferredOf(identity);
    return 0;
}

std::int32_t UpdateHandler::notifyNow(FUnknown* object, std::int32_t message)
{
    void* answer = nullptr;
    if (!object || object->queryInterface(FUnknown::iid, &answer) != S_OK || !answer)
        return 1;
    // The query's reference is kept until the notification ends: a dependent
    // may drop the last other reference to the object, and the remaining
    // dependents and afterUpdate must still find it alive.
    SharedRef<FUnknown> identity(static_cast<FUnknown*>(answer));
    return deliverNow(identity, nullptr, message, Held::kByCaller);
}

std::int32_t UpdateHandler::notifyObjectNow(FObject* object, std::int32_t message)
{
    void* answer = nullptr;
    if (!object || object->queryInterface(FUnknown::iid, &answer) != S_OK || !answer)
        return 1;
    // Kept until the notification ends, as in notifyNow.
    SharedRef<FUnknown> identity(static_cast<FUnknown*>(answer));
    const bool isOwnIdentity = identity == static_cast<FUnknown*>(object);
    return deliverNow(identity, isOwnIdentity ? object : nullptr, message, Held::kByCaller);
}

std::int32_t UpdateHandler::notifyOwnIdentityNow(FObject* object, std::int32_t message)
{
    if (!object)
        return 1;
    return deliverNow(object, object, message, Held::kNot);
}

UpdateHandler* UpdateHandler::installed()
{
    UpdateHandler* handler = newestHandler;
    return handler && FObject::getUpdateHandler() == static_cast<IUpdateHandler*>(handler) ? handler : nullptr;
}

void UpdateHandler::publishInstalled()
{
    const std::atomic<std::int32_t>* sizes = otherKindInstalled;
    if (!FObject::getUpdateHandler())
        sizes = noneInstalled;
    else if (UpdateHandler* handler = installed())
        sizes = handler->bucketSizes;
    else
        for (std::atomic<std::int32_t>& size : otherKindInstalled)
            size.store(1, std::memory_order_relaxed);
    publishedSizes.store(sizes, std::memory_order_release);
}

std::int32_t UpdateHandler::deliverNow(FUnknown* identity, FObject* object, std::int32_t message, Held held)
{
    // Most changes have nobody to tell (an undo history notifies at every
    // step): those end here, without the copy, the record and the reference
    // that a notification with dependents needs.
    if (bucketSizes[bucketIndexOf(identity)].load(std::memory_order_acquire) == 0)
    {
        endNotification(identity, object, message);
        return 1;
    }
    return deliverToDependents(identity, object, message, held);
}

std::int32_t UpdateHandler::deliverToDependents(FUnknown* identity, FObject* object, std::int32_t message, Held held)
{
    DependentCopy copy;
    Update::UpdateData running{identity, copy.data(), 0};
    {
        Lock scope(lock);
        Bucket& bucket = bucketOf(identity);
        const std::int32_t first = bucket.indexOf({identity, nullptr});
        if (first >= 0)
        {
            std::int32_t end = first;
            while (end < bucket.count() && bucket.at(end)->object == identity)
                ++end;
            const std::int32_t room = copy.reserve(end - first);
            running.dependents = copy.data();
            for (std::int32_t i = first; i < end && running.count < room; ++i)
                running.dependents[running.count++] = bucket.at(i)->dependent;
            inProgress.add(running);
        }
    }
    // Given back when the notification ends, after afterUpdate.
    const bool mustHold = running.count > 0 && held == Held::kNot;
    if (mustHold)
        identity->addRef();
    SharedRef<FUnknown> keptAlive(mustHold ? identity : nullptr);

    for (std::int32_t i = 0; i < running.count; ++i)
    {
        IDependent* dependent;
        {
            // removeDependent on another thread may clear the entry meanwhile.
            Lock scope(lock);
            dependent = running.dependents[i];
        }
        if (dependent)
            dependent->notifyChanged(identity, message);
    }

    if (running.count > 0)
    {
        // Notifications on other threads may have started after this one, so
        // this one's own record goes, not simply the most recent.
        Lock scope(lock);
        inProgress.remove(running);
    }

    endNotification(identity, object, message);
    return running.count > 0 ? 0 : 1;
}

std::int32_t UpdateHandler::notifyDeferred(FUnknown* object, std::int32_t message)
{
    FUnknown* identity = identityOf(object);
    if (!identity)
        return 1;
    Lock scope(lock);
    if (!hasDependents(identity))
    {
        if (message != kMessageDestroyed)
            callAfterUpdate(identity);
        return 0;
    }
    const Update::DeferedChange change{identity, message};
    if (!deferred.contains(change))
        deferred.add(change);
    return 0;
}

std::int32_t UpdateHandler::cancelPending(FUnknown* object)
{
    FUnknown* identity = identityOf(object);
    if (!identity)
        return 1;
    Lock scope(lock);
    removeDeferredOf(identity);
    return 0;
}

std::int32_t UpdateHandler::deliverDeferred(FUnknown* object)
{
    FUnknown* identity = nullptr;
    if (object)
    {
        identity = identityOf(object);
        if (!identity)
            return 1;
    }

    // Changes of objects whose notification is running right now (a
    // dependent flushing from within notifyChanged, or another thread) wait
    // for the next flush instead of being delivered inside that notification.
    TLinkedList<Update::DeferedChange> postponed;
    for (;;)
    {
        Update::DeferedChange change;
        bool busy;
        {
            Lock scope(lock);
            if (!takeDeferred(identity, change))
            {
                while (!postponed.isEmpty())
                    deferred.add(postponed.removeFirst());
                return 0;
            }
            busy = isInProgress(change.object);
        }
        if (busy)
            postponed.add(change);
        else
            notifyNow(change.object, change.message);
    }
}
