/*
 * Hands each newly constructed receiver a number from one process-wide set under a lock and puts
 * it back when that receiver is destroyed; copies share the number without owning it, and
 * comparison orders by it.
 */
#include "base/freceiver.h"

#include "base/bitset.h"
#include "base/flock.h"
#include "base/lockscope.h"

MetaClass FReceiver::metaClassRecord("FReceiver", createObject<FReceiver>, nullptr,
                                     &CmObject::metaClassRecord);

namespace
{

constexpr std::int32_t kFirstReceiverID = 1000;
constexpr std::int32_t kIDGrowth = 128;

// Receivers are made and destroyed on any thread.
FLock& receiverIDLock()
{
    // Built on first use, so a receiver constructed during static initialization still finds its
    // lock ready.
    static FLock lock("FReceiver IDs");
    return lock;
}

IDSet& receiverIDs()
{
    static IDSet ids(kFirstReceiverID, kIDGrowth);
    return ids;
}

} // namespace

FReceiver::FReceiver(CmObject* target) : target(target), ownsID(true)
{
    LockScope scope(receiverIDLock());
    id = receiverIDs().allocate();
}

FReceiver::FReceiver(const FReceiver& other)
    : CmObject(other), id(other.id), target(other.target), ownsID(false)
{
}

FReceiver::~FReceiver()
{
    if (!ownsID)
        return;
    LockScope scope(receiverIDLock());
    receiverIDs().release(id);
}

std::int32_t FReceiver::compare(const CmObject* other) const
{
    // Null and objects of other classes fall to the base ordering; the check also keeps the cast
    // below valid.
    if (!other || !other->isTypeOf("FReceiver", true))
        return CmObject::compare(other);
    const std::int32_t otherID = static_cast<const FReceiver*>(other)->id;
    return id == otherID ? 0 : (otherID < id ? 1 : -1);
}
