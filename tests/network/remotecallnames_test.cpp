// An incoming remote call reaches exactly the target, interface and sender
// it names: an extra entry whose name begins with the name of a real one is
// passed over like any other extra, and an ID that is close to one the
// thread met before (one digit apart) is still an ID of its own.

#include "base/cmlinkedlist.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fmemorystream.h"
#include "network/remotecallform.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"
#include "network/remotevalues.h"
#include "remotetestids.h"
#include "testobject.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// The ID whose text differs from the ID's in the one digit.
FUID oneDigitApart(const FUID& id, std::size_t digit)
{
    char text[FUID::kStringSize];
    id.toString(text);
    text[digit] = text[digit] == '0' ? '1' : '0';
    FUID near;
    EXPECT_TRUE(near.fromString(text));
    return near;
}

// A registered test object on a fresh node, called by the peer.
class RemoteCallNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerRemoteInterfaces();
        target = new TestObject;
        ASSERT_TRUE(target->registerObject());
    }
    void TearDown() override
    {
        target->release();
        shutdownRemoteObjects();
    }

    // The call "testObject" with the target itself as its argument: the
    // target keeps what it is given, so it tells whether the call ran on it.
    static DispatchMessage* callWithTarget(TestObject* object)
    {
        auto* message = new DispatchMessage(ITestMe::iid, 0, 0);
        auto* argument = new CmVariant;
        argument->setObject(static_cast<IRemoteDispatch*>(object));
        message->addArgument(argument);
        return message;
    }

    // How many times the call ran on the target since last asked.
    std::size_t runsOnTarget()
    {
        std::vector<Object*> received = target->takeReceived();
        for (Object* object : received)
            object->release();
        return received.size();
    }

    TestObject* target = nullptr;
    const FUID peer = newID();
};

// The extras are stored beside the parts in the attribute form, as another
// writer of calls might send them. Taken for the entry they begin like,
// each would spoil the call: a part given twice, another target, another
// interface or method, a reply asked for, another sender.
TEST_F(RemoteCallNames, AnExtraWhoseNameBeginsWithARealEntrysNameIsPassedOver)
{
    struct Case
    {
        const char* what;
        void (*add)(FAttributes& set);
    };
    const Case cases[] = {
        {"ArgumentsNote", [](FAttributes& set) { set.setObject("ArgumentsNote", new FAttributes, true); }},
        {"MessageNote", [](FAttributes& set) { set.setObject("MessageNote", new FAttributes, true); }},
        {"ReferenceNote", [](FAttributes& set) { set.setObject("ReferenceNote", new FAttributes, true); }},
        {"SenderNote", [](FAttributes& set) { set.setObject("SenderNote", new FAttributes, true); }},
        {"nodeIDNote",
         [](FAttributes& set)
         {
             CmUID other;
             other.uid = newID();
             set.getAttributes("Reference")->storeObject("nodeIDNote", &other);
         }},
        {"objectIDNote",
         [](FAttributes& set)
         {
             CmUID other;
             other.uid = newID();
             set.getAttributes("Reference")->storeObject("objectIDNote", &other);
         }},
        {"iidNote",
         [](FAttributes& set)
         {
             CmUID other;
             other.uid = newID();
             set.getAttributes("Message")->storeObject("iidNote", &other);
         }},
        {"dispatchIDNote", [](FAttributes& set) { set.getAttributes("Message")->setInt64("dispatchIDNote", 99); }},
        {"flagsNote",
         [](FAttributes& set)
         { set.getAttributes("Message")->setInt64("flagsNote", DispatchMessage::kWantsReply); }},
        {"GUIDNote",
         [](FAttributes& set)
         {
             char other[FUID::kStringSize];
             newID().toString(other);
             set.getAttributes("Sender")->setAnsiText("GUIDNote", other, true);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DispatchMessage* message = callWithTarget(target);
        const Reference& to = target->getReference();
        Reference reference(to.getNodeID(), to.getObjectID(), to.getName().c_str(), nullptr);
        CmUID sender;
        sender.uid = peer;
        CmLinkedList arguments;
        arguments.setOwnership(CmContainer::kOwning);
        arguments.add(toWireValue(message->getArgument(0)));
        FAttributes set;
        ASSERT_TRUE(set.storeObject("Sender", &sender) && set.storeObject("Reference", &reference) &&
                    set.storeObject("Message", message) && set.storeObject("Arguments", &arguments));
        message->release();
        c.add(set);
        FMemoryStream request;
        ASSERT_TRUE(request.writeInt32(kRemoteCallTag));
        FBinaryAttrArchive archive(&request, FBinaryAttrArchive::kWriting);
        ASSERT_TRUE(archive.write(&set));
        request.rewind();
        FMemoryStream reply;
        EXPECT_EQ(RemoteNodeManager::instance().receiveCall(&request, &reply, AcceptSender(peer)), 0);
        EXPECT_EQ(runsOnTarget(), 1u);
        EXPECT_EQ(reply.getSize(), 0) << "the call asked for no reply";
    }
}

// A thread keeps the last IDs it wrote or read with their texts, since a
// call names the same few over and over. A call to the target is written
// and read first, then one whose ID is one digit away from one of the
// first call's. The calls are written on this thread and read on another
// one, as by two nodes, so that each side meets the near ID after the
// first one.
TEST_F(RemoteCallNames, AnIDOneDigitFromARecentOneIsNotTakenForIt)
{
    enum class Differs
    {
        Object,
        Node,
        Sender,
    };
    struct Case
    {
        const char* what;
        Differs differs;
        std::size_t digit;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"the object ID's last digit", Differs::Object, FUID::kStringSize - 2, E_FAIL},
        {"the object ID's first digit", Differs::Object, 0, E_FAIL},
        {"the node ID's last digit", Differs::Node, FUID::kStringSize - 2, E_FAIL},
        {"the sender's last digit", Differs::Sender, FUID::kStringSize - 2, kRemoteAccessDenied},
        {"the sender's middle digit", Differs::Sender, 16, kRemoteAccessDenied},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Reference& to = target->getReference();
        Reference near(c.differs == Differs::Node ? oneDigitApart(to.getNodeID(), c.digit) : to.getNodeID(),
                       c.differs == Differs::Object ? oneDigitApart(to.getObjectID(), c.digit) : to.getObjectID(),
                       to.getName().c_str(), nullptr);
        const FUID nearSender = c.differs == Differs::Sender ? oneDigitApart(peer, c.digit) : peer;
        DispatchMessage* message = callWithTarget(target);
        FMemoryStream first;
        FMemoryStream second;
        ASSERT_TRUE(writeRemoteCall(first, peer, to, *message));
        ASSERT_TRUE(writeRemoteCall(second, nearSender, near, *message));
        message->release();
        first.rewind();
        second.rewind();
        std::int32_t firstResult = -1;
        std::int32_t secondResult = -1;
        std::thread node(
            [&]
            {
                FMemoryStream reply;
                firstResult = RemoteNodeManager::instance().receiveCall(&first, &reply, AcceptSender(peer));
                secondResult = RemoteNodeManager::instance().receiveCall(&second, &reply, AcceptSender(peer));
            });
        node.join();
        EXPECT_EQ(firstResult, 0);
        EXPECT_EQ(secondResult, c.expected);
        EXPECT_EQ(runsOnTarget(), 1u) << "only the first call reaches the target";
    }
}
} // namespace
