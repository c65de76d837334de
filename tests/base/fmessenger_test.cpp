// The messenger: posting, delivery passes, delays, uniqueness, cancelling,
// named receivers and forwarding to remotes.

#include "base/fmessenger.h"

#include "base/classfactory.h"
#include "base/fmessage.h"
#include "base/fpostedmessage.h"
#include "base/freceiver.h"
#include "base/sharedref.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// Reads the reference count with a matched addRef and release, because release answers the count
// that is left. The caller must hold a reference of its own, or the object may already be gone.
template <class Object> std::uint32_t countOf(Object* object)
{
    object->addRef();
    return object->release();
}

// Records the names of the messages it receives; may post from inside.
class Recorder : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        received.push_back(message->getName());
        if (messenger && message->isNamed("PostAgain"))
            messenger->post(this, new FMessage("Again"));
        // FMessenger::send passes this result on, so NamedReceivers can tell a delivered message
        // (1) from one sent to an unknown name (0).
        return 1;
    }

    std::vector<std::string> received;
    // Null by default, which makes "PostAgain" an ordinary message. A test that wants a post from
    // inside a delivery has to set it first.
    FMessenger* messenger = nullptr;
};

// Takes messages through IMessageReceiver instead of receiveMessage.
class DirectReceiver : public Recorder, public IMessageReceiver
{
public:
    // Answers IMessageReceiver itself and leaves other ids to Recorder. The cast is needed because
    // the interface is a second base with its own address, which a bare this stored through void**
    // would miss.
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IMessageReceiver::iid)
        {
            // The reference belongs to the caller, who has to release the pointer it gets.
            addRef();
            *obj = static_cast<IMessageReceiver*>(this);
            return S_OK;
        }
        return Recorder::queryInterface(iid, obj);
    }
    // Both bases share the one count kept by Recorder, so a reference taken through
    // IMessageReceiver can be given back through CmObject.
    std::uint32_t addRef() override { return Recorder::addRef(); }
    std::uint32_t release() override { return Recorder::release(); }
    // An overload for IMessageData, separate from the inherited one for FMessage. Without the
    // using declaration below it would hide that one.
    std::int32_t receiveMessage(IMessageData* message) override
    {
        direct.push_back(message->getName());
        return 7;
    }
    using Recorder::receiveMessage;

    // Kept apart from the inherited received list, so a test can see which overload a delivery
    // used.
    std::vector<std::string> direct;
};

class RemoteRecorder : public RemoteMessenger
{
public:
    // Joins receiver and message name, as in "alpha:Hello", so that one list comparison checks
    // both along with the order.
    void sendToRemotes(const char* receiverName, FMessage* message) override
    {
        forwarded.push_back(std::string(receiverName) + ":" + message->getName());
    }

    std::vector<std::string> forwarded;
};

using Names = std::vector<std::string>;

// Each test gets a messenger of its own, so queue, names and groups start empty. The remote
// messenger is the exception: it is set for the class as a whole.
struct Messenger : ::testing::Test
{
    FMessenger messenger;
    Recorder a;
    Recorder b;
};

TEST_F(Messenger, DeliversInPostingOrderAfterTheDelay)
{
    // The delay counts delivery passes. With 2, the first two passes only count it down and the
    // third delivers, so "Late" comes last although it was posted first.
    messenger.post(&a, new FMessage("Late"), false, 2);
    messenger.post(&a, new FMessage("First"));
    messenger.post(&b, new FMessage("Second"));
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"First"}));
    EXPECT_EQ(b.received, (Names{"Second"}));
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"First"}));
    EXPECT_TRUE(messenger.isPending(&a, "Late"));
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"First", "Late"}));
    // Null matches any receiver and any name, so two nulls ask whether the queue holds anything at
    // all.
    EXPECT_FALSE(messenger.isPending(nullptr, nullptr));
}

TEST_F(Messenger, UniquePostsKeepTheEarlierMessage)
{
    auto* duplicate = new FMessage("Update");
    // post takes over the caller's reference. This extra one makes the count 2, so the message
    // survives being dropped and the 1 left can be read below.
    duplicate->addRef();
    messenger.post(&a, new FMessage("Update"), true);
    messenger.post(&a, duplicate, true);
    EXPECT_EQ(countOf(duplicate), 1u); // released at once
    duplicate->release();
    // Uniqueness is judged per receiver: "Update" already waits for a, but not for b, so this one
    // is queued.
    messenger.post(&b, new FMessage("Update"), true);
    messenger.post(&a, new FMessage("update"), true); // another name: case counts
    // Without the unique flag an equal entry is no obstacle, which is why b receives "Update"
    // twice.
    messenger.post(&b, new FMessage("Update"), false);
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"Update", "update"}));
    EXPECT_EQ(b.received, (Names{"Update", "Update"}));
}

TEST_F(Messenger, AMessagePostedDuringDeliveryWaitsForTheNextPass)
{
    a.messenger = &messenger;
    messenger.post(&a, new FMessage("PostAgain"));
    // "Again" has no delay but still stays out of the running pass. Otherwise a receiver that
    // keeps posting to itself could keep a single pass from ending.
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"PostAgain"}));
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"PostAgain", "Again"}));
}

TEST_F(Messenger, SuspendedDeliveryNeitherDeliversNorCountsDown)
{
    messenger.post(&a, new FMessage("Later"), false, 1);
    // suspendDelivery answers the state before the call: false here, true when the suspension is
    // lifted below.
    EXPECT_FALSE(messenger.suspendDelivery(true));
    messenger.deliverPosted();
    messenger.deliverPosted();
    EXPECT_TRUE(messenger.suspendDelivery(false));
    // The two suspended passes left the delay at 1. This pass counts it down to 0 and the next one
    // delivers.
    messenger.deliverPosted();
    EXPECT_TRUE(a.received.empty());
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"Later"}));
}

TEST_F(Messenger, CancelAndIsPending)
{
    EXPECT_FALSE(messenger.isPending(nullptr, nullptr));
    messenger.post(&a, new FMessage("One"));
    messenger.post(&a, new FMessage("Two"));
    messenger.post(&b, new FMessage("One"));
    EXPECT_TRUE(messenger.isPending(nullptr, nullptr));
    EXPECT_TRUE(messenger.isPending(&a, nullptr));
    EXPECT_TRUE(messenger.isPending(nullptr, "Two"));
    EXPECT_FALSE(messenger.isPending(&b, "Two"));

    // A separate object from the queued message, so cancel matches by name and not by identity. It
    // only borrows the prototype, which the SharedRef releases.
    const SharedRef<FMessage> prototype(new FMessage("One"));
    messenger.cancel(&a, prototype);
    EXPECT_FALSE(messenger.isPending(&a, "One"));
    EXPECT_TRUE(messenger.isPending(&b, "One"));
    // With no prototype given, what waits for b is dropped whatever its name.
    messenger.cancel(&b);
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"Two"}));
    EXPECT_TRUE(b.received.empty());
}

TEST_F(Messenger, NamedReceivers)
{
    EXPECT_TRUE(messenger.registerReceiver("alpha", &a));
    // A taken name is refused and not rebound, so "alpha" still leads to a in the send below.
    EXPECT_FALSE(messenger.registerReceiver("alpha", &b));
    EXPECT_TRUE(messenger.registerReceiver("beta", &b));

    // Can live on the stack because send delivers at once and leaves the count at 1. Posting takes
    // over a reference and therefore needs a heap object.
    FMessage sent("Sent");
    EXPECT_EQ(messenger.send("alpha", &sent, false), 1);
    EXPECT_EQ(messenger.send("nobody", &sent, false), 0);
    EXPECT_EQ(countOf(&sent), 1u);

    auto* lost = new FMessage("Lost");
    // Same bookkeeping as for a duplicate post: the count goes to 2, and postByName must use up
    // one reference even when it finds no receiver.
    lost->addRef();
    messenger.postByName("nobody", lost, false);
    EXPECT_EQ(countOf(lost), 1u); // released for the unknown name
    lost->release();

    messenger.postByName("beta", new FMessage("Posted"), false);
    messenger.postByName("alpha", new FMessage("Dropped"), false);
    // Unregistering also cancels what is waiting for that receiver, so "Dropped" never reaches a
    // while "Posted" still reaches b.
    EXPECT_TRUE(messenger.unregisterReceiver("alpha"));
    EXPECT_FALSE(messenger.unregisterReceiver("alpha"));
    EXPECT_FALSE(messenger.isPending(&a, nullptr));
    messenger.deliverPosted();
    EXPECT_EQ(a.received, (Names{"Sent"}));
    EXPECT_EQ(b.received, (Names{"Posted"}));
}

TEST_F(Messenger, ForwardsToTheRemoteMessengerWhenAsked)
{
    RemoteRecorder remote;
    FMessenger::setRemoteMessenger(&remote);
    messenger.registerReceiver("alpha", &a);
    FMessage message("Hello");
    messenger.send("alpha", &message, true);
    messenger.send("alpha", &message, false);
    messenger.postByName("alpha", new FMessage("Posted"), true);
    messenger.postByName("nobody", new FMessage("Unknown"), true);
    // Must be cleared before remote goes out of scope, since the setting outlives this test's
    // messenger and would point at a dead object.
    FMessenger::setRemoteMessenger(nullptr);
    // Two of the four calls are forwarded: the second send did not ask for it, and "nobody" is not
    // registered here, so "Unknown" goes no further.
    EXPECT_EQ(remote.forwarded, (Names{"alpha:Hello", "alpha:Posted"}));
}

// While a pass delivers, a receiver posts by name and another thread
// unregisters a receiver: the two take the registry and delivery locks in
// opposite orders unless unregistering lets go of the registry first.
TEST_F(Messenger, UnregisteringDuringDeliveryDoesNotBlockReceiversThatPostByName)
{
    class Poster : public CmObject
    {
    public:
        std::int32_t receiveMessage(FMessage*) override
        {
            other = std::thread([this] { messenger->unregisterReceiver("beta"); });
            // The sleep only makes the critical interleaving likely. If the locks did block each
            // other, the test would hang instead of failing an expectation.
            Sleep(20); // lets the other thread reach the locks first
            messenger->postByName("alpha", new FMessage("FromDelivery"), false);
            return 1;
        }
        FMessenger* messenger = nullptr;
        std::thread other;
    } poster;
    poster.messenger = &messenger;
    messenger.registerReceiver("alpha", &a);
    messenger.registerReceiver("beta", &b);
    messenger.post(&poster, new FMessage("Start"));
    // The delay of 1 keeps this entry queued during the pass, so unregistering "beta" has
    // something to cancel.
    messenger.post(&b, new FMessage("Cancelled"), false, 1);
    messenger.deliverPosted();
    // The join has to come before the checks, as b's entry may not be cancelled until the thread
    // is done. A std::thread destroyed while joinable would also end the program.
    poster.other.join();
    EXPECT_TRUE(messenger.isPending(&a, "FromDelivery"));
    EXPECT_FALSE(messenger.isPending(&b, nullptr));
}

TEST_F(Messenger, AnyThreadMayPostWhileTheMainThreadDelivers)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back(
            [this]
            {
                for (int i = 0; i < kPerThread; ++i)
                    messenger.post(&a, new FMessage("Work"));
            });
    // Delivery happens on this thread, so received can be read without a lock. The loop ends at 4
    // * 100 = 400 messages; a lost one would show as a hang.
    while (a.received.size() < static_cast<std::size_t>(kThreads * kPerThread))
        messenger.deliverPosted();
    for (std::thread& poster : posters)
        poster.join();
    // With the posters finished, one more pass must add nothing: the total stays at 400.
    messenger.deliverPosted();
    EXPECT_EQ(a.received.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST_F(Messenger, ReceiversThatOfferIMessageReceiverGetMessagesThroughIt)
{
    DirectReceiver direct;
    // Hands over the CmObject side, so the messenger has to ask for IMessageReceiver to find it.
    messenger.post(static_cast<CmObject*>(&direct), new FMessage("Direct"));
    messenger.deliverPosted();
    EXPECT_EQ(direct.direct, (Names{"Direct"}));
    EXPECT_TRUE(direct.received.empty());
}

TEST_F(Messenger, TheInterfacePostsOnlyMessages)
{
    IMessenger* face = &messenger;
    auto* message = new FMessage("ByInterface");
    EXPECT_EQ(face->post(&a, static_cast<IMessageData*>(message)), 1);
    EXPECT_TRUE(face->isPending(&a));
    // The 0 is no sign of failure: the entry is gone, as the next check shows. For post, by
    // contrast, 0 means that nothing was queued.
    EXPECT_EQ(face->cancel(&a, nullptr), 0);
    EXPECT_FALSE(face->isPending(&a));

    // b is a fixture member, so a release here would take its count to zero and delete an object
    // that is not on the heap.
    EXPECT_EQ(face->post(&a, &b), 0); // not a message: nothing queued, nothing released
    EXPECT_FALSE(face->isPending(&a));

    // Asking the factory for this id gives the shared messenger and not a new one. The SharedRef
    // gives back the reference that came with it.
    SharedRef<FUnknown> global(ClassFactory::instance()->createByClassID(IMessenger::iid));
    EXPECT_EQ(global.get(), static_cast<IMessenger*>(FMessenger::instance()));
}

TEST(PostedMessage, DeliveryNeedsAFrameworkObjectOrAMessageReceiver)
{
    // Refuses every interface and keeps no count, so it can live on the stack whatever addRef and
    // release calls the entry makes.
    class Foreign final : public FUnknown
    {
    public:
        std::int32_t queryInterface(const FUID&, void** obj) override
        {
            *obj = nullptr;
            return E_NOINTERFACE;
        }
        std::uint32_t addRef() override { return 1; }
        std::uint32_t release() override { return 1; }
    } foreign;
    const SharedRef<FPostedMessage> entry(new FPostedMessage(new FMessage("m"), &foreign, 0));
    EXPECT_EQ(entry->deliver(), -1);
}

TEST_F(Messenger, Groups)
{
    Recorder c;
    // No group exists yet, so even number 1 is refused until createGroup has handed it out.
    EXPECT_FALSE(messenger.addToGroup(1, &a));
    const std::int32_t first = messenger.createGroup();
    const std::int32_t second = messenger.createGroup();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    for (Recorder* member : {&a, &b, &c})
        EXPECT_TRUE(messenger.addToGroup(second, member));
    EXPECT_TRUE(messenger.addToGroup(first, &a));

    FMessage sent("Sent");
    EXPECT_TRUE(messenger.sendToGroup(second, &sent));
    EXPECT_EQ(countOf(&sent), 1u);
    auto* posted = new FMessage("Posted");
    // The count goes to 2 and postToGroup uses up one reference, although the members get copies.
    // sendToGroup above only borrowed its message.
    posted->addRef();
    EXPECT_TRUE(messenger.postToGroup(second, posted));
    EXPECT_EQ(countOf(posted), 1u); // the members get copies
    posted->release();
    messenger.deliverPosted();
    for (Recorder* member : {&a, &b, &c})
        EXPECT_EQ(member->received, (Names{"Sent", "Posted"}));

    EXPECT_TRUE(messenger.removeFromGroup(second, &b));
    EXPECT_FALSE(messenger.removeFromGroup(second, &b));
    // Deleting the first group leaves the second one its number.
    EXPECT_TRUE(messenger.deleteGroup(first));
    // a now has "Sent", "Posted" and "Sent", three in all, while b left the group and stays at
    // two.
    EXPECT_TRUE(messenger.sendToGroup(second, &sent));
    EXPECT_EQ(a.received.size(), 3u);
    EXPECT_EQ(b.received.size(), 2u);
    // Numbers are not reused: with group 1 deleted and only group 2 left, the next is still 3.
    EXPECT_EQ(messenger.createGroup(), 3);

    auto* unknown = new FMessage("Unknown");
    unknown->addRef();
    // An unknown group uses up the reference too, so the caller never has to release after a
    // failed post.
    EXPECT_FALSE(messenger.postToGroup(9, unknown));
    EXPECT_EQ(countOf(unknown), 1u);
    unknown->release();
    EXPECT_FALSE(messenger.sendToGroup(0, &sent));
    EXPECT_FALSE(messenger.deleteGroup(4));
}

TEST(Receiver, NumbersAreUniqueWhileReceiversLive)
{
    auto* first = new FReceiver;
    auto* second = new FReceiver;
    EXPECT_GE(first->getID(), 1000);
    EXPECT_NE(first->getID(), second->getID());
    // Receivers are ordered by number. Either may be lower, because freed numbers are handed out
    // again.
    EXPECT_EQ(first->compare(second), first->getID() < second->getID() ? -1 : 1);

    // A copy carries the same number but does not free it.
    auto* copy = static_cast<FReceiver*>(second->clone());
    EXPECT_EQ(copy->getID(), second->getID());
    EXPECT_EQ(copy->compare(second), 0);
    // Saved before the copy goes. Had the copy freed the number it shares with second, third could
    // be given it while second still lives.
    const std::int32_t taken = second->getID();
    copy->release();
    auto* third = new FReceiver;
    EXPECT_NE(third->getID(), taken);

    // A freed number is handed out again.
    const std::int32_t freed = first->getID();
    first->release();
    auto* fourth = new FReceiver;
    EXPECT_EQ(fourth->getID(), freed);
    for (FReceiver* receiver : {second, third, fourth})
        receiver->release();
}

} // namespace
