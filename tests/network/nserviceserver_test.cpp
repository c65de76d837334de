/*
 * Checks the description of a network service, the process-wide find-service manager and a server
 * that announces itself through that manager. A FinderComponent supplies a fake manager that
 * records what is registered and unregistered, and it has to exist before obtain or start is
 * called. The server takes a port from a range, registers it with the manager and reports through
 * virtual callbacks. These come after start has returned, so the tests pump the messenger until a
 * callback has left its mark.
 */
#include "base/classfactory.h"
#include "base/fmessenger.h"
#include "base/icomponentbase.h"
#include "network/nserver.h"
#include "network/nserviceserver.h"
#include "network/nstream.h"
#include "fakefinder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{

class Recording : public NServiceServer
{
public:
    Recording(std::uint16_t first, std::uint16_t end) : NServiceServer("test", "kivtest", "tcp", "local.", first, end)
    {
    }
    // Stopping here, while the object is still a Recording, matters: once this destructor has
    // ended, virtual calls no longer reach the overrides below.
    ~Recording() override { stop(); }
    void onConnection(NStream* stream) override { connections += stream ? 1 : 0; }
    void onServerUp(std::uint16_t port) override { upPort = port; }
    void onServerFailed() override { failed = true; }

    int connections = 0;
    // Zero means that the server has not reported a port yet; the tests wait for it to change.
    std::uint16_t upPort = 0;
    bool failed = false;
};

// Lets unique_ptr hold reference-counted objects, which are given up with release and not with
// delete.
struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};

// Gives up after 500 rounds of 10 ms, about five seconds. Each round delivers posted messages
// before it tests the condition, so a result that just came in is seen without another pause.
bool pumpUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (FMessenger* messenger = FMessenger::instance())
            messenger->deliverPosted();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A range of ports of this test: the first two are taken by others. It lies
// below the host's ephemeral ports (32768 and up), which the outgoing
// connections of tests running beside this one take at random: one of them
// would otherwise take the port the server is expected to bind.
struct BusyRange
{
    BusyRange()
    {
        // Starting points lie 8 apart and run from 21000 to 28992; process 12345 begins at 21000 +
        // 345 * 8 = 23760. The loop moves up one port at a time until two neighbours could both be
        // opened.
        for (first = static_cast<std::uint16_t>(21000 + ::getpid() % 1000 * 8); busy.size() < 2; ++first)
        {
            // Ports held from a failed round are let go first. If 23760 was taken but 23761 was
            // opened, the next round has to open 23761 again itself.
            busy.clear();
            for (std::uint16_t port = first; port < first + 2; ++port)
            {
                std::unique_ptr<NServer, Release> server(new NServer(port, 6));
                if (server->listenLocal(1))
                    busy.push_back(std::move(server));
            }
        }
        // The loop also steps forward after the round that succeeded, so this goes back to the
        // first of the two held ports. The port after them is then first + 2.
        --first;
    }
    std::uint16_t first = 0;
    std::vector<std::unique_ptr<NServer, Release>> busy;
};

TEST(NNetworkServiceDescription, IsMadeByNameOrClassIdAndComparesByItsIdentity)
{
    for (FUnknown* made : {ClassFactory::instance()->createByName("NNetworkServiceDescription"),
                           ClassFactory::instance()->createByClassID(NNetworkServiceDescription::kClassID)})
    {
        ASSERT_NE(made, nullptr);
        auto* description = static_cast<NNetworkServiceDescription*>(unknownToCmObject(made));
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->domain, "local.");
        EXPECT_EQ(description->port, 0);
        made->release();
    }
    NNetworkServiceDescription a("Name", "kivrot", "tcp");
    NNetworkServiceDescription b = a;
    // Host and port are changed in the copy alone, and the two still count as the same service.
    // The name does matter, down to its letter case, as the next comparison shows.
    b.host = "other";
    b.port = 7;
    EXPECT_TRUE(a.isEqual(&b));
    NNetworkServiceDescription c("name", "kivrot", "tcp");
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_EQ(a.setProperty("k", "first"), 0);
    // A property that exists is not overwritten: the call returns 1 and the first value stays.
    EXPECT_EQ(a.setProperty("k", "second"), 1);
    EXPECT_STREQ(a.getProperty("k"), "first");
    EXPECT_EQ(a.removeProperty("missing"), 1);
}

TEST(NNetworkServiceDescription, ItsInterfaceReadsAndChangesTheDescription)
{
    FUnknown* made = ClassFactory::instance()->createByClassID(INetworkServiceDescription::iid);
    ASSERT_NE(made, nullptr);
    void* asked = nullptr;
    ASSERT_EQ(made->queryInterface(INetworkServiceDescription::iid, &asked), 0);
    // Made by the class ID, the description is handed out as its interface.
    EXPECT_EQ(asked, static_cast<void*>(made));
    auto* face = static_cast<INetworkServiceDescription*>(asked);
    EXPECT_STREQ(face->getDomain(), "local.");
    EXPECT_EQ(face->setName("Studio"), 0);
    EXPECT_EQ(face->setType("kivrot"), 0);
    EXPECT_EQ(face->setProtocol("tcp"), 0);
    EXPECT_EQ(face->setHost(nullptr), 0);
    // A null host is accepted and stored as an empty text, so the getter returns "" and not null.
    EXPECT_STREQ(face->getHost(), "");
    EXPECT_EQ(face->setPort(45001), 0);
    EXPECT_EQ(face->setProperty("UID", "1"), 0);
    EXPECT_EQ(face->setProperty("Protocol Version", "1.0"), 0);
    EXPECT_EQ(face->setProperty("UID", "2"), 1);
    ASSERT_EQ(face->getPropertyCount(), 2);
    EXPECT_STREQ(face->getPropertyName(1), "Protocol Version");
    EXPECT_STREQ(face->getPropertyValue(0), "1");
    // Indexes run from 0 to the count less one; outside that range, on either side, the result is
    // null.
    EXPECT_EQ(face->getPropertyName(2), nullptr);
    EXPECT_EQ(face->getPropertyValue(-1), nullptr);
    EXPECT_EQ(face->getProperty("uid"), nullptr);
    EXPECT_EQ(face->removeProperty("UID"), 0);
    // Removing UID at index 0 moves the later entry down from index 1, so indexes must not be kept
    // across a removal.
    EXPECT_STREQ(face->getPropertyName(0), "Protocol Version");

    // assign takes the six fields but not the properties; the copy is the
    // same service, whose name differs from others in letter case.
    NNetworkServiceDescription copy;
    EXPECT_EQ(copy.assign(face), 0);
    // A null source is refused with 1 and leaves the values from the call before in place, as the
    // next lines show.
    EXPECT_EQ(copy.assign(nullptr), 1);
    EXPECT_EQ(copy.name, "Studio");
    EXPECT_EQ(copy.port, 45001);
    EXPECT_EQ(copy.getPropertyCount(), 0);
    EXPECT_TRUE(face->isSame(&copy));
    EXPECT_TRUE(copy.isSame(face));
    copy.setName("studio");
    EXPECT_FALSE(copy.isSame(face));
    EXPECT_FALSE(copy.isSame(nullptr));
    // Copied whole, properties come along.
    NNetworkServiceDescription whole(*face);
    EXPECT_STREQ(whole.getProperty("Protocol Version"), "1.0");
    // Two references are held, one from the factory and one from queryInterface, and both have to
    // be given back.
    face->release();
    made->release();
}

// A component that offers the manager only once it was initialised, as a
// plug-in may.
class LateFinder : public FakeFinder, public IComponentBase
{
public:
    std::int32_t queryInterface(const FUID& iid, void** obj) override
    {
        if (iid == IComponentBase::iid)
        {
            addRef();
            *obj = static_cast<IComponentBase*>(this);
            return 0;
        }
        // Until initialize has been called the manager is refused, which forces the caller to
        // initialise the component and ask again.
        if (iid == INetworkFindServiceManager::iid && initialised == 0)
            return -1;
        return FakeFinder::queryInterface(iid, obj);
    }
    // Both base classes declare the counting methods. Sending them to FakeFinder gives the object
    // a single count, whichever interface a caller holds.
    std::uint32_t addRef() override { return FakeFinder::addRef(); }
    std::uint32_t release() override { return FakeFinder::release(); }
    std::int32_t initialize(FUnknown*) override
    {
        ++initialised;
        return 0;
    }
    std::int32_t terminate() override
    {
        ++terminated;
        return 0;
    }
    int initialised = 0;
    int terminated = 0;
};

TEST(INetworkFindServiceManager, TheFirstFindServiceComponentGivesTheManagerTheProgramKeepsUntilItEnds)
{
    FinderComponent component;
    INetworkFindServiceManager* first = INetworkFindServiceManager::obtain();
    INetworkFindServiceManager* second = INetworkFindServiceManager::obtain();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Two requests made one component, yet each returned a reference of its own that has to be
    // released.
    EXPECT_EQ(component.made, 1);
    first->release();
    second->release();
    // After the exit procedure's release the next request makes it anew.
    INetworkFindServiceManager::releaseProcessWide();
    INetworkFindServiceManager* third = INetworkFindServiceManager::obtain();
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(component.made, 2);
    third->release();
}

TEST(INetworkFindServiceManager, AComponentWithoutTheManagerIsInitialisedKeptAndAskedAgain)
{
    FinderComponent component;
    auto* late = new LateFinder;
    // The fake made by the component is given up before the late one takes its place.
    component.finder->release();
    component.finder = late;
    // The first request still returns null, although it initialises the component on the way. The
    // second request finds the manager ready.
    EXPECT_EQ(INetworkFindServiceManager::obtain(), nullptr);
    EXPECT_EQ(late->initialised, 1);
    INetworkFindServiceManager* manager = INetworkFindServiceManager::obtain();
    EXPECT_EQ(manager, static_cast<INetworkFindServiceManager*>(late));
    // The kept component was asked again, not made a second time.
    EXPECT_EQ(component.made, 1);
    EXPECT_EQ(late->initialised, 1);
    if (manager)
        manager->release();
    INetworkFindServiceManager::releaseProcessWide();
    // Giving up the process-wide manager also terminates the component, once, to match its single
    // initialisation.
    EXPECT_EQ(late->terminated, 1);
}

TEST(NServiceServer, WithoutAFindServiceManagerNothingStarts)
{
    Recording server(47000, 47010);
    // No FinderComponent exists in this test, so there is no manager to announce through and start
    // returns 1.
    EXPECT_EQ(server.start(), 1);
    EXPECT_EQ(server.getManager(), nullptr);
}

TEST(NServiceServer, TakesTheFirstFreePortAnnouncesItAndHandsOnConnections)
{
    FinderComponent component;
    BusyRange range;
    {
        Recording server(range.first, static_cast<std::uint16_t>(range.first + 10));
        ASSERT_EQ(server.start(), 0);
        // A start that returns 0 does not yet mean an open port; the port becomes known with the
        // callback.
        ASSERT_TRUE(pumpUntil([&] { return server.upPort != 0; }));
        EXPECT_EQ(server.upPort, range.first + 2);
        ASSERT_EQ(component.finder->registered.size(), 1u);
        EXPECT_EQ(component.finder->registered[0].port, range.first + 2);
        NStream client(true);
        ASSERT_TRUE(client.connect("127.0.0.1", server.upPort, 6));
        EXPECT_TRUE(pumpUntil([&] { return server.connections == 1; }));
    }
    EXPECT_EQ(component.finder->unregistered, 1);
}

TEST(NServiceServer, ARangeWithoutAFreePortFails)
{
    FinderComponent component;
    BusyRange range;
    {
        // The end of the range is not part of it: first + 2 leaves just the two ports that
        // BusyRange holds.
        Recording server(range.first, static_cast<std::uint16_t>(range.first + 2));
        ASSERT_EQ(server.start(), 0);
        // The start itself succeeds, and the lack of a port is reported later through
        // onServerFailed. Nothing may have been registered by then.
        EXPECT_TRUE(pumpUntil([&] { return server.failed; }));
        EXPECT_TRUE(component.finder->registered.empty());
    }
}

} // namespace
