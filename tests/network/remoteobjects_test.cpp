/*
 * Checks the remote object layer inside one process, with calls written to and read from memory
 * streams instead of a network. The first tests take references, messages, the registry, the
 * factory and the node manager one at a time; the later ones write a whole request, hand it to the
 * node manager's receiveCall and look at the result code, the reply and what the target object
 * kept. The byte format is checked by building the same request or reply a second way, as a tree
 * of attributes written by the binary archive, and comparing the bytes or the values read back.
 * The registry, the manager and the chosen protocol name are shared by the whole process, so the
 * fixtures register the interfaces before each test and shut the remote objects down after it.
 */
#include "base/autodelete.h"
#include "base/cmiterator.h"
#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/cmuid.h"
#include "base/cmvariant.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fmemorystream.h"
#include "network/remotefactory.h"
#include "network/idtext.h"
#include "network/remotecallform.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"
#include "network/remotevalues.h"
#include "remotetestids.h"
#include "testobject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A class that counts how often it is made: no remote call may make it.
std::atomic<int> tripwiresMade{0};
// The counter goes up in the constructor, so making one by name, by clone or by new all count
// alike. A test that needs a Tripwire of its own therefore compares the counter with a value taken
// after making it, not with zero.
class Tripwire : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(Tripwire, CmObject)
    Tripwire() { ++tripwiresMade; }
    CmObject* clone() const override { return new Tripwire; }
    bool storeAttributes(FAttributes*) override { return true; }
    bool restoreAttributes(FAttributes*) override { return true; }
};
// The record ties the class name to a function that makes a Tripwire. A reader that went by the
// name alone would thus have something to make, and the counter would show it.
MetaClass Tripwire::metaClassRecord("Tripwire", createObject<Tripwire>, nullptr, &CmObject::metaClassRecord);

// Each test starts with a fresh node.
class RemoteObjects : public ::testing::Test
{
protected:
    // A fixture derived from this one that overrides these two has to call them itself, the set-up
    // before its own work and the tear-down after it, as IncomingCall does.
    void SetUp() override { registerRemoteInterfaces(); }
    void TearDown() override { shutdownRemoteObjects(); }
};

// The expected size is 40 bytes: 4 for the tag, 16 for each of the two IDs and 4 for "abc" with
// its closing zero. The name therefore starts at 4 + 16 + 16 = 36, which is where the single bytes
// are compared.
TEST(Reference, BinaryFormHoldsTagIdsAndTheNameAndRefusesOtherTags)
{
    const Reference reference(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), "abc", nullptr);
    FMemoryStream stream;
    ASSERT_TRUE(reference.writeBinary(stream));
    ASSERT_EQ(stream.getSize(), 4 + 16 + 16 + 4);
    const std::uint8_t* bytes = stream.getData();
    EXPECT_EQ(bytes[36], 0x61);
    EXPECT_EQ(bytes[37], 0x62);
    EXPECT_EQ(bytes[38], 0x63);
    EXPECT_EQ(bytes[39], 0x00);
    stream.rewind();
    Reference back;
    ASSERT_TRUE(back.readBinary(stream));
    EXPECT_EQ(back.getNodeID(), FUID(1, 2, 3, 4));
    EXPECT_EQ(back.getObjectID(), FUID(5, 6, 7, 8));
    EXPECT_EQ(back.getName(), "abc");

    // Turning over the bits of the first byte spoils the tag and nothing else. The position of 4
    // afterwards shows that the reader gives up right after the tag and leaves the IDs unread.
    stream.getData()[0] ^= 0xFF;
    stream.rewind();
    EXPECT_FALSE(back.readBinary(stream));
    EXPECT_EQ(stream.tell(), 4);
}

TEST(Reference, ANameOverTheBoundIsNeitherWrittenNorRead)
{
    // One character more than the bound is the shortest name that has to be refused, so an
    // off-by-one in the comparison would show here.
    const std::string longName(Reference::kMaxBinaryName + 1, 'n');
    const Reference reference(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), longName.c_str(), nullptr);
    FMemoryStream stream;
    EXPECT_FALSE(reference.writeBinary(stream));

    // The writer refuses such a name, so the stream for the reader has to be put together by hand.
    // A reference with an empty name ends in a lone zero byte; the position is set one byte before
    // the end, the long name overwrites that zero, and a new zero closes it. Tag and IDs stay
    // valid, which leaves the length of the name as the reason for the refusal.
    FMemoryStream crafted;
    const Reference shortOne(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), "", nullptr);
    ASSERT_TRUE(shortOne.writeBinary(crafted));
    crafted.seek(-1, 2);
    ASSERT_EQ(crafted.writeRaw(longName.data(), static_cast<std::int64_t>(longName.size())),
              static_cast<std::int64_t>(longName.size()));
    ASSERT_TRUE(crafted.writeInt8(std::uint8_t(0)));
    crafted.rewind();
    Reference back;
    EXPECT_FALSE(back.readBinary(crafted));
}

TEST(Reference, AttributesLeaveAnEmptyNameOutAndNeedBothIds)
{
    // A null name counts as an empty one and leaves no "name" entry in the set. The object
    // restored from it starts out with the name "old" and other IDs, to show that a missing name
    // clears the earlier one instead of leaving it standing.
    Reference reference(FUID(1, 2, 3, 4), FUID(5, 6, 7, 8), nullptr, nullptr);
    FAttributes attributes;
    ASSERT_TRUE(reference.storeAttributes(&attributes));
    EXPECT_EQ(attributes.getText8("name"), nullptr);
    Reference back(FUID(9, 9, 9, 9), FUID(9, 9, 9, 9), "old", nullptr);
    ASSERT_TRUE(back.restoreAttributes(&attributes));
    EXPECT_EQ(back.getName(), "");
    EXPECT_EQ(back.getObjectID(), FUID(5, 6, 7, 8));

    // Unlike the name, an ID has no default: with one of the two gone the restore reports failure.
    attributes.removeAttribute("objectID");
    EXPECT_FALSE(back.restoreAttributes(&attributes));
}

TEST(DispatchMessage, AnArgumentOutsideTheRangeIsAnEmptyValue)
{
    DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    message.addArgument(new CmVariant(1));
    message.addArgument(new CmVariant(2));
    // Index 5 is past the two arguments. The answer is an empty variant and not null, so a
    // dispatcher may look at an argument's type without first checking the count. The return value
    // is likewise an empty variant before anything has set it.
    CmVariant* outside = message.getArgument(5);
    ASSERT_NE(outside, nullptr);
    EXPECT_TRUE(outside->isEmpty());
    EXPECT_EQ(message.getArgument(1)->getInt64(), 2);
    EXPECT_TRUE(message.getReturnValue()->isEmpty());
}

TEST_F(RemoteObjects, RegisteringCompletesTheObjectAndListsItsInterfaces)
{
    auto* object = new TestObject;
    ASSERT_TRUE(object->registerObject());
    const Reference& reference = object->getReference();
    EXPECT_EQ(reference.getNodeID(), RemoteObjectRegistry::instance().getNodeID());
    EXPECT_TRUE(reference.getObjectID().isValid());
    ASSERT_NE(reference.getTypeInfo(), nullptr);
    // TestObject lists one interface, so index 1 is already outside. It gives an ID that is not
    // valid, which a caller can test for.
    ASSERT_EQ(reference.getTypeInfo()->countInterfaces(), 1);
    EXPECT_EQ(reference.getTypeInfo()->getInterface(0), ITestMe::iid);
    EXPECT_FALSE(reference.getTypeInfo()->getInterface(1).isValid());
    // Found by its IDs alone, whatever the name says.
    Reference other(reference.getNodeID(), reference.getObjectID(), "another name", nullptr);
    EXPECT_EQ(RemoteObjectRegistry::instance().findByReference(other), object);
    // The test gives up its own reference here, and the lookup below still finds the object: being
    // registered keeps it alive. The raw pointer must not be used past the point where the
    // registry lets go of it.
    object->release();
    EXPECT_TRUE(RemoteObjectRegistry::instance().contains(static_cast<Object*>(
        RemoteObjectRegistry::instance().findByReference(other))));
}

TEST_F(RemoteObjects, AnUnknownReferenceGivesOneStubWithTheProxiesItsTypeListsKnows)
{
    // The type list names one interface that has a proxy on this node and one made-up ID that has
    // none. The stub answers queryInterface for the first and refuses the second, so an unknown
    // interface in a peer's list does not spoil the known ones.
    auto* info = new TypeInfo;
    info->addInterface(ITestMe::iid);
    info->addInterface(FUID(1, 1, 1, 1));
    Reference reference(newID(), newID(), "far", info);
    // The reference holds the type list on its own account, so the test can release its share
    // before the reference is used.
    info->release();
    // Asking twice must give the same pointer. Two stubs for one far object would break comparing
    // objects by address, which is how callers recognise an object that comes back to them.
    Object* first = RemoteObjectRegistry::instance().getObject(reference);
    Object* second = RemoteObjectRegistry::instance().getObject(reference);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->isTypeOf("ObjectStub", false));
    void* found = nullptr;
    ASSERT_EQ(first->queryInterface(ITestMe::iid, &found), 0);
    // A successful queryInterface hands over a reference, so each one here is matched by a
    // release.
    static_cast<FUnknown*>(found)->release();
    EXPECT_NE(first->queryInterface(FUID(1, 1, 1, 1), &found), 0);
    // Without a node behind it a call fails and the proxy answers null.
    auto* proxy = static_cast<ITestMe*>(nullptr);
    ASSERT_EQ(first->queryInterface(ITestMe::iid, reinterpret_cast<void**>(&proxy)), 0);
    EXPECT_EQ(proxy->testCollection(nullptr), nullptr);
    proxy->release();
}

TEST_F(RemoteObjects, ACollectionStoresObjectsAsReferencesAndOtherValuesAsThemselves)
{
    auto* a = new TestObject;
    auto* b = new TestObject;
    ASSERT_TRUE(a->registerObject());
    ASSERT_TRUE(b->registerObject());
    Collection collection;
    // An owning collection takes over the references the test has to a and b, which is why neither
    // is released separately below.
    collection.setOwnership(CmContainer::kOwning);
    collection.add(a);
    collection.add(b);
    collection.add(new CmString("text"));
    FAttributes attributes;
    ASSERT_TRUE(collection.storeAttributes(&attributes));
    ASSERT_EQ(attributes.countList("obj"), 3);
    // Each call moves on to the next entry of the list and gives a reference, released in the loop
    // below. The registered objects appear as Reference records, while the string is stored as
    // itself.
    CmObject* first = attributes.nextObject("obj");
    CmObject* second = attributes.nextObject("obj");
    CmObject* third = attributes.nextObject("obj");
    EXPECT_TRUE(first->isTypeOf("Reference", false));
    EXPECT_TRUE(second->isTypeOf("Reference", false));
    EXPECT_TRUE(third->isTypeOf("CmString", false));
    for (CmObject* item : {first, second, third})
        item->release();

    // The list has been walked to its end by now, and restoring still finds all three entries.
    // Since a and b are registered on this node, their references turn back into the very same
    // objects and not into stubs.
    Collection back;
    ASSERT_TRUE(back.restoreAttributes(&attributes));
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(back.at(0), a);
    EXPECT_EQ(back.at(1), b);
}

TEST_F(RemoteObjects, TheFactoryMakesSystemInfoForTheCallerAndOnlyTheCallerReleasesIt)
{
    // The factory has a fixed object ID, so a peer that knows only a node's ID can already name
    // its factory. Method 1 takes a class ID and returns the object made; method 2 takes an object
    // and releases it.
    RemoteFactory* factory = RemoteFactory::instance();
    EXPECT_EQ(factory->getReference().getObjectID(), RemoteFactory::kObjectID);
    const FUID caller = newID();
    DispatchMessage create(IRemoteFactory::iid, 1, DispatchMessage::kWantsReply);
    auto* classID = new CmVariant;
    auto* id = new CmUID;
    id->uid = IRemoteSystemInfo::iid;
    classID->adoptObject(id);
    create.addArgument(classID);
    // The sender of the message becomes the owner of what is made. That is what the releases
    // further down are checked against, and what lets a node's objects be dropped when the node
    // goes.
    create.setSender(caller);
    ASSERT_EQ(factory->invoke(&create), 0);
    Object* made = asRemoteObject(create.getReturnValue()->getObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isRegistered());
    EXPECT_EQ(made->getOwner(), caller);

    // Creating takes one argument. A second one makes the whole call invalid instead of being
    // ignored.
    DispatchMessage twoArguments(IRemoteFactory::iid, 1, DispatchMessage::kWantsReply);
    twoArguments.addArgument(new CmVariant(1));
    twoArguments.addArgument(new CmVariant(2));
    EXPECT_EQ(factory->invoke(&twoArguments), E_INVALIDARG);

    // Builds the same release request for whichever sender is given, so the two calls below differ
    // in nothing but the sender. The object goes in by its dispatch interface, as an incoming
    // reference to it would arrive.
    auto releaseFrom = [&](const FUID& sender) {
        DispatchMessage release(IRemoteFactory::iid, 2, 0);
        auto* value = new CmVariant;
        value->setObject(static_cast<IRemoteDispatch*>(made));
        release.addArgument(value);
        release.setSender(sender);
        return factory->invoke(&release);
    };
    EXPECT_EQ(releaseFrom(newID()), kRemoteAccessDenied);
    EXPECT_TRUE(made->isRegistered());
    // The release that is accepted gives up the registry's hold on the object. The extra reference
    // keeps it alive so that isRegistered can still be asked afterwards, and it is given back at
    // the end.
    made->addRef();
    EXPECT_EQ(releaseFrom(caller), 0);
    EXPECT_FALSE(made->isRegistered());
    made->release();
}

TEST_F(RemoteObjects, DispatchersAnswerUnknownMethodsAndWrongArguments)
{
    TestObject object;
    object.addRef();
    DispatchMessage unknown(ITestMe::iid, 7, 0);
    EXPECT_EQ(object.invoke(&unknown), E_NOTIMPL);
    DispatchMessage noCollection(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    // The method exists but wants a collection, and a number is given. The answer differs from
    // that for an unknown method, so a caller can tell a bad argument from a method that is not
    // there.
    noCollection.addArgument(new CmVariant(3));
    EXPECT_EQ(object.invoke(&noCollection), E_INVALIDARG);
    // Method 0 does exist in ITestMe, so the refusal here comes from the interface ID and not from
    // the number.
    DispatchMessage otherInterface(IRemoteFactory::iid, 0, 0);
    EXPECT_EQ(object.invoke(&otherInterface), E_NOTIMPL);
}

// A transport that carries nothing, for nodes that are only named.
class NoChannel : public RemoteChannel
{
public:
    std::int32_t call(FStream*, FStream*, bool, std::int32_t) override { return E_FAIL; }
};

// Counts the notices it gets. The manager is given the plain address of an instance on the stack,
// so it has to be taken off the list before the test returns.
class NodeEvents : public IRemoteNodeListener
{
public:
    void nodeAdded(RemoteNode*) override { ++added; }
    void nodeRemoved(RemoteNode*) override { ++removed; }
    int added = 0;
    int removed = 0;
};

TEST_F(RemoteObjects, WhenANodeGoesItsObjectsAndWhatWasMadeForItGoToo)
{
    // Picking the base handler by its class name leaves the manager without a working transport,
    // so the nodes in this test come from the calls below alone.
    RemoteNodeManager::setProtocolName("ProtocolHandler");
    RemoteNodeManager& manager = RemoteNodeManager::instance();
    NodeEvents events;
    manager.addListener(&events);
    const FUID peer = newID();
    char text[FUID::kStringSize];
    peer.toString(text);
    auto* channel = new NoChannel;
    // The manager learns which node is behind a channel from this attribute, the ID as text. It
    // has to be set before the channel is announced, or there would be no ID to find the node by.
    channel->setPeerAttribute("uniqueID", text);
    manager.nodeAvailable(channel);
    ASSERT_NE(manager.findNode(peer), nullptr);
    EXPECT_EQ(events.added, 1);

    // Made on the peer's request, a stub of one of its objects, and one of
    // this node's own.
    auto* made = new TestObject;
    // Three objects tell the cases apart: "made" belongs to the peer by its owner, the stub by the
    // node ID in its reference, and "own" not at all. When the node goes, the first two must leave
    // the registry and the third must stay.
    made->setOwner(peer);
    ASSERT_TRUE(made->registerObject());
    const Reference far(peer, newID(), "far", nullptr);
    Object* stub = RemoteObjectRegistry::instance().getObject(far);
    ASSERT_NE(stub, nullptr);
    auto* own = new TestObject;
    ASSERT_TRUE(own->registerObject());

    manager.nodeUnavailable(channel);
    EXPECT_EQ(events.removed, 1);
    EXPECT_EQ(manager.findNode(peer), nullptr);
    EXPECT_FALSE(made->isRegistered());
    EXPECT_EQ(RemoteObjectRegistry::instance().findByReference(far), nullptr);
    EXPECT_TRUE(own->isRegistered());
    // The node's factory proxy went with it.
    const Reference factory(peer, RemoteFactory::kObjectID, nullptr, nullptr);
    EXPECT_EQ(RemoteObjectRegistry::instance().findByReference(factory), nullptr);
    manager.removeListener(&events);
    // Leaving the registry ended the registry's hold on "made" but not the test's, so the pointer
    // was still good for the checks above and is released here.
    made->release();
    own->release();
    channel->release();
    // The name is a static setting and would carry over, so it is put back to the default for the
    // tests that follow.
    RemoteNodeManager::setProtocolName(nullptr);
}

// Incoming calls, written as a peer writes them.
class IncomingCall : public RemoteObjects
{
protected:
    void SetUp() override
    {
        // The interfaces have to be registered before the target is, since registering an object
        // completes its reference with the list of its interfaces.
        RemoteObjects::SetUp();
        target = new TestObject;
        ASSERT_TRUE(target->registerObject());
    }
    void TearDown() override
    {
        target->release();
        RemoteObjects::TearDown();
    }
    // Sends the message to the target from the sender; the answer.
    std::int32_t deliver(DispatchMessage& message, const FUID& from, const FUID& accepted, FMemoryStream& reply)
    {
        // The sender written into the request and the sender the receiver accepts are separate
        // parameters, so that a test can let them disagree. The stream is rewound because the
        // receiver reads from the current position, which after writing is the end.
        FMemoryStream request;
        EXPECT_TRUE(writeRemoteCall(request, from, target->getReference(), message));
        request.rewind();
        return RemoteNodeManager::instance().receiveCall(&request, &reply, AcceptSender(accepted));
    }

    TestObject* target = nullptr;
    // The fixture is built anew for each test, so each one has a peer ID that no earlier test has
    // used.
    const FUID peer = newID();
};

TEST_F(IncomingCall, ACallFromTheKnownPeerRunsAndAnswersWithTheReturnValue)
{
    Collection* sent = new Collection;
    sent->setOwnership(CmContainer::kOwning);
    sent->add(new CmString("x"));
    DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    auto* argument = new CmVariant;
    argument->adoptObject(sent);
    message.addArgument(argument);
    FMemoryStream reply;
    ASSERT_EQ(deliver(message, peer, peer, reply), 0);
    reply.rewind();
    // A successful reply begins with the same tag as a request. More than those 4 bytes means that
    // a return value follows.
    std::uint32_t tag = 0;
    ASSERT_TRUE(reply.readInt32(tag));
    EXPECT_EQ(tag, kRemoteCallTag);
    EXPECT_GT(reply.getSize(), 4);
}

// A reply carries the type of calls, which the HTTP binding sends as its
// content type: also in a transport's stream that answered before.
TEST_F(IncomingCall, EveryReplyIsXml)
{
    DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    auto* argument = new CmVariant;
    argument->adoptObject(new Collection);
    message.addArgument(argument);
    FMemoryStream reply;
    for (int call = 0; call < 2; ++call)
    {
        ASSERT_EQ(deliver(message, peer, peer, reply), 0) << call;
        EXPECT_TRUE(reply.getFileType().getMimeType().equals8("text/xml")) << call;
    }
}

TEST_F(IncomingCall, ACallNamingAnotherSenderIsRefusedUnrun)
{
    DispatchMessage message(ITestMe::iid, 0, 0);
    auto* argument = new CmVariant;
    // The target keeps the objects handed to method 0, so passing it itself makes a run visible:
    // an empty list afterwards proves that the call was turned away before it reached the object.
    argument->setObject(static_cast<IRemoteDispatch*>(target));
    message.addArgument(argument);
    FMemoryStream reply;
    EXPECT_EQ(deliver(message, newID(), peer, reply), kRemoteAccessDenied);
    EXPECT_TRUE(target->takeReceived().empty());
    EXPECT_EQ(reply.getSize(), 0);
}

TEST_F(IncomingCall, ACallToAnObjectThatIsNotRegisteredFails)
{
    // The target still knows its own reference, so the request can be written as usual. What fails
    // is looking up the object by its ID on arrival.
    target->unregisterObject();
    DispatchMessage message(ITestMe::iid, 0, 0);
    FMemoryStream reply;
    EXPECT_EQ(deliver(message, peer, peer, reply), E_FAIL);
}

TEST_F(IncomingCall, AnArgumentOfAClassOutsideTheRemoteValuesIsNeverMade)
{
    tripwiresMade = 0;
    DispatchMessage message(ITestMe::iid, 0, 0);
    auto* argument = new CmVariant;
    argument->adoptObject(new Tripwire);
    message.addArgument(argument);
    // Taken after the test has made its own Tripwire and before the request is written, so a copy
    // made while writing would be noticed as well as one made while reading.
    const int before = tripwiresMade;
    FMemoryStream reply;
    EXPECT_EQ(deliver(message, peer, peer, reply), 1);
    EXPECT_EQ(tripwiresMade, before);
    EXPECT_TRUE(target->takeReceived().empty());
}

TEST_F(IncomingCall, AStreamWithoutTheTagFails)
{
    FMemoryStream request;
    // Any number other than the tag will do. A wrong tag gives E_FAIL, whereas a body that cannot
    // be read after a good tag gives 1, as the tests further down expect.
    ASSERT_TRUE(request.writeInt32(std::uint32_t(0x12345678)));
    request.rewind();
    FMemoryStream reply;
    EXPECT_EQ(RemoteNodeManager::instance().receiveCall(&request, &reply, AcceptSender(peer)), E_FAIL);
}

// The request as the attribute form gives it: every part an object's
// attributes under its name, written as one set after the tag.
std::string requestAsAttributeTree(const FUID& from, const Reference& target, DispatchMessage& message)
{
    // The copy leaves out the type list. A request names its target by IDs and name alone, and a
    // type list here would make the bytes differ from those of the direct writer.
    Reference reference(target.getNodeID(), target.getObjectID(), target.getName().c_str(), nullptr);
    CmUID sender;
    sender.uid = from;
    CmLinkedList arguments;
    arguments.setOwnership(CmContainer::kOwning);
    for (std::int32_t i = 0; i < message.countArguments(); ++i)
        arguments.add(toWireValue(message.getArgument(i)));
    FAttributes set;
    // The order of storing is not the order of writing: the bytes start with "Arguments", which
    // the test of doubled parts relies on.
    EXPECT_TRUE(set.storeObject("Sender", &sender) && set.storeObject("Reference", &reference) &&
                set.storeObject("Message", &message) && set.storeObject("Arguments", &arguments));
    FMemoryStream stream;
    EXPECT_TRUE(stream.writeInt32(kRemoteCallTag));
    FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
    EXPECT_TRUE(archive.write(&set));
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<std::size_t>(stream.getSize()));
}

TEST(RemoteCallForm, TheRequestsBytesAreThoseOfTheAttributeForm)
{
    struct Case
    {
        const char* what;
        const char* targetName;
        std::int32_t flags;
        std::vector<CmVariant*> arguments;
    };
    auto text = [](const char* value) {
        auto* variant = new CmVariant;
        auto* collection = new Collection;
        collection->setOwnership(CmContainer::kOwning);
        collection->add(new CmString(value));
        variant->adoptObject(collection);
        return variant;
    };
    auto integer = [](std::int64_t value) {
        auto* variant = new CmVariant;
        variant->setInt64(value);
        return variant;
    };
    // The values are picked for their width and sign: -7 is negative, 1 << 40 is 1099511627776 and
    // does not fit in 32 bits, and one text is empty. A null target name checks that the direct
    // writer leaves the name out just as the attribute form does.
    const Case cases[] = {
        {"no arguments, unnamed target", nullptr, 0, {}},
        {"a named target and a reply", "target", DispatchMessage::kWantsReply, {}},
        {"a collection", "TestObject", DispatchMessage::kWantsReply, {text("a short text")}},
        {"several values", "x", 0, {integer(-7), text(""), integer(1LL << 40)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The message is written and never invoked, so the method number 3 need not mean anything
        // to the interface.
        DispatchMessage message(ITestMe::iid, 3, c.flags);
        for (CmVariant* argument : c.arguments)
            message.addArgument(argument);
        const Reference target(newID(), newID(), c.targetName, nullptr);
        const FUID from = newID();
        FMemoryStream direct;
        ASSERT_TRUE(writeRemoteCall(direct, from, target, message));
        const std::string bytes(reinterpret_cast<const char*>(direct.getData()),
                                static_cast<std::size_t>(direct.getSize()));
        EXPECT_EQ(bytes, requestAsAttributeTree(from, target, message));
    }
}

// A reply as the attribute form gives it.
std::string replyAsAttributeTree(CmVariant* returned)
{
    FAttributes set;
    set.setObject("returnValue", toWireValue(returned), true);
    FMemoryStream stream;
    EXPECT_TRUE(stream.writeInt32(kRemoteCallTag));
    FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
    EXPECT_TRUE(archive.write(&set));
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<std::size_t>(stream.getSize()));
}

std::string bytesOf(FMemoryStream& stream)
{
    // Takes everything from the start of the stream, whatever its read position. The length is
    // passed on because the data holds zero bytes, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<std::size_t>(stream.getSize()));
}

CmVariant* holding(CmObject* object)
{
    // The variant takes over the caller's reference, so an object made in place needs no release.
    // This differs from setObject, after which the caller still has its own reference to give
    // back.
    auto* variant = new CmVariant;
    variant->adoptObject(object);
    return variant;
}

// What a remote value holds, as text, to compare two readings.
std::string describe(CmObject* object)
{
    if (!object)
        return "null";
    // Every description is the class name with the contents in parentheses, nested values
    // included; a CmString holding "in" gives "CmString(in)". Two readings therefore compare equal
    // only if the classes match too. A class without a branch below gives its name and empty
    // parentheses, so its contents are not compared.
    std::ostringstream out;
    out << object->className() << "(";
    if (object->isTypeOf("CmVariant", false))
    {
        // The type word is written before the value, so that a number and a text with the same
        // digits differ. A wide text is marked as such, since its 8-bit form alone would not show
        // the difference.
        auto* variant = static_cast<CmVariant*>(object);
        out << variant->getTypeWord() << ":";
        String text;
        if (variant->getType() == CmVariant::kObject)
            out << describe(variant->getObject());
        else if (variant->toString(text))
            out << text.text8() << (text.isWideString() ? " wide" : "");
    }
    else if (object->isTypeOf("CmString", false))
        out << static_cast<CmString*>(object)->text8()
            << (static_cast<CmString*>(object)->isWideString() ? " wide" : "");
    else if (object->isTypeOf("CmUID", false))
        out << idText(static_cast<CmUID*>(object)->uid);
    else if (object->isTypeOf("CmContainer", true))
    {
        // The class check above passes true to take in derived classes, so Collection and
        // CmLinkedList both come here, told apart by the class name already written. Ownership is
        // part of the text because it has to survive the trip as well.
        auto* list = static_cast<CmContainer*>(object);
        out << list->getOwnership() << ":";
        AutoDelete<CmIterator> iterator(list->newIterator());
        while (!iterator->isDone())
            out << describe(iterator->next()) << ",";
    }
    else if (object->isTypeOf("Reference", false))
    {
        // The type list is described by a nested call, which turns a missing one into "null". The
        // reference named "named" without types thus ends in "/named/null)", unlike one with a
        // type list of no interfaces.
        auto* reference = static_cast<Reference*>(object);
        out << idText(reference->getNodeID()) << "/" << idText(reference->getObjectID()) << "/"
            << reference->getName() << "/" << describe(reference->getTypeInfo());
    }
    else if (object->isTypeOf("TypeInfo", false))
    {
        auto* info = static_cast<TypeInfo*>(object);
        for (std::int32_t i = 0; i < info->countInterfaces(); ++i)
            out << idText(info->getInterface(i)) << ",";
    }
    else if (object->isTypeOf("SystemInfo", false))
    {
        auto* info = static_cast<SystemInfo*>(object);
        out << info->platform << "/" << info->osName << "/" << info->computerName << "/" << info->userName << "/"
            << info->cpuCount;
    }
    else if (object->isTypeOf("ConnectionDescription", false))
    {
        auto* description = static_cast<ConnectionDescription*>(object);
        out << description->sendAddress << "/" << description->receiveAddress << "/" << description->byteOrder;
    }
    out << ")";
    return out.str();
}

// Every remote value class the call writes itself, as an argument and as a
// return value: the same bytes as the attribute form's.
TEST(RemoteCallForm, ValuesHaveTheBytesOfTheAttributeFormInRequestsAndReplies)
{
    // How the value comes back: read directly, or (the bytes holding what
    // only the attribute form's reader reads) the attribute form's way.
    enum Reading
    {
        Direct,
        AttributeForm,
    };
    struct Case
    {
        const char* what;
        // A plain function and not a ready value, so each value is made when its case runs and the
        // message can take it over.
        CmVariant* (*make)();
        Reading reading = Direct;
        // Records the call makes up (a type list's IDs) have ids of their own.
        bool sameBytes = true;
    };
    const Case cases[] = {
        {"nothing", [] { return new CmVariant; }},
        {"an integer", [] { return new CmVariant(-5); }},
        {"a double", [] { return new CmVariant(2.5); }},
        {"an 8-bit text",
         [] {
             auto* variant = new CmVariant;
             variant->setString8("caf\xc3\xa9", true);
             return variant;
         }},
        {"a wide text", [] { return new CmVariant(u"Gr\u00f6\u00dfe \u20ac"); }},
        {"an empty wide text", [] { return new CmVariant(u""); }},
        {"texts in a collection, one twice",
         [] {
             auto* collection = new Collection;
             collection->setOwnership(CmContainer::kOwning);
             auto* twice = new CmString("twice");
             collection->add(twice);
             // The collection releases each of its entries once, and this text is in it twice, so
             // it needs a second reference. Without it the text would be released once too often.
             twice->addRef();
             collection->add(twice);
             collection->add(new CmString(u"wide \u00e4"));
             return holding(collection);
         }},
        {"an empty text in a collection",
         [] {
             auto* collection = new Collection;
             collection->setOwnership(CmContainer::kOwning);
             collection->add(new CmString(""));
             return holding(collection);
         }},
        {"an empty collection", [] { return holding(new Collection); }},
        {"a collection in a collection",
         [] {
             auto* inner = new Collection;
             inner->setOwnership(CmContainer::kOwning);
             inner->add(new CmString("in"));
             auto* outer = new Collection;
             outer->setOwnership(CmContainer::kOwning);
             outer->add(inner);
             outer->add(new CmVariant(7));
             return holding(outer);
         }},
        {"a list of its own",
         [] {
             auto* list = new CmLinkedList;
             list->setOwnership(CmContainer::kOwning);
             list->add(new CmString("listed"));
             list->add(new CmVariant(1.25));
             return holding(list);
         }},
        {"a list that does not own its elements, which comes back sharing them",
         [] {
             // Pointed at, the element lives on elsewhere: here for the run.
             static CmString* const pointed = new CmString("pointed");
             auto* list = new CmLinkedList;
             list->add(pointed);
             return holding(list);
         }},
        {"system information",
         [] {
             auto* info = new SystemInfo;
             info->platform = "x86_64";
             info->osName = "Linux 6";
             info->computerName = "studio";
             info->userName = "";
             info->cpuCount = 8;
             return holding(info);
         }},
        {"a connection", [] { return holding(new ConnectionDescription("127.0.0.1:1", "127.0.0.1:2", 1)); }},
        {"an ID",
         [] {
             auto* id = new CmUID;
             // The last part has its top bit set, so reading it as a signed number or shortening
             // it would show in the text of the ID.
             id->uid = FUID(1, 2, 3, 0xFEDCBA98);
             return holding(id);
         }},
        {"a named reference without types",
         [] { return holding(new Reference(FUID(1, 1, 1, 1), FUID(2, 2, 2, 2), "named", nullptr)); }},
        {"a type list of no interfaces", [] { return holding(new TypeInfo); }},
        {"a reference with its types",
         [] {
             auto* types = new TypeInfo;
             types->addInterface(ITestMe::iid);
             types->addInterface(IRemoteSystemInfo::iid);
             auto* reference = new Reference(FUID(1, 1, 1, 1), FUID(2, 2, 2, 2), nullptr, types);
             types->release();
             return holding(reference);
         },
         Direct, false},
        {"a set, which only the attribute form writes",
         [] {
             auto* set = new FAttributes;
             (void)set->setInt64("n", 1);
             return holding(set);
         },
         AttributeForm},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A single argument serves both directions: it is written into the request and then,
        // without any call being run, into the reply as though it had been returned.
        DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
        message.addArgument(c.make());
        const Reference target(newID(), newID(), "target", nullptr);
        FMemoryStream request;
        ASSERT_TRUE(writeRemoteCall(request, target.getNodeID(), target, message));
        FMemoryStream reply;
        ASSERT_TRUE(writeRemoteReply(reply, message.getArgument(0)));
        if (c.sameBytes)
        {
            EXPECT_EQ(bytesOf(request), requestAsAttributeTree(target.getNodeID(), target, message));
            EXPECT_EQ(bytesOf(reply), replyAsAttributeTree(message.getArgument(0)));
        }

        // Read back, the value is what the attribute form's reader makes.
        reply.rewind();
        FAttributes tree;
        std::uint32_t tag = 0;
        ASSERT_TRUE(reply.readInt32(tag));
        FBinaryAttrArchive archive(&reply, FBinaryAttrArchive::kReading);
        // Set before reading, because the archive makes the objects as it reads them. Classes that
        // the filter does not accept are not to be made.
        archive.setClassFilter(isRemoteValueClass);
        ASSERT_TRUE(archive.read(&tree));
        CmObject* generic = tree.getObjectOfClass("returnValue");
        // The value follows the tag, the set's count and the entry's name and type.
        ASSERT_EQ(reply.seek(4 + 4 + 4 + 12 + 2, 0), 4 + 4 + 4 + 12 + 2);
        // The position just sought is 4 + 4 + 4 + 12 + 2 = 26: the tag, the number of entries, the
        // length of the name, "returnValue" with its closing zero (11 + 1) and the entry's type.
        // For a value that only the attribute form holds, the direct reader gives null.
        CmObject* direct = readRemoteValue(reply);
        EXPECT_EQ(direct != nullptr, c.reading == Direct);
        if (direct)
        {
            EXPECT_EQ(describe(direct), describe(generic));
        }
        // Reading the whole reply has to work in both kinds of case, so this comparison is made
        // without a condition. For the set, where there is no direct value, it is the one that
        // checks what a caller gets.
        CmObject* returned = nullptr;
        reply.rewind();
        ASSERT_EQ(readRemoteReply(reply, returned), 0);
        EXPECT_EQ(describe(returned), describe(generic));
        // All three readings are separate references. The direct one is null for a value that only
        // the attribute form reads, hence the check before the release.
        for (CmObject* object : {generic, direct, returned})
            if (object)
                object->release();
    }
}

// Values whose records the call makes up (objects as references, their type
// lists) come back whole through the attribute form's reader.
TEST_F(IncomingCall, ObjectsAndTypeListsInACollectionComeBackThroughTheReply)
{
    auto* sent = new Collection;
    sent->setOwnership(CmContainer::kOwning);
    // The owning collection will release the target when it goes, and so will the fixture, so one
    // more reference is needed.
    target->addRef();
    sent->add(static_cast<CmObject*>(target));
    auto* types = new TypeInfo;
    types->addInterface(ITestMe::iid);
    types->addInterface(IRemoteFactory::iid);
    // This reference names the peer's node and an object unknown here, so reading it has to make a
    // stub. The type list is released right after, as the reference keeps its own hold on it.
    sent->add(new Reference(peer, FUID(3, 3, 3, 3), "theirs", types));
    types->release();
    auto* info = new SystemInfo;
    info->computerName = "there";
    info->cpuCount = 3;
    sent->add(info);
    DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
    message.addArgument(holding(sent));
    FMemoryStream reply;
    ASSERT_EQ(deliver(message, peer, peer, reply), 0);

    // The reply read the attribute form's way.
    reply.rewind();
    std::uint32_t tag = 0;
    ASSERT_TRUE(reply.readInt32(tag));
    FAttributes answer;
    FBinaryAttrArchive archive(&reply, FBinaryAttrArchive::kReading);
    archive.setClassFilter(isRemoteValueClass);
    ASSERT_TRUE(archive.read(&answer));
    CmObject* returned = answer.getObjectOfClass("returnValue", "CmVariant");
    ASSERT_NE(returned, nullptr);
    // The class is asked for by name before the cast, so a return value of another kind gives null
    // and fails the next line instead of being read as a collection.
    auto* back = static_cast<Collection*>(static_cast<CmVariant*>(returned)->getObject("Collection"));
    ASSERT_NE(back, nullptr);
    // The target twice: as sent, and the object's own answer added last.
    ASSERT_EQ(back->count(), 4);
    EXPECT_EQ(back->at(0), static_cast<CmObject*>(target));
    EXPECT_EQ(back->at(3), static_cast<CmObject*>(target));
    // The other node's object is a stub with the proxies of its type list.
    ASSERT_TRUE(back->at(1)->isTypeOf("ObjectStub", false));
    auto* stub = static_cast<ObjectStub*>(back->at(1));
    EXPECT_EQ(stub->getReference().getName(), "theirs");
    ASSERT_NE(stub->getReference().getTypeInfo(), nullptr);
    EXPECT_EQ(stub->getReference().getTypeInfo()->countInterfaces(), 2);
    EXPECT_EQ(stub->getReference().getTypeInfo()->getInterface(1), IRemoteFactory::iid);
    ASSERT_TRUE(back->at(2)->isTypeOf("SystemInfo", false));
    EXPECT_EQ(static_cast<SystemInfo*>(back->at(2))->computerName, "there");
    EXPECT_EQ(static_cast<SystemInfo*>(back->at(2))->cpuCount, 3);
    returned->release();
    // The target also kept the remote objects it found in the collection. Taking them from it
    // passes their references to the test, which has to give them back.
    for (Object* object : target->takeReceived())
        object->release();
}

// Requests a peer could send in the attribute form, each with one part
// changed; the answer the node gives.
TEST_F(IncomingCall, RequestsInTheAttributeFormAreReadWhateverTheirPlainExtrasAndRefusedWhenAPartIsWrong)
{
    struct Case
    {
        const char* what;
        // Changes the parts before they are written.
        void (*change)(FAttributes& set);
        std::int32_t expected;
    };
    // The expected codes fall into groups: 0 when the call runs, E_INVALIDARG when a part is
    // missing or has the wrong form, E_FAIL when the reference is well formed but names no
    // registered object, and 1 when the request cannot be read at all.
    const Case cases[] = {
        {"as written", [](FAttributes&) {}, 0},
        {"plain extras in every part",
         [](FAttributes& set) {
             // The extras differ in type and place: a number beside the parts, a text, a double
             // and a nested set inside them. None of them has a name the reader looks for, so the
             // call must run as if they were absent.
             set.setInt64("Extra", 5);
             set.getAttributes("Message")->setAnsiText("note", "x", true);
             set.getAttributes("Reference")->setDouble("weight", 1.5);
             auto* nested = new FAttributes;
             nested->setInt64("deep", 1);
             set.getAttributes("Sender")->setObject("more", nested, true);
         },
         0},
        {"no sender", [](FAttributes& set) { set.removeAttribute("Sender"); }, E_INVALIDARG},
        {"a sender that is not an ID",
         [](FAttributes& set) { set.getAttributes("Sender")->setAnsiText("GUID", "not an id", true); },
         E_INVALIDARG},
        {"a reference without its object ID",
         [](FAttributes& set) { set.getAttributes("Reference")->removeAttribute("objectID"); }, E_INVALIDARG},
        {"another object ID", [](FAttributes& set) {
             CmUID other;
             other.uid = newID();
             set.getAttributes("Reference")->storeObject("objectID", &other);
         },
         E_FAIL},
        {"a message without flags", [](FAttributes& set) { set.getAttributes("Message")->removeAttribute("flags"); },
         E_INVALIDARG},
        {"a dispatch ID that is text",
         [](FAttributes& set) { set.getAttributes("Message")->setAnsiText("dispatchID", "1", true); },
         E_INVALIDARG},
        {"no arguments", [](FAttributes& set) { set.removeAttribute("Arguments"); }, E_INVALIDARG},
        {"a sender held as an object record",
         [](FAttributes& set) {
             // Here setObject puts the ID in as an object with its class, where storeObject puts
             // its attributes under the name. The ID itself is well formed; it is the kind of
             // entry that makes the request unreadable.
             auto* id = new CmUID;
             id->uid = FUID(1, 2, 3, 4);
             set.setObject("Sender", id, true);
         },
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DispatchMessage message(ITestMe::iid, 1, DispatchMessage::kWantsReply);
        auto* collection = new Collection;
        collection->setOwnership(CmContainer::kOwning);
        collection->add(new CmString("x"));
        auto* argument = new CmVariant;
        argument->adoptObject(collection);
        message.addArgument(argument);

        const Reference& to = target->getReference();
        Reference reference(to.getNodeID(), to.getObjectID(), to.getName().c_str(), nullptr);
        CmUID sender;
        sender.uid = peer;
        CmLinkedList arguments;
        arguments.setOwnership(CmContainer::kOwning);
        arguments.add(toWireValue(message.getArgument(0)));
        FAttributes set;
        ASSERT_TRUE(set.storeObject("Sender", &sender) && set.storeObject("Reference", &reference) &&
                    set.storeObject("Message", &message) && set.storeObject("Arguments", &arguments));
        // The change comes after all four parts are stored, since most cases reach into one of
        // them, and before the set is written.
        c.change(set);
        FMemoryStream request;
        ASSERT_TRUE(request.writeInt32(kRemoteCallTag));
        FBinaryAttrArchive archive(&request, FBinaryAttrArchive::kWriting);
        ASSERT_TRUE(archive.write(&set));
        request.rewind();
        FMemoryStream reply;
        EXPECT_EQ(RemoteNodeManager::instance().receiveCall(&request, &reply, AcceptSender(peer)), c.expected);
        // Every case asks for a reply, so an empty stream can only come from the refusal. A call
        // that is turned down must not leave a partly written answer behind.
        EXPECT_EQ(reply.getSize() > 0, c.expected == 0);
    }
}

TEST_F(IncomingCall, ArgumentsTooLargeToPassOverAreReadAtOnceAndTheCallRuns)
{
    // A set of more entries than a fixed part may have.
    auto* large = new FAttributes;
    // The loop includes its upper limit, so the set gets kMaxEntries + 1 entries, one more than
    // the bound. The call still returns 0 below: the bound holds for the fixed parts of a request
    // and not for a value inside the arguments.
    for (int i = 0; i <= RemoteCallRequest::kMaxEntries; ++i)
        (void)large->setInt64(("n" + std::to_string(i)).c_str(), i);
    DispatchMessage message(ITestMe::iid, 0, 0);
    message.addArgument(holding(large));
    FMemoryStream reply;
    EXPECT_EQ(deliver(message, peer, peer, reply), 0);
    // testObject keeps remote objects only; the set is none.
    EXPECT_TRUE(target->takeReceived().empty());
}

TEST_F(IncomingCall, APartGivenTwiceOrASetOverTheBoundIsUnreadable)
{
    DispatchMessage message(ITestMe::iid, 0, 0);
    FMemoryStream written;
    ASSERT_TRUE(writeRemoteCall(written, peer, target->getReference(), message));
    const std::string bytes(reinterpret_cast<const char*>(written.getData()),
                            static_cast<std::size_t>(written.getSize()));
    // The top set's count follows the tag; its first part, "Arguments", is
    // the empty list: name, type 2, code 6 and a count of 0.
    const std::size_t arguments = 8;
    // That makes 22 bytes: 4 for the length of the name, 10 for "Arguments" with its closing zero,
    // 2 for the type, 2 for the code and 4 for the count. The part starts at 8, after the tag and
    // the top count, so its name starts at 12, which the next line checks before anything is cut
    // or copied.
    const std::size_t argumentsSize = 4 + 10 + 2 + 2 + 4;
    ASSERT_EQ(bytes.compare(arguments + 4, 9, "Arguments"), 0);
    struct Case
    {
        const char* what;
        std::string request;
    };
    std::string twice = bytes;
    // Puts a copy of the 22 bytes in front of the originals and then raises the top count from 4
    // to 5. Count and contents agree, so the doubled name is the one thing left to refuse.
    twice.insert(arguments, bytes, arguments, argumentsSize);
    twice[4] = 5;
    std::string overBound = bytes;
    // Only the count is changed and no entries are added. The number is put into a single byte, so
    // this works as long as the bound plus one fits in it.
    overBound[4] = static_cast<char>(RemoteCallRequest::kMaxEntries + 1);
    // The counts and lengths at the front stay as they were, so the reader runs out of bytes
    // inside the last part.
    std::string cut = bytes.substr(0, bytes.size() - 3);
    const Case cases[] = {
        {"the arguments twice", twice},
        {"more entries than a set may have", overBound},
        {"cut short", cut},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream request;
        ASSERT_EQ(request.writeRaw(c.request.data(), static_cast<std::int64_t>(c.request.size())),
                  static_cast<std::int64_t>(c.request.size()));
        request.rewind();
        FMemoryStream reply;
        // All three give the code for an unreadable request, and nothing is written to the reply.
        EXPECT_EQ(RemoteNodeManager::instance().receiveCall(&request, &reply, AcceptSender(peer)), 1);
        EXPECT_EQ(reply.getSize(), 0);
    }
}

} // namespace
