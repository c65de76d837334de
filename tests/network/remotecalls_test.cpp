// Remote objects between two processes: this test program and its partner
// (network_test_peer), over HTTP on the loopback address and over shared
// memory through the IPC binding.

#include "base/cmcontainer.h"
#include "base/cmstring.h"
#include "base/cmuid.h"
#include "base/fmessenger.h"
#include "network/fsystemprocess.h"
#include "network/httpbinding.h"
#include "network/protocolhandler.h"
#include "network/remotefactory.h"
#include "network/remotenode.h"
#include "network/remotevalues.h"
#include "peerreports.h"
#include "remotetestids.h"
#include "testobject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{

template <class Interface> Interface* query(FUnknown* unknown)
{
    void* found = nullptr;
    if (!unknown || unknown->queryInterface(Interface::iid, &found) != 0)
        return nullptr;
    return static_cast<Interface*>(found);
}

std::string idText(const FUID& id)
{
    char text[FUID::kStringSize];
    id.toString(text);
    return text;
}

bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class RemoteCalls : public ::testing::Test
{
protected:
    void TearDown() override
    {
        shutdownRemoteObjects();
        RemoteNodeManager::setProtocolName(nullptr);
        ::unsetenv("QF_PEER_MODE");
        ::unsetenv("QF_IPC_NAME");
    }

    // The partners' own faults fail the test.
    PeerReports peerReports;

    // Calls across to the partner's node and back; exactErrors: the
    // transport carries the remote result code as it is.
    void exercise(RemoteNode* node, bool exactErrors)
    {
        ASSERT_NE(node, nullptr);
        IRemoteFactory* factory = node->getFactoryProxy();
        ASSERT_NE(factory, nullptr);

        CmContainer* classes = factory->getClassIDs();
        ASSERT_NE(classes, nullptr);
        EXPECT_EQ(classes->count(), 2);
        classes->release();

        // A value from the partner's machine.
        FUnknown* infoObject = factory->createObject(CmUID(IRemoteSystemInfo::iid.getLong1(),
                                                           IRemoteSystemInfo::iid.getLong2(),
                                                           IRemoteSystemInfo::iid.getLong3(),
                                                           IRemoteSystemInfo::iid.getLong4()));
        ASSERT_NE(infoObject, nullptr);
        auto* infoFace = query<IRemoteSystemInfo>(infoObject);
        ASSERT_NE(infoFace, nullptr);
        SystemInfo* info = infoFace->getSystemInfo();
        ASSERT_NE(info, nullptr);
        SystemInfo here;
        here.fill();
        EXPECT_EQ(info->computerName, here.computerName);
        EXPECT_EQ(info->cpuCount, here.cpuCount);
        info->release();
        infoFace->release();
        infoObject->release();

        // References both ways: a collection with an object of this node
        // comes back with that very object, the partner's object is the stub
        // this node already knows, and the partner called this node's object
        // while the call was under way.
        const FUID& testClass = TestObject::classID();
        FUnknown* remote = factory->createObject(
            CmUID(testClass.getLong1(), testClass.getLong2(), testClass.getLong3(), testClass.getLong4()));
        ASSERT_NE(remote, nullptr);
        auto* remoteTest = query<ITestMe>(remote);
        ASSERT_NE(remoteTest, nullptr);
        auto* mine = new TestObject;
        ASSERT_TRUE(mine->registerObject());
        auto* sent = new Collection;
        sent->setOwnership(CmContainer::kOwning);
        sent->add(new CmString("text"));
        mine->addRef();
        sent->add(mine);
        Collection* back = remoteTest->testCollection(sent);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->count(), 3);
        ASSERT_TRUE(back->at(0)->isTypeOf("CmString", false));
        EXPECT_STREQ(static_cast<CmString*>(back->at(0))->text8(), "text");
        EXPECT_EQ(back->at(1), mine);
        Object* remoteObject = asRemoteObject(remote);
        EXPECT_EQ(back->at(2), remoteObject);
        EXPECT_EQ(remoteObject->getReference().getNodeID(), node->getUniqueID());
        std::vector<Object*> received = mine->takeReceived();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], remoteObject);
        for (Object* object : received)
            object->release();
        back->release();
        // The partner used its stub of this node's object and let it go:
        // that releases nothing here.
        EXPECT_TRUE(mine->isRegistered());

        // Errors cross too.
        DispatchMessage unknownMethod(ITestMe::iid, 9, DispatchMessage::kWantsReply);
        const std::int32_t failed = remoteObject->invoke(&unknownMethod);
        EXPECT_NE(failed, 0);
        if (exactErrors)
        {
            EXPECT_EQ(failed, E_NOTIMPL);
        }

        // Released by its owner, the partner's object is gone for good.
        factory->releaseObject(remote);
        EXPECT_EQ(remoteTest->testCollection(sent), nullptr);

        // An object made for this node goes on the partner when the last
        // proxy this node took of it is given back.
        FUnknown* made = factory->createObject(
            CmUID(testClass.getLong1(), testClass.getLong2(), testClass.getLong3(), testClass.getLong4()));
        ASSERT_NE(made, nullptr);
        auto* madeTest = query<ITestMe>(made);
        ASSERT_NE(madeTest, nullptr);
        const Reference madeReference(asRemoteObject(made)->getReference());
        made->release();
        Collection* answer = madeTest->testCollection(sent);
        ASSERT_NE(answer, nullptr);
        answer->release();
        madeTest->release();
        EXPECT_EQ(RemoteObjectRegistry::instance().findByReference(madeReference), nullptr);
        DispatchMessage afterwards(ITestMe::iid, 1, DispatchMessage::kWantsReply);
        const std::int32_t gone = node->call(madeReference, afterwards);
        EXPECT_NE(gone, 0);
        if (exactErrors)
        {
            EXPECT_EQ(gone, E_FAIL);
        }

        sent->release();
        remoteTest->release();
        remote->release();
        mine->unregisterObject();
        mine->release();
    }
};

TEST_F(RemoteCalls, AnObjectOfAnotherProcessIsCalledOverHttp)
{
    ::setenv("QF_PEER_MODE", "http", 1);
    HttpServer::Options options;
    options.firstPort = 0;
    HttpBinding::setServerOptions(options);
    RemoteNodeManager& manager = RemoteNodeManager::instance();
    auto* binding = static_cast<HttpBinding*>(manager.getProtocolHandler());
    ASSERT_NE(binding, nullptr);
    ASSERT_NE(binding->getService().port, 0);

    // The partner learns this node's token from a file only this user can
    // read, never from its command line.
    const std::string tokenPath = "peer-token-" + std::to_string(::getpid());
    const int tokenFile =
        ::open(tokenPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    ASSERT_GE(tokenFile, 0);
    const std::string ownToken = binding->describeForPeer().getProperty(HttpBinding::kTokenProperty);
    ASSERT_EQ(::write(tokenFile, ownToken.data(), ownToken.size()), static_cast<ssize_t>(ownToken.size()));
    ::close(tokenFile);
    FSystemProcess peer(QF_NETWORK_TEST_PEER, nullptr, FSystemProcess::kCaptureOutput);
    ASSERT_TRUE(peer.start({std::to_string(binding->getService().port),
                            idText(RemoteObjectRegistry::instance().getNodeID()), tokenPath}))
        << peer.getErrorText();
    std::string line;
    char ch = 0;
    while (peer.readOutput(&ch, 1) == 1 && ch != '\n')
        line += ch;
    std::istringstream fields(line);
    unsigned port = 0;
    std::string uid;
    std::string peerToken;
    fields >> port >> uid >> peerToken;
    EXPECT_NE(::access(tokenPath.c_str(), F_OK), 0) << "the partner removed the token's file";
    ASSERT_NE(port, 0u) << line;
    FUID peerID;
    ASSERT_TRUE(peerID.fromString(uid.c_str())) << line;

    NNetworkServiceDescription service("peer", HttpBinding::kServiceType, "tcp");
    service.host = "127.0.0.1";
    service.port = static_cast<std::uint16_t>(port);
    service.setProperty("Protocol Version", HttpBinding::kProtocolVersion);
    service.setProperty("UID", uid.c_str());
    service.setProperty(HttpBinding::kTokenProperty, peerToken.c_str());
    binding->serviceAdded(&service);
    // Known once: a second report makes no second channel.
    binding->serviceAdded(&service);
    EXPECT_EQ(binding->countChannels(), 1);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->deliverPosted();
    exercise(manager.findNode(peerID), false);

    binding->serviceRemoved(&service);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->deliverPosted();
    EXPECT_EQ(manager.findNode(peerID), nullptr);
    peer.stop();
}

TEST_F(RemoteCalls, AnObjectOfAChildProcessIsCalledOverSharedMemory)
{
    const std::string name = "ipc-test-" + std::to_string(::getpid());
    ::setenv("QF_PEER_MODE", "ipc", 1);
    ::setenv("QF_IPC_NAME", name.c_str(), 1);
    RemoteNodeManager::setProtocolName("IPCBinding");
    RemoteNodeManager& manager = RemoteNodeManager::instance();
    auto* binding = static_cast<IPCBinding*>(manager.getProtocolHandler());
    ASSERT_NE(binding, nullptr);
    const FUID childID = newID();
    ASSERT_TRUE(binding->bind(name.c_str(), childID, QF_NETWORK_TEST_PEER, nullptr));
    exercise(manager.findNode(childID), true);

    // The child ends: its node goes away.
    FSystemProcess* child = binding->getProcess(name.c_str());
    ASSERT_NE(child, nullptr);
    ::kill(child->getProcessId(), SIGKILL);
    EXPECT_TRUE(waitFor([&] { return manager.findNode(childID) == nullptr; }));
    EXPECT_EQ(binding->countChannels(), 0);
}

TEST_F(RemoteCalls, AChildThatNeverCallsInIsGivenUp)
{
    RemoteNodeManager::setProtocolName("IPCBinding");
    auto* binding = static_cast<IPCBinding*>(RemoteNodeManager::instance().getProtocolHandler());
    ASSERT_NE(binding, nullptr);
    // A child that ends at once never calls; one that does not exist never
    // starts.
    EXPECT_FALSE(binding->bind("never-calls", newID(), "/bin/true", nullptr));
    EXPECT_FALSE(binding->bind("never-starts", newID(), "/no/such/child", nullptr));
    EXPECT_EQ(binding->countChannels(), 0);
}

TEST(ProtocolHandler, IsMadeByClassNameAndTheBaseHasNoStreams)
{
    ProtocolHandler* http = ProtocolHandler::create(nullptr);
    ASSERT_NE(http, nullptr);
    EXPECT_TRUE(http->isTypeOf("HttpBinding", false));
    http->release();
    EXPECT_EQ(ProtocolHandler::create("CmObject"), nullptr);
    EXPECT_EQ(ProtocolHandler::create("NoSuchClass"), nullptr);
    ProtocolHandler plain;
    EXPECT_EQ(plain.addStreamServer(nullptr), E_NOTIMPL);
    EXPECT_EQ(plain.connectToStreamServer(nullptr, nullptr), nullptr);
}

} // namespace
