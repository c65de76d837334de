#include "base/classfactory.h"
#include "base/fmessenger.h"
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
    ~Recording() override { stop(); }
    void onConnection(NStream* stream) override { connections += stream ? 1 : 0; }
    void onServerUp(std::uint16_t port) override { upPort = port; }
    void onServerFailed() override { failed = true; }

    int connections = 0;
    std::uint16_t upPort = 0;
    bool failed = false;
};

struct Release
{
    void operator()(CmObject* object) const { object->release(); }
};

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

// A range of ports of this test: the first two are taken by others.
struct BusyRange
{
    BusyRange()
    {
        for (first = static_cast<std::uint16_t>(47000 + ::getpid() % 1000 * 2); busy.size() < 2; ++first)
        {
            busy.clear();
            for (std::uint16_t port = first; port < first + 2; ++port)
            {
                std::unique_ptr<NServer, Release> server(new NServer(port, 6));
                if (server->listenLocal(1))
                    busy.push_back(std::move(server));
            }
        }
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
    b.host = "other";
    b.port = 7;
    EXPECT_TRUE(a.isEqual(&b));
    NNetworkServiceDescription c("name", "kivrot", "tcp");
    EXPECT_FALSE(a.isEqual(&c));
    EXPECT_EQ(a.setProperty("k", "first"), 0);
    EXPECT_EQ(a.setProperty("k", "second"), 1);
    EXPECT_EQ(*a.getProperty("k"), "first");
    EXPECT_EQ(a.removeProperty("missing"), 1);
}

TEST(NServiceServer, WithoutAFindServiceManagerNothingStarts)
{
    Recording server(47000, 47010);
    EXPECT_EQ(server.start(), 1);
    EXPECT_EQ(server.getManager(), nullptr);
}

TEST(NServiceServer, TakesTheFirstFreePortAnnouncesItAndHandsOnConnections)
{
    activeFinder = new FakeFinder;
    BusyRange range;
    {
        Recording server(range.first, static_cast<std::uint16_t>(range.first + 10));
        ASSERT_EQ(server.start(), 0);
        ASSERT_TRUE(pumpUntil([&] { return server.upPort != 0; }));
        EXPECT_EQ(server.upPort, range.first + 2);
        ASSERT_EQ(activeFinder->registered.size(), 1u);
        EXPECT_EQ(activeFinder->registered[0].port, range.first + 2);
        NStream client(true);
        ASSERT_TRUE(client.connect("127.0.0.1", server.upPort, 6));
        EXPECT_TRUE(pumpUntil([&] { return server.connections == 1; }));
    }
    EXPECT_EQ(activeFinder->unregistered, 1);
    activeFinder->release();
    activeFinder = nullptr;
}

TEST(NServiceServer, ARangeWithoutAFreePortFails)
{
    activeFinder = new FakeFinder;
    BusyRange range;
    {
        Recording server(range.first, static_cast<std::uint16_t>(range.first + 2));
        ASSERT_EQ(server.start(), 0);
        EXPECT_TRUE(pumpUntil([&] { return server.failed; }));
        EXPECT_TRUE(activeFinder->registered.empty());
    }
    activeFinder->release();
    activeFinder = nullptr;
}

} // namespace
