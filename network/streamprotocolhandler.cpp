/*
 * Offers a stream connection as two listening ports and, on the other node, connects to such a
 * pair. On the serving side addStreamServer opens the ports and hands their addresses to the
 * listener; each timer tick then accepts waiting streams, reads the Reference a stream sends
 * first, and joins a stream of the receive port with one of the send port when both name the same
 * object. The connecting side looks up the host in RemoteNodeManager, so both nodes must be known
 * there, and writes the Reference on each stream right after connecting, since the server pairs by
 * it.
 */
#include "network/streamprotocolhandler.h"

#include "network/idtext.h"
#include "network/networkconnection.h"
#include "network/nserver.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "network/remoteinterfaces.h"
#include "network/remotenode.h"
#include "network/remoteobject.h"
#include "network/remotevalues.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// How long a named stream may take to name its object once it is readable.
constexpr std::int32_t kReferenceTimeoutMs = 1000;

// The first free port of the range, listening on the loopback address.
NServer* listenOnFreePort(std::uint16_t first, std::uint16_t last)
{
    // The counter is wider than a port, so the loop also ends when last is 65535, where a 16-bit
    // counter would wrap to 0. A first above last gives null.
    for (std::uint32_t port = first; port <= last; ++port)
    {
        auto* server = new NServer(static_cast<std::uint16_t>(port), 6);
        if (server->listenLocal(1))
            return server;
        server->release();
    }
    return nullptr;
}

// "kivrtp://<node>:<port>": the node ID and port; false for another text.
bool parseAddress(const std::string& address, FUID& node, std::uint16_t& port)
{
    const std::string prefix = std::string(StreamProtocolHandler::kScheme) + "://";
    if (address.compare(0, prefix.size(), prefix) != 0)
        return false;
    // The search starts behind the prefix, which has a colon of its own. For N:7000 after the
    // prefix the ID text is N and the port 7000; 7000x fails because end stops at the x, and an
    // empty port gives 0, which is refused like 65536.
    const std::size_t colon = address.find(':', prefix.size());
    if (colon == std::string::npos)
        return false;
    const std::string id = address.substr(prefix.size(), colon - prefix.size());
    char* end = nullptr;
    const long number = std::strtol(address.c_str() + colon + 1, &end, 10);
    if (!end || *end != 0 || number <= 0 || number > 65535)
        return false;
    port = static_cast<std::uint16_t>(number);
    return node.fromString(id.c_str());
}

// An accepted stream and, once it named it, the object it is for.
struct Accepted
{
    // Holds one reference that copies of the struct do not count, so whoever drops an entry must
    // release the stream.
    NStream* stream = nullptr;
    bool named = false;
    Reference reference;
};

} // namespace

// The two stream servers of one listener and the streams they accepted.
class StreamServerInternal : public CmObject
{
public:
    explicit StreamServerInternal(IStreamServerListener* listener) : listener(listener) {}
    ~StreamServerInternal() override
    {
        for (auto* list : {&receiveAccepted, &sendAccepted})
            for (Accepted& accepted : *list)
                accepted.stream->release();
        for (NServer* server : {receiveServer, sendServer})
            if (server)
                server->release();
    }
    CmObject* clone() const override { return nullptr; }

    IStreamServerListener* getListener() const { return listener; }

    // 0, or kPeerUnreachable without free ports.
    std::int32_t open()
    {
        const std::string node = idText(RemoteObjectRegistry::instance().getNodeID());
        receiveServer = listenOnFreePort(StreamProtocolHandler::kFirstStreamPort, StreamProtocolHandler::kLastStreamPort);
        // The search goes on behind the first port: if that took 7000, the next try is 7001. If
        // this one fails, the first server stays in its member until addStreamServer releases the
        // whole object.
        sendServer = receiveServer ? listenOnFreePort(receiveServer->getPort() + 1, StreamProtocolHandler::kLastStreamPort)
                                   : nullptr;
        if (!receiveServer || !sendServer)
            return kPeerUnreachable;
        const std::string prefix = std::string(StreamProtocolHandler::kScheme) + "://" + node + ":";
        ConnectionDescription description((prefix + std::to_string(sendServer->getPort())).c_str(),
                                          (prefix + std::to_string(receiveServer->getPort())).c_str(), 0);
        // The description is a local, so a listener that needs it after this call must keep a
        // copy.
        listener->streamServerReady(&description);
        return 0;
    }

    // A stream can pass all three steps in one poll. One that is not yet named, or whose partner
    // is missing, stays in its list for a later poll.
    void poll()
    {
        accept(receiveServer, receiveAccepted);
        accept(sendServer, sendAccepted);
        name(receiveAccepted);
        name(sendAccepted);
        pair();
    }

private:
    static void accept(NServer* server, std::vector<Accepted>& into)
    {
        // Only what waits already: the poll never blocks on a server.
        while (server && server->hasPendingConnection())
        {
            NStream* stream = server->accept();
            if (!stream)
                return;
            // open describes the ports with byte order 0 and the connecting side takes that as its
            // byteSwap, so both ends agree before the Reference is read.
            stream->byteSwap = 0;
            into.push_back({stream, false, Reference()});
        }
    }

    // Reads the reference of each stream that has sent one; a stream that
    // sends something else is closed.
    static void name(std::vector<Accepted>& streams)
    {
        for (auto it = streams.begin(); it != streams.end();)
        {
            if (!it->named && it->stream->getSocket() && it->stream->getSocket()->wait(NSocket::kReadable, -1))
            {
                it->stream->setTimeout(kReferenceTimeoutMs);
                it->named = it->reference.readBinary(*it->stream);
                it->stream->setTimeout(0);
                if (!it->named)
                {
                    it->stream->close();
                    it->stream->release();
                    it = streams.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }

    void pair()
    {
        for (auto a = receiveAccepted.begin(); a != receiveAccepted.end();)
        {
            // Both must be named, since an unnamed stream has no IDs to compare yet. The peer
            // address counts too, so streams from different addresses are not joined even when
            // they name the same node and object.
            auto b = std::find_if(sendAccepted.begin(), sendAccepted.end(), [&](const Accepted& candidate) {
                return a->named && candidate.named &&
                       candidate.stream->getPeerAddress().equals8(a->stream->getPeerAddress().text8()) &&
                       candidate.reference.getNodeID() == a->reference.getNodeID() &&
                       candidate.reference.getObjectID() == a->reference.getObjectID();
            });
            if (b == sendAccepted.end())
            {
                ++a;
                continue;
            }
            Object* object = RemoteObjectRegistry::instance().findByReference(b->reference);
            if (!object)
            {
                // Named for nothing of this node: both go.
                for (NStream* stream : {a->stream, b->stream})
                {
                    stream->close();
                    stream->release();
                }
                sendAccepted.erase(b);
                a = receiveAccepted.erase(a);
                continue;
            }
            auto* connection = new NetworkConnection(a->stream, b->stream);
            // Released before the erases, which make a and b invalid. Both entries are gone when
            // the listener is called, so these streams cannot be paired twice.
            a->stream->release();
            b->stream->release();
            sendAccepted.erase(b);
            a = receiveAccepted.erase(a);
            void* found = nullptr;
            IStreamClient* client = nullptr;
            if (object->queryInterface(IStreamClient::iid, &found) == 0)
                client = static_cast<IStreamClient*>(found);
            // The new connection is not released here: its first reference goes to the listener.
            // The client is null when the object has no IStreamClient; otherwise its reference is
            // dropped after the call, so a listener that keeps the client adds its own.
            listener->streamConnected(connection, client);
            if (client)
                client->release();
        }
    }

    // Not counted: it must stay alive until its server is removed.
    IStreamServerListener* listener;
    NServer* receiveServer = nullptr;
    NServer* sendServer = nullptr;
    std::vector<Accepted> receiveAccepted;
    std::vector<Accepted> sendAccepted;
};

StreamProtocolHandler::~StreamProtocolHandler()
{
    if (timer)
        timer->release();
    for (StreamServerInternal* server : servers)
        server->release();
}

// A listener added twice gets two servers with ports of their own, and one removeStreamServer call
// then takes away the earlier one. A single timer polls all servers; it is made with the first and
// dropped with the last.
std::int32_t StreamProtocolHandler::addStreamServer(IStreamServerListener* listener)
{
    if (!listener)
        return E_INVALIDARG;
    auto* server = new StreamServerInternal(listener);
    const std::int32_t result = server->open();
    if (result != 0)
    {
        server->release();
        return result;
    }
    servers.push_back(server);
    if (!timer)
        timer = WinPlatformTimer::create(this, 1000);
    return 0;
}

void StreamProtocolHandler::removeStreamServer(IStreamServerListener* listener)
{
    auto found = std::find_if(servers.begin(), servers.end(),
                              [listener](StreamServerInternal* server) { return server->getListener() == listener; });
    if (found == servers.end())
        return;
    (*found)->release();
    servers.erase(found);
    if (servers.empty() && timer)
    {
        timer->release();
        timer = nullptr;
    }
}

void StreamProtocolHandler::pollStreamServers()
{
    // A listener may add or remove servers while it hears of a connection.
    const std::vector<StreamServerInternal*> current = servers;
    for (StreamServerInternal* server : current)
    {
        // Keeps the server alive through its poll if the listener removes it from within
        // streamConnected.
        server->addRef();
        server->poll();
        server->release();
    }
}

void StreamProtocolHandler::onTimer(WinPlatformTimer*)
{
    pollStreamServers();
}

NetworkConnection* StreamProtocolHandler::connectToStreamServer(FUnknown* object, ConnectionDescription* description)
{
    Object* remote = asRemoteObject(object);
    if (!remote || !description)
        return nullptr;
    FUID sendNode;
    FUID receiveNode;
    std::uint16_t sendPort = 0;
    std::uint16_t receivePort = 0;
    if (!parseAddress(description->sendAddress, sendNode, sendPort) ||
        !parseAddress(description->receiveAddress, receiveNode, receivePort))
        return nullptr;
    RemoteNodeManager& manager = RemoteNodeManager::instance();
    RemoteNode* sendPeer = manager.findNode(sendNode);
    RemoteNode* receivePeer = manager.findNode(receiveNode);
    if (!sendPeer || !receivePeer)
        return nullptr;
    const std::string& address = sendPeer->getAddress();
    // Cuts the port at the last colon: host:9000 gives host, and a text without a colon stays
    // whole. Both streams go to this host; the receive node only has to be known.
    const std::string host = address.substr(0, address.rfind(':'));
    NStream* streams[2] = {new NStream(true), new NStream(true)};
    const std::uint16_t ports[2] = {sendPort, receivePort};
    bool connected = true;
    for (int i = 0; i < 2 && connected; ++i)
    {
        streams[i]->byteSwap = static_cast<std::int16_t>(description->byteOrder);
        // Both streams name the object, so the peer pairs them.
        connected = streams[i]->connect(host.c_str(), ports[i], 6) && remote->getReference().writeBinary(*streams[i]);
    }
    // The stream to the send port comes first here but second in pair, so each stream takes
    // opposite places at the two ends. The caller owns the returned connection.
    NetworkConnection* connection = connected ? new NetworkConnection(streams[0], streams[1]) : nullptr;
    for (NStream* stream : streams)
        stream->release();
    return connection;
}
