/*
 * Routes messages to receivers in two ways: send and sendToGroup call the receiver at once, while
 * the post methods queue entries that deliverPosted hands out later. A delivery pass moves due
 * entries from the posted queue to the ready queue and delivers them from there. queueLock guards
 * the posted queue, deliveryLock is held for a whole pass and covers the ready queue, and
 * registryLock covers changes to names and groups. Where one method needs both the delivery and
 * the queue lock, it takes the delivery lock first. Queueing a message uses up the caller's
 * reference; sending leaves it with the caller.
 */
#include "base/fmessenger.h"

#include "base/cmbtreedictionary.h"
#include "base/cmiterator.h"
#include "base/cmlinkedlist.h"
#include "base/cmqueue.h"
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/fpostedmessage.h"
#include "base/lockscope.h"
#include "base/sharedref.h"

#include <memory>
#include <vector>

namespace
{

constexpr std::int32_t kNameTableOrder = 3;

FMessenger* theMessenger = nullptr;
RemoteMessenger* theRemoteMessenger = nullptr;

// Components ask the class registry for the messenger by its interface ID.
FUnknown* createMessengerInterface()
{
    // Hands out the shared messenger, not a new object; null before the first messenger is built
    // and after it is destroyed.
    return FMessenger::instance() ? static_cast<IMessenger*>(FMessenger::instance()) : nullptr;
}

MetaClass messengerClass(nullptr, createMessengerInterface, &IMessenger::iid);

bool matches(const FPostedMessage* entry, FUnknown* receiver, const char* name)
{
    // Null is a wildcard here, unlike in hasEntry: with both filters null, every entry matches.
    return (!receiver || entry->getReceiver() == receiver) && (!name || entry->getMessage()->isNamed(name));
}

// An entry for exactly that receiver (null included) with a message of that name.
bool hasEntry(const CmQueue& queue, FUnknown* receiver, const char* name)
{
    std::unique_ptr<CmIterator> iterator(queue.newIterator());
    for (CmObject* object = iterator->next(); object; object = iterator->next())
        if (auto* entry = static_cast<FPostedMessage*>(object);
            entry->getReceiver() == receiver && entry->getMessage()->isNamed(name))
            return true;
    return false;
}

// Releases the entries of the queue that match, keeping the others in order.
void removeMatching(CmQueue& queue, FUnknown* receiver, const char* name)
{
    // The whole queue passes through kept and back, so the survivors keep their order: entries for
    // A, B, A filtered by receiver A leave the one for B.
    CmQueue kept;
    kept.setOwnership(CmContainer::kOwning);
    while (auto* entry = static_cast<FPostedMessage*>(queue.dequeue()))
    {
        if (matches(entry, receiver, name))
            entry->release();
        else
            kept.enqueue(entry);
    }
    while (CmObject* entry = kept.dequeue())
        queue.enqueue(entry);
}

bool containsMatching(const CmQueue& queue, FUnknown* receiver, const char* name)
{
    std::unique_ptr<CmIterator> iterator(queue.newIterator());
    for (CmObject* entry = iterator->next(); entry; entry = iterator->next())
        if (matches(static_cast<FPostedMessage*>(entry), receiver, name))
            return true;
    return false;
}

} // namespace

// Built by the static initialisers, destroyed at exit.
static FMessenger globalMessenger;

FMessenger* FMessenger::instance()
{
    return theMessenger;
}

void FMessenger::setRemoteMessenger(RemoteMessenger* remote)
{
    theRemoteMessenger = remote;
}

RemoteMessenger* FMessenger::getRemoteMessenger()
{
    return theRemoteMessenger;
}

FMessenger::FMessenger()
    : names(new CmBTreeDictionary(kNameTableOrder)), queueLock("FMessenger queue"),
      deliveryLock("FMessenger delivery"), registryLock("FMessenger registry"), posted(new CmQueue),
      ready(new CmQueue)
{
    posted->setOwnership(CmContainer::kOwning);
    ready->setOwnership(CmContainer::kOwning);
    // The first messenger built becomes the shared instance; a later one does not replace it.
    if (!theMessenger)
        theMessenger = this;
}

FMessenger::~FMessenger()
{
    if (theMessenger == this)
        theMessenger = nullptr;
    // The name strings are the messenger's; the receivers are not.
    std::unique_ptr<CmIterator> iterator(names->newIterator());
    for (CmObject* entry = iterator->next(); entry; entry = iterator->next())
        static_cast<CmAssociation*>(entry)->getKey()->release();
    // The iterator walks the dictionary, so it goes before the dictionary is released.
    iterator.reset();
    names->release();
    if (groups)
        groups->release();
    posted->release();
    ready->release();
}

std::int32_t FMessenger::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IMessenger::iid)
    {
        *obj = static_cast<IMessenger*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

void FMessenger::post(FUnknown* receiver, FMessage* message, bool unique, std::int32_t delay)
{
    if (!message)
        return;
    LockScope scope(queueLock);
    // Only the posted queue is searched. An entry already moved to the ready queue does not count,
    // so a receiver can post the same message again while a pass is running.
    if (unique && hasEntry(*posted, receiver, message->getName()))
    {
        message->release();
        return;
    }
    posted->enqueue(new FPostedMessage(message, receiver, delay));
}

void FMessenger::deliverPosted()
{
    if (deliverySuspended)
        return;
    // Held until the last entry is delivered, so a cancel from another thread waits for the pass
    // to end. The lock is recursive, so a receiver may itself cancel or ask isPending during
    // delivery.
    LockScope delivery(deliveryLock);
    {
        // Other threads post meanwhile: the queue is looked at under its lock.
        LockScope queue(queueLock);
        if (posted->isEmpty())
            return;
        CmQueue waiting;
        waiting.setOwnership(CmContainer::kOwning);
        while (auto* entry = static_cast<FPostedMessage*>(posted->dequeue()))
        {
            // Entries with a delay of 0 or less go out in this pass; the others are counted down
            // and return to the posted queue in their old order.
            if (entry->getDelay() <= 0)
                ready->enqueue(entry);
            else
            {
                entry->countDown();
                waiting.enqueue(entry);
            }
        }
        while (CmObject* entry = waiting.dequeue())
            posted->enqueue(entry);
    }
    // Runs without the queue lock, so receivers and other threads can post meanwhile; what they
    // post lands in the posted queue and waits for another pass. Each entry leaves the ready queue
    // before it is delivered, so a cancel made by its receiver cannot release it underway.
    while (auto* entry = static_cast<FPostedMessage*>(ready->dequeue()))
    {
        entry->deliver();
        entry->release();
    }
}

void FMessenger::cancel(FUnknown* receiver, FMessage* prototype)
{
    // Only the prototype's name is compared, not its arguments. Without a prototype every message
    // for the receiver goes, and with a null receiver as well both queues are emptied.
    const char* name = prototype ? prototype->getName() : nullptr;
    LockScope delivery(deliveryLock);
    LockScope queue(queueLock);
    removeMatching(*posted, receiver, name);
    removeMatching(*ready, receiver, name);
}

bool FMessenger::isPending(FUnknown* receiver, const char* name)
{
    LockScope delivery(deliveryLock);
    LockScope queue(queueLock);
    // Without filters only the posted queue counts; entries the running pass still has in the
    // ready queue do not.
    if (!receiver && !name)
        return !posted->isEmpty();
    return containsMatching(*posted, receiver, name) || containsMatching(*ready, receiver, name);
}

bool FMessenger::suspendDelivery(bool suspend)
{
    // The old state is returned so that a caller can put it back, which lets suspensions nest.
    // deliverPosted tests the flag only on entry, so a pass already running goes on to its end.
    const bool previous = deliverySuspended;
    deliverySuspended = suspend;
    return previous;
}

CmObject* FMessenger::findReceiver(const char* name) const
{
    if (!name)
        return nullptr;
    // Takes no lock itself; send and postByName hold the registry lock across both the lookup and
    // the use of the receiver.
    const SharedRef<CmString> key(new CmString(name));
    return names->getValue(key);
}

bool FMessenger::registerReceiver(const char* name, CmObject* receiver)
{
    // A null receiver must not get in: findReceiver answers null for an unknown name, and
    // unregisterReceiver would pass it to cancel, where null matches every receiver.
    if (!name || !receiver)
        return false;
    LockScope registry(registryLock);
    auto* key = new CmString(name);
    if (names->add(key, receiver))
        return true;
    // On success the string stays with the dictionary until unregisterReceiver or the destructor
    // releases it; a refused one is released here.
    key->release();
    return false;
}

bool FMessenger::unregisterReceiver(const char* name)
{
    if (!name)
        return false;
    CmObject* receiver = nullptr;
    {
        LockScope registry(registryLock);
        const SharedRef<CmString> probe(new CmString(name));
        // The probe only equals the stored key, so the stored string is fetched before its entry
        // is removed, and released only after the dictionary has let go of it.
        CmObject* key = names->getKey(probe);
        if (!key)
            return false;
        receiver = names->getValue(probe);
        names->removeKey(probe);
        key->release();
    }
    // Outside the registry lock: a delivery pass holds the delivery lock
    // while receivers send or post by name, which takes the registry lock.
    cancel(receiver);
    return true;
}

std::int32_t FMessenger::send(const char* name, FMessage* message, bool forward)
{
    LockScope registry(registryLock);
    CmObject* receiver = findReceiver(name);
    // An unknown name stops the forwarding too: remotes get a message only when a local receiver
    // has that name.
    if (!receiver || !message)
        return 0;
    if (forward && theRemoteMessenger)
        theRemoteMessenger->sendToRemotes(name, message);
    return receiver->receiveMessage(message);
}

void FMessenger::postByName(const char* name, FMessage* message, bool forward)
{
    if (!message)
        return;
    LockScope registry(registryLock);
    CmObject* receiver = findReceiver(name);
    if (!receiver)
    {
        message->release();
        return;
    }
    // Forwarding comes before post, which gives the message reference away; another thread could
    // then deliver and release it.
    if (forward && theRemoteMessenger)
        theRemoteMessenger->sendToRemotes(name, message);
    post(receiver, message);
}

std::int32_t FMessenger::post(FUnknown* receiver, FUnknown* message)
{
    FMessage* posted = castToFMessage(message);
    if (!posted)
        return 0;
    // Being an FMessage pointer, posted selects the queueing overload, not this method again. When
    // the cast fails, 0 is returned and nothing is released.
    post(receiver, posted);
    return 1;
}

std::int32_t FMessenger::cancel(FUnknown* receiver, FUnknown* message)
{
    cancel(receiver, castToFMessage(message));
    return 0;
}

CmLinkedList* FMessenger::groupAt(std::int32_t group) const
{
    // Group numbers start at 1 and list positions at 0: with two groups, 1 and 2 are found, while
    // 0 and 3 give null.
    if (!groups || group < 1 || group > groups->count())
        return nullptr;
    return static_cast<CmLinkedList*>(groups->at(group - 1));
}

std::int32_t FMessenger::createGroup()
{
    LockScope registry(registryLock);
    if (!groups)
    {
        groups = new CmLinkedList;
        groups->setOwnership(CmContainer::kOwning);
    }
    groups->append(new CmLinkedList);
    // The count after appending is the new group's number, so the first group is 1.
    return groups->count();
}

bool FMessenger::deleteGroup(std::int32_t group)
{
    LockScope registry(registryLock);
    CmLinkedList* members = groupAt(group);
    if (!members)
        return false;
    // Only the members go. The empty list keeps its place so that later numbers stay valid: after
    // deleting group 2 of 3, group 3 is still at position 2.
    members->removeAll();
    return true;
}

bool FMessenger::addToGroup(std::int32_t group, CmObject* receiver)
{
    LockScope registry(registryLock);
    CmLinkedList* members = groupAt(group);
    return members && receiver && members->append(receiver);
}

bool FMessenger::removeFromGroup(std::int32_t group, CmObject* receiver)
{
    LockScope registry(registryLock);
    CmLinkedList* members = groupAt(group);
    return members && members->unlink(receiver);
}

bool FMessenger::sendToGroup(std::int32_t group, FMessage* message)
{
    LockScope registry(registryLock);
    CmLinkedList* members = groupAt(group);
    if (!members || !message)
        return false;
    // A receiver may change the group while it handles the message.
    std::vector<CmObject*> receivers;
    std::unique_ptr<CmIterator> iterator(members->newIterator());
    for (CmObject* receiver = iterator->next(); receiver; receiver = iterator->next())
        receivers.push_back(receiver);
    for (CmObject* receiver : receivers)
        receiver->receiveMessage(message);
    return true;
}

bool FMessenger::postToGroup(std::int32_t group, FMessage* message)
{
    if (!message)
        return false;
    LockScope registry(registryLock);
    CmLinkedList* members = groupAt(group);
    if (members)
    {
        std::unique_ptr<CmIterator> iterator(members->newIterator());
        // Each queued entry uses up a message reference, so each member gets its own clone: three
        // members mean three clones, and the original is released below even when the group does
        // not exist.
        for (CmObject* receiver = iterator->next(); receiver; receiver = iterator->next())
            post(receiver, static_cast<FMessage*>(message->clone()));
    }
    message->release();
    return members != nullptr;
}
