#pragma once

// FMessenger: the process-wide post office. Any thread may post a message
// (FMessage) to a receiver; the main thread delivers posted messages at idle
// (deliverPosted), in posting order, optionally after a number of idle
// passes. Receivers can also be registered under names, so that a message
// can be sent or posted to a name.
//
// The messenger does not notice receivers that go away: a receiver
// unregisters its name (which cancels its messages) or cancels its messages
// before it is destroyed. Neither the queues nor the name table count the
// receivers.
//
// Locks, always taken in this order: registryLock (the name table and the
// groups), deliveryLock (a delivery pass; keeps cancel and isPending out
// while it runs), queueLock (the queues). queueLock is never held while a
// message is delivered, so a receiver may post again from receiveMessage;
// that message waits for the next pass. A receiver may also send or post by
// name while a pass delivers to it, which takes registryLock inside
// deliveryLock; so unregisterReceiver lets go of registryLock before it
// cancels the receiver's messages.

#include "base/cmobject.h"
#include "base/flock.h"
#include "base/imessenger.h"

#include <cstdint>

class CmBTreeDictionary;
class CmLinkedList;
class CmQueue;
class FMessage;

// The network messenger forwards messages to receivers in remote programs.
// It installs itself here when the network library is linked in; until then
// forwarding does nothing.
class RemoteMessenger
{
public:
    // Delivers the message to the remotes under the receiver name. The
    // message stays the caller's.
    virtual void sendToRemotes(const char* receiverName, FMessage* message) = 0;

protected:
    ~RemoteMessenger() = default;
};

class FMessenger : public CmObject, public IMessenger
{
public:
    DECLARE_CLASS_NAMES(FMessenger, CmObject)

    // The global messenger; null before static initialisation made it and
    // after its destructor ran.
    static FMessenger* instance();
    static void setRemoteMessenger(RemoteMessenger* remote);
    static RemoteMessenger* getRemoteMessenger();

    // The messenger is not counted: addRef and release answer 1. Objects
    // other than the global one serve tests.
    FMessenger();
    FMessenger(const FMessenger&) = delete;
    FMessenger& operator=(const FMessenger&) = delete;
    ~FMessenger() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }

    // Queues the message for the receiver and takes over the caller's
    // reference. With unique, a message of the same name already waiting
    // for the receiver makes this one go (it is released). delay is the
    // number of delivery passes that leave it queued.
    void post(FUnknown* receiver, FMessage* message, bool unique = false, std::int32_t delay = 0);
    // Delivers the messages that are due, on the main thread.
    void deliverPosted();
    // Releases the queued messages of the receiver that have the
    // prototype's name, or all of its messages when prototype is null.
    void cancel(FUnknown* receiver, FMessage* prototype = nullptr);
    // True when a queued message matches the given receiver and name (a
    // null criterion matches all); with neither, when anything waits.
    bool isPending(FUnknown* receiver, const char* name);
    // Answers the previous setting. While suspended nothing is delivered
    // and delays do not count down.
    bool suspendDelivery(bool suspend);

    // False, with nothing added, when the name is taken.
    bool registerReceiver(const char* name, CmObject* receiver);
    // Also cancels the receiver's queued messages; false for an unknown name.
    bool unregisterReceiver(const char* name);
    // The receiver's receiveMessage result, 0 for an unknown name. With
    // forward the message first goes to the remotes. The caller keeps the
    // message.
    std::int32_t send(const char* name, FMessage* message, bool forward);
    // Posts to the named receiver, taking over the message; an unknown name
    // releases it.
    void postByName(const char* name, FMessage* message, bool forward);

    // Numbered groups of receivers for broadcasts. Numbers start at 1 and
    // are never reused: a deleted group keeps its number as an empty group,
    // so the numbers of the groups after it stay valid. Operations on
    // numbers that no group has answer false.
    std::int32_t createGroup();
    bool deleteGroup(std::int32_t group);
    bool addToGroup(std::int32_t group, CmObject* receiver);
    bool removeFromGroup(std::int32_t group, CmObject* receiver);
    // Calls receiveMessage of every member in order; the caller keeps the
    // message.
    bool sendToGroup(std::int32_t group, FMessage* message);
    // Posts a copy to every member, then releases the message (also for an
    // unknown group).
    bool postToGroup(std::int32_t group, FMessage* message);

    // IMessenger.
    std::int32_t post(FUnknown* receiver, FUnknown* message) override;
    std::int32_t cancel(FUnknown* receiver, FUnknown* message) override;
    bool isPending(FUnknown* receiver) override { return isPending(receiver, nullptr); }

private:
    CmObject* findReceiver(const char* name) const;
    CmLinkedList* groupAt(std::int32_t group) const;

    CmBTreeDictionary* names;
    FLock queueLock;
    FLock deliveryLock;
    FLock registryLock;
    CmQueue* posted;
    CmQueue* ready;
    bool deliverySuspended = false;
    CmLinkedList* groups = nullptr;
};
