#pragma once

// UpdateHandler: the one registry of dependencies. It records which
// dependents want to hear about changes of which objects and delivers change
// messages at once (FObject::changed) or from a queue that the application
// flushes at idle (FObject::deferChanged). Objects keep no dependent lists of
// their own.
//
// The handler holds no references, neither to objects nor to dependents: a
// dependent removes itself before it goes. Any thread may call it; dependents
// are called outside the handler's lock, on the thread that notifies, so they
// may add, remove, notify and defer from within notifyChanged. A dependent
// removed while a notification runs (on any thread) is not called for the
// rest of it; a call already under way on another thread is not waited for,
// so a dependent that other threads notify is destroyed only once those
// threads are done with the object.
//
// An object is known by its identity, the FUnknown pointer it answers for
// FUnknown's ID, so all interface pointers of one object share one set of
// dependents.

#include "base/flock.h"
#include "base/fobject.h"
#include "base/iupdatehandler.h"
#include "base/iupdatemanager.h"
#include "base/tlinkedlist.h"
#include "base/torderedarray.h"

#include <atomic>
#include <cstdint>

// The message that announces that an object is being destroyed (sent, for
// instance, from the destructors of values). It never triggers afterUpdate.
constexpr std::int32_t kMessageDestroyed = 2;

namespace Update
{

// One dependent of one object. Ordered by the object's identity as an
// unsigned number; dependents of one object keep the order they were added.
struct Dependency
{
    FUnknown* object = nullptr;
    IDependent* dependent = nullptr;

    bool operator<(const Dependency& other) const;
    bool operator==(const Dependency& other) const = default;
};

// A queued change.
struct DeferedChange
{
    FUnknown* object = nullptr;
    std::int32_t message = 0;

    bool operator==(const DeferedChange& other) const = default;
};

// A notification running at the moment: the copy of the dependents it calls,
// which removeDependent clears entry by entry.
struct UpdateData
{
    FUnknown* object = nullptr;
    IDependent** dependents = nullptr;
    std::int32_t count = 0;

    bool operator==(const UpdateData& other) const = default;
};

} // namespace Update

class UpdateHandler : public FObject, public IUpdateHandler, public IUpdateManager
{
public:
    DECLARE_CLASS_NAMES(UpdateHandler, FObject)

    // Installs the handler as the one FObject's changes go through.
    UpdateHandler();
    ~UpdateHandler() override;

    // The global handler, created on first use when asked to.
    static UpdateHandler* instance(bool create = true);

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    // IUpdateHandler
    // No duplicate test: a dependent added twice is notified twice.
    std::int32_t addDependent(FUnknown* object, IDependent* dependent) override;
    // Either may be null, not both: a null object removes the dependent from
    // every object, a null dependent removes every dependent of the object.
    // When an object loses its last dependent, its queued changes are dropped.
    std::int32_t removeDependent(FUnknown* object, IDependent* dependent) override;
    // Calls every dependent, then the object's afterUpdate (not for
    // kMessageDestroyed). 1 when the object had no dependents.
    std::int32_t notifyNow(FUnknown* object, std::int32_t message) override;
    // notifyNow for FObject::changed, which knows the object is an FObject:
    // when the object is its own identity it is also its own FObject, so it
    // is asked only for its identity (one reference taken and given back
    // where notifyNow takes two). An object whose identity is another (a
    // wrapper) is handled as notifyNow handles it.
    std::int32_t notifyObjectNow(FObject* object, std::int32_t message);
    // notifyNow for an object whose class guarantees that it is its own
    // identity (it answers FUnknown's ID as FObject does, and no subclass may
    // answer otherwise): it is asked nothing, and a reference is taken only
    // while dependents are called, so a change that nobody watches costs no
    // atomic operation. Its caller keeps the object alive for the call.
    std::int32_t notifyOwnIdentityNow(FObject* object, std::int32_t message);

    // The handler FObject::changed goes through when it is one of this
    // class; null otherwise (none, or another kind installed).
    static UpdateHandler* installed();
    // True when a change of an object that is its own identity (as for
    // notifyOwnIdentityNow) would reach no dependent: no handler is
    // installed, or the one of this class has nobody in the object's
    // bucket. Such a change needs only the object's afterUpdate, which the
    // caller then calls itself. Inline, for objects that notify at every
    // step of a long walk (an undo history); false whenever unsure (another
    // kind of handler, or others in the bucket).
    static bool reachesNobody(const FObject* object)
    {
        const FUnknown* identity = object;
        const std::atomic<std::int32_t>* sizes = publishedSizes.load(std::memory_order_acquire);
        return sizes[bucketIndexOf(identity)].load(std::memory_order_acquire) == 0;
    }
    // Publishes what reachesNobody looks at; FObject::setUpdateHandler and
    // the handlers' own construction and destruction call it.
    static void publishInstalled();
    // Queues the change once per object and message; an object without
    // dependents gets its afterUpdate at once instead.
    std::int32_t notifyDeferred(FUnknown* object, std::int32_t message) override;

    // IUpdateManager
    std::int32_t cancelPending(FUnknown* object) override;
    // Changes of an object whose notification is running at the moment wait
    // for the next flush; changes deferred during the flush are delivered by
    // the same flush.
    std::int32_t deliverDeferred(FUnknown* object) override;

private:
    static constexpr std::size_t kBucketCount = 256;

    using Bucket = TOrderedArray<Update::Dependency>;

    // Whether the caller of deliverNow holds a reference on the identity for
    // the whole call.
    enum class Held
    {
        kByCaller,
        kNot,
    };
    // Notifies the dependents of the identity, then calls afterUpdate of the
    // object (asked of the identity when null). Dependents may drop the last
    // other reference to the object: unless the caller holds one, one is
    // taken while they are called and given back at the end.
    std::int32_t deliverNow(FUnknown* identity, FObject* object, std::int32_t message, Held held);
    // The part of deliverNow for an identity whose bucket holds dependents.
    std::int32_t deliverToDependents(FUnknown* identity, FObject* object, std::int32_t message, Held held);

    static std::size_t bucketIndexOf(const FUnknown* identity)
    {
        // Bits 12 to 19 of the address spread objects of one allocation arena.
        return (reinterpret_cast<std::uintptr_t>(identity) >> 12) & 0xFF;
    }
    Bucket& bucketOf(FUnknown* identity);
    // Called with the lock held after a bucket changed.
    void publishSize(std::size_t index);
    bool hasDependents(FUnknown* identity);
    bool isInProgress(FUnknown* identity);
    void clearFromRunningNotifications(FUnknown* identity, IDependent* dependent);
    void removeDeferredOf(FUnknown* identity);
    bool takeDeferred(FUnknown* identity, Update::DeferedChange& change);

    // Re-entrant: dependents and afterUpdate hooks may call back in.
    FLock lock;
    Bucket buckets[kBucketCount];
    // Each bucket's entry count, published after every change under the lock.
    // A notification that finds its bucket empty needs neither the lock nor a
    // lookup: most changes are of objects that nobody watches, and an undo
    // history, for one, notifies at every step.
    std::atomic<std::int32_t> bucketSizes[kBucketCount] = {};
    // The installed handler's bucketSizes; all zero while no handler is
    // installed (every change reaches nobody); all one while a handler of
    // another kind is (nobody can be ruled out; filled when first
    // published). Never null, so that reachesNobody reads a bucket without a
    // test first.
    static const std::atomic<std::int32_t> noneInstalled[kBucketCount];
    static std::atomic<std::int32_t> otherKindInstalled[kBucketCount];
    static inline std::atomic<const std::atomic<std::int32_t>*> publishedSizes{noneInstalled};
    TLinkedList<Update::DeferedChange> deferred;
    TLinkedList<Update::UpdateData> inProgress;
};
