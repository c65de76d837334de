// network_test_peer: the partner process of the remote-call tests. It makes
// a node of its own, offers test objects in its factory and serves calls
// until its parent goes away.
//
// QF_PEER_MODE=http: arguments are the parent's port and node ID and the path
// of a private file (0600) with the parent's call token, which it reads and
// removes; it prints its own port, node ID and call token on a line (its
// output is a pipe to the parent) and knows the parent as its one peer.
// QF_PEER_MODE=messenger: a network messenger whose receiver "Echo" answers
// "Ping" with "Pong"; the argument is its broadcast port, and it prints its
// message port.
// QF_PEER_MODE=ipc: started by an IPC binding with its own node ID and the
// parent's; it binds the name in QF_IPC_NAME and calls in once.
// QF_PEER_MODE=window: shows a top-level window titled by its argument (on
// the display when there is one) and keeps it until its parent goes.

#include "base/fmessenger.h"
#include "base/onetimeprocedure.h"
#include "base/fthread.h"
#include "base/cmstring.h"
#include "network/httpbinding.h"
#include "network/nmessenger.h"
#include "network/protocolhandler.h"
#include "network/remotefactory.h"
#include "network/remotenode.h"
#include "platform/win32.h"
#include "testobject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{

std::string idText(const FUID& id)
{
    char text[FUID::kStringSize];
    id.toString(text);
    return text;
}

// The parent's call token from its private file, which goes at once.
std::string takeToken(const char* path)
{
    char text[2 * CallToken::kBytes + 1] = {};
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    (void)std::remove(path);
    return std::string(text, got);
}

int serveHttp(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string parentToken = takeToken(argv[3]);
    HttpServer::Options options;
    options.firstPort = 0;
    HttpBinding::setServerOptions(options);
    RemoteNodeManager& manager = RemoteNodeManager::instance();
    auto* binding = static_cast<HttpBinding*>(manager.getProtocolHandler());
    if (!binding)
        return 3;
    TestObject::offerInFactory();
    const NNetworkServiceDescription own = binding->describeForPeer();
    std::printf("%u %s %s\n", own.port, idText(RemoteObjectRegistry::instance().getNodeID()).c_str(),
                own.getProperty(HttpBinding::kTokenProperty));
    std::fflush(stdout);
    NNetworkServiceDescription parent("parent", HttpBinding::kServiceType, "tcp");
    parent.host = "127.0.0.1";
    parent.port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    parent.setProperty("Protocol Version", HttpBinding::kProtocolVersion);
    parent.setProperty("UID", argv[2]);
    parent.setProperty(HttpBinding::kTokenProperty, parentToken.c_str());
    binding->serviceAdded(&parent);
    return 0;
}

int serveIpc(int argc, char** argv)
{
    const char* name = std::getenv("QF_IPC_NAME");
    FUID own;
    FUID master;
    if (argc < 3 || !name || !own.fromString(argv[1]) || !master.fromString(argv[2]))
        return 2;
    if (!RemoteObjectRegistry::instance().setNodeID(own))
        return 3;
    RemoteNodeManager::setProtocolName("IPCBinding");
    RemoteNodeManager& manager = RemoteNodeManager::instance();
    auto* binding = static_cast<IPCBinding*>(manager.getProtocolHandler());
    if (!binding)
        return 4;
    TestObject::offerInFactory();
    if (!binding->bind(name, master, nullptr, nullptr))
        return 5;
    // The first call tells the parent this side is there.
    RemoteNode* parent = manager.findNode(master);
    if (!parent || !parent->getFactoryProxy())
        return 6;
    if (CmContainer* ids = parent->getFactoryProxy()->getClassIDs())
        ids->release();
    return 0;
}

// Answers "Ping" with "Pong" to the port the ping names, echoing its text.
class Echo : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("Ping"))
            return 0;
        CmObject* from = message->getObject("kMsgRemoteIPAddr");
        const std::int64_t port = message->getInt("replyPort");
        if (!from || port <= 0)
            return 1;
        auto* pong = new FMessage("Pong");
        pong->setString8("text", message->getString8("text"));
        pong->setInt("pid", ::getpid());
        NMessenger::instance()->sendToRemote(static_cast<CmString*>(from)->text8(), static_cast<std::uint16_t>(port),
                                             "Test", pong);
        pong->release();
        return 1;
    }
};

int serveMessages(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    auto* messenger = new NMessenger(0, static_cast<std::uint16_t>(std::atoi(argv[1])));
    if (!messenger->start())
        return 3;
    auto* echo = new Echo;
    FMessenger::instance()->registerReceiver("Echo", echo);
    std::printf("%u\n", messenger->getMessagePort());
    std::fflush(stdout);
    return 0;
}

int showWindow(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = DefWindowProcW;
    info.lpszClassName = u"PeerWindow";
    if (!RegisterClassExW(&info))
        return 3;
    std::u16string title;
    for (const char* c = argv[1]; *c; ++c)
        title.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    HWND window = CreateWindowExW(0, u"PeerWindow", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 240,
                                  120, nullptr, nullptr, nullptr, nullptr);
    return window ? 0 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (!OneTimeProcedure::runInit(99))
        return 1;
    const char* mode = std::getenv("QF_PEER_MODE");
    int started = 0;
    if (mode && std::strcmp(mode, "ipc") == 0)
        started = serveIpc(argc, argv);
    else if (mode && std::strcmp(mode, "messenger") == 0)
        started = serveMessages(argc, argv);
    else if (mode && std::strcmp(mode, "window") == 0)
        started = showWindow(argc, argv);
    else
        started = serveHttp(argc, argv);
    if (started != 0)
        return started;
    const pid_t parent = getppid();
    while (getppid() == parent)
    {
        if (FMessenger* messenger = FMessenger::instance())
            messenger->deliverPosted();
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        threadSleep(5);
    }
    shutdownRemoteObjects();
    OneTimeProcedure::runTerminate();
    return 0;
}
