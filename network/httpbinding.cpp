#include "network/httpbinding.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fsyncevent.h"
#include "base/fthread.h"
#include "base/lockscope.h"
#include "base/mainthread.h"
#include "files/fmemorystream.h"
#include "network/localhost.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"
#include "network/nsocket.h"
#include "network/nstream.h"
#include "network/remoteobject.h"
#include "network/workerthread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

MetaClass HttpChannel::metaClassRecord("HttpChannel", nullptr, nullptr, nullptr);
MetaClass HttpBinding::metaClassRecord("HttpBinding", createObject<HttpBinding>, nullptr,
                                       &ProtocolHandler::metaClassRecord);

namespace
{

FLock& optionsLock()
{
    static FLock lock("FLock");
    return lock;
}

HttpServer::Options& serverOptions()
{
    static HttpServer::Options options;
    return options;
}

const char* const kPortAvailable = "Port Available";
const char* const kPortUnavailable = "Port Unavailable";

// The file type a body names in its "Content-Type".
FFileType typeOf(const NHttpHeaders& headers)
{
    FFileType type;
    (void)headers.getContentType(type);
    return type;
}

bool writeAll(FStream& stream, const void* data, std::int64_t size)
{
    return size == 0 || stream.writeRaw(data, size) == size;
}

} // namespace

// ---- HttpChannel

HttpChannel::HttpChannel(const NNetworkServiceDescription& service) : service(service)
{
    String dotted;
    if (toDottedAddress(service.host.c_str(), dotted))
        host = dotted.text8();
    const char* uid = service.getProperty("UID");
    const char* peerToken = service.getProperty(HttpBinding::kTokenProperty);
    token = CallToken::fromText(peerToken ? peerToken : "");
    // The channel keeps the description for what it says about the peer;
    // the secret stays in the token alone.
    (void)this->service.removeProperty(HttpBinding::kTokenProperty);
    setPeerAttribute("name", service.name);
    setPeerAttribute("uniqueID", uid ? uid : "");
    setPeerAttribute("address", service.host + ":" + std::to_string(service.port));
}

HttpChannel::~HttpChannel()
{
    if (worker)
        worker->stop();
    closeStream();
}

NStream* HttpChannel::getStream(bool& kept)
{
    kept = false;
    if (stream)
    {
        // Between calls nothing may arrive: a kept connection that reads
        // (the peer's end, or bytes nobody asked for) is not used again. The
        // peer's server closes connections that stay idle too long.
        NSocket* socket = stream->getSocket();
        if (socket && !socket->wait(NSocket::kReadable, -1))
        {
            kept = true;
            return stream;
        }
        closeStream();
    }
    auto* connection = new NStream(true);
    connection->setTimeout(kTimeoutMs);
    const std::string target = host.empty() ? service.host : host;
    if (!connection->connect(target.c_str(), service.port, 6))
    {
        connection->release();
        return nullptr;
    }
    if (NSocket* socket = connection->getSocket())
        (void)socket->setNoDelay(true);
    stream = connection;
    ++connectionsOpened;
    return stream;
}

bool HttpChannel::sendRequest(const std::string& bytes)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    bool kept = false;
    NStream* socketStream = getStream(kept);
    if (socketStream && writeAll(*socketStream, bytes.data(), size))
        return true;
    closeStream();
    // A request cut short is no call the peer can run (its body is not
    // whole), so it may go again, once, when the kept connection failed.
    if (!kept)
        return false;
    socketStream = getStream(kept);
    if (socketStream && writeAll(*socketStream, bytes.data(), size))
        return true;
    closeStream();
    return false;
}

void HttpChannel::closeStream()
{
    if (!stream)
        return;
    stream->close();
    stream->release();
    stream = nullptr;
}

std::int32_t HttpChannel::call(FStream* request, FStream* reply, bool wantReply, std::int32_t timeoutMs)
{
    if (isMainThread())
        return callAsync(request, reply, wantReply, timeoutMs);
    return callSync(request, reply, wantReply);
}

namespace
{

// One exchange on the channel's worker. It works on streams of its own, so
// a caller that stopped waiting (or never waited) may reuse its streams at
// once. Two owners: the worker and the caller; the last one deletes it. It
// takes no reference to the channel: the channel's destructor stops the
// worker, which waits for the running job, and a last reference dropped on
// the worker itself would make the worker end itself from inside.
class CallJob final : public IWorkerJob
{
public:
    CallJob(HttpChannel* channel, FMemoryStream* request, bool wantReply) : channel(channel), wantReply(wantReply)
    {
        if (request && request->getSize() > 0)
            (void)this->request.writeRaw(request->getData(), request->getSize());
        this->request.rewind();
        this->request.setFileType(request ? request->getFileType() : FFileType());
    }
    void run(std::int32_t) override
    {
        result = channel->callSync(&request, &reply, wantReply);
        done = true;
        finished.signal();
    }
    void destroy() override
    {
        done = true;
        drop();
    }
    void cancel() override {}
    void drop()
    {
        if (--owners == 0)
            delete this;
    }

    HttpChannel* channel;
    FMemoryStream request;
    FMemoryStream reply;
    bool wantReply;
    std::atomic<std::int32_t> result{kPeerUnreachable};
    std::atomic<bool> done{false};
    // Wakes the waiting caller at once.
    FSyncEvent finished;
    std::atomic<int> owners{2};
};

} // namespace

std::int32_t HttpChannel::callAsync(FStream* request, FStream* reply, bool wantReply, std::int32_t timeoutMs)
{
    FMemoryStream* body = memoryStreamOf(request);
    if (!body || !reply)
        return E_INVALIDARG;
    {
        LockScope scope(workerLock);
        if (!worker)
            worker = new WorkerThread(nullptr, 0);
    }
    auto* job = new CallJob(this, body, wantReply);
    worker->addJob(job, 0);
    if (!wantReply)
    {
        job->drop();
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!job->done)
    {
        if (FMessenger* messenger = FMessenger::instance())
            messenger->deliverPosted();
        if (timeoutMs != -1 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
            break;
        // Posted messages are delivered at least every 10 ms meanwhile.
        job->finished.waitTimeout(10);
    }
    std::int32_t result = kPeerUnreachable;
    if (job->done)
    {
        result = job->result;
        if (result == 0)
        {
            if (FMemoryStream* memory = memoryStreamOf(reply))
                memory->reset();
            if (job->reply.getSize() > 0 &&
                reply->writeRaw(job->reply.getData(), job->reply.getSize()) != job->reply.getSize())
                result = E_FAIL;
            reply->rewind();
            reply->setFileType(job->reply.getFileType());
        }
    }
    job->drop();
    return result;
}

std::int32_t HttpChannel::callSync(FStream* request, FStream* reply, bool wantReply)
{
    FMemoryStream* body = memoryStreamOf(request);
    if (!body || !reply)
        return E_INVALIDARG;
    LockScope scope(lock);
    NHttpRequest head;
    head.setRequest("RemoteCall", NHttpRequest::kPost);
    // HTTP/1.1 asks a client to name the host; this program's server also
    // serves calls that name none, as earlier builds and other peers send.
    head.getHeaders().set("Host", (host.empty() ? service.host : host) + ":" + std::to_string(service.port));
    head.getHeaders().setContentLength(body->getSize());
    head.getHeaders().setContentType(body->getFileType());
    if (!token.isEmpty())
        head.getHeaders().set("Authorization", token.authorization());
    // Head and body in one send, so a small call is one packet.
    std::string requestBytes = head.headText();
    requestBytes.append(reinterpret_cast<const char*>(body->getData()),
                        static_cast<std::size_t>(body->getSize()));
    if (!sendRequest(requestBytes))
        return kPeerUnreachable;

    NHttpConnection connection(stream);
    NHttpResponse response;
    if (response.read(connection) != NHttpReadResult::Ok)
    {
        closeStream();
        return kPeerUnreachable;
    }
    std::int32_t result = 1;
    std::int64_t length = 0;
    const bool hasLength = response.getHeaders().getContentLength(length);
    if (response.getStatus() == 200 && hasLength && length > 0)
    {
        if (length > HttpServer::Options().maxBodySize)
        {
            closeStream();
            return kPeerUnreachable;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        if (!connection.readFully(bytes.data(), length))
        {
            closeStream();
            return kPeerUnreachable;
        }
        if (FMemoryStream* memory = memoryStreamOf(reply))
            memory->reset();
        if (!writeAll(*reply, bytes.data(), length))
            result = E_FAIL;
        else
            result = 0;
        reply->rewind();
        reply->setFileType(typeOf(response.getHeaders()));
    }
    else if (response.getStatus() == 200)
    {
        result = wantReply ? 1 : 0;
    }
    // A body the response announced but this call did not take would be
    // read as the next response: such a connection is not used again.
    const bool unreadBody = response.getStatus() != 200 && hasLength && length > 0;
    if (response.getVersion() != "HTTP/1.1" || response.getHeaders().hasConnectionHeader() || unreadBody)
        closeStream();
    return result;
}

// ---- HttpBinding

HttpBinding::~HttpBinding()
{
    disconnect();
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<CmObject*>(this));
    for (HttpChannel* channel : channels)
        channel->release();
}

void HttpBinding::setServerOptions(const HttpServer::Options& options)
{
    LockScope scope(optionsLock());
    serverOptions() = options;
}

bool HttpBinding::connect(IProtocolOwner* newOwner)
{
    if (server || !newOwner)
        return false;
    HttpServer::Options options;
    {
        LockScope scope(optionsLock());
        options = serverOptions();
    }
    token = CallToken::generate();
    if (token.isEmpty())
        return false;
    const std::string name = newOwner->getNodeAttribute("name");
    server = std::make_unique<HttpServer>(name.c_str(), options);
    server->getCore().addHandler(this);
    ownService = NNetworkServiceDescription(name, kServiceType, "tcp");
    ownService.setProperty("Protocol Version", kProtocolVersion);
    ownService.setProperty("UID", newOwner->getNodeAttribute("uniqueID").c_str());
    // A call may come as soon as the server listens, before anyone was told
    // its port: its worker finds the server and the owner in place.
    owner = newOwner;
    if (!server->start())
    {
        server.reset();
        owner = nullptr;
        return false;
    }
    ownService.host = "127.0.0.1";
    ownService.port = server->getPort();
    finder = INetworkFindServiceManager::obtain();
    if (finder)
    {
        finder->registerService(&ownService);
        finder->browse(this, kServiceType, "tcp");
    }
    return true;
}

NNetworkServiceDescription HttpBinding::describeForPeer() const
{
    NNetworkServiceDescription description(ownService);
    if (server)
        (void)description.setProperty(kTokenProperty, token.getText().c_str());
    return description;
}

void HttpBinding::disconnect()
{
    if (finder)
    {
        finder->stopBrowse(this, kServiceType, "tcp");
        finder->unregisterService(&ownService);
        finder->release();
        finder = nullptr;
    }
    if (server)
    {
        server->stop();
        server->getCore().removeHandler(this);
        server.reset();
    }
    owner = nullptr;
}

void HttpBinding::serviceAdded(INetworkServiceDescription* found)
{
    if (!found)
        return;
    const NNetworkServiceDescription service(*found);
    if (ownService.port != 0 && ownService.isSame(&service))
        return;
    const char* version = service.getProperty("Protocol Version");
    if (!version || std::strcmp(version, kProtocolVersion) != 0)
        return;
    HttpChannel* channel = nullptr;
    {
        LockScope scope(channelsLock);
        for (HttpChannel* known : channels)
            if (known->getService().isSame(&service))
                return;
        channel = new HttpChannel(service);
        channels.push_back(channel);
    }
    auto* message = new FMessage(kPortAvailable);
    channel->addRef();
    message->setObject("Port", channel, true);
    postToSelf(message);
}

void HttpBinding::serviceRemoved(INetworkServiceDescription* service)
{
    if (!service)
        return;
    HttpChannel* channel = nullptr;
    {
        LockScope scope(channelsLock);
        auto found = std::find_if(channels.begin(), channels.end(),
                                  [service](HttpChannel* known) { return known->getService().isSame(service); });
        if (found == channels.end())
            return;
        channel = *found;
        channels.erase(found);
    }
    auto* message = new FMessage(kPortUnavailable);
    message->setObject("Port", channel, true);
    postToSelf(message);
}

void HttpBinding::postToSelf(FMessage* message)
{
    // Without a messenger (a program without a main loop) the news is
    // delivered at once.
    if (FMessenger* messenger = FMessenger::instance())
    {
        messenger->post(static_cast<CmObject*>(this), message);
        return;
    }
    receiveMessage(message);
    message->release();
}

std::int32_t HttpBinding::countChannels()
{
    LockScope scope(channelsLock);
    return static_cast<std::int32_t>(channels.size());
}

std::int32_t HttpBinding::receiveMessage(FMessage* message)
{
    const bool available = message->isNamed(kPortAvailable);
    if (!available && !message->isNamed(kPortUnavailable))
        return ProtocolHandler::receiveMessage(message);
    CmObject* port = message->getObject("Port");
    if (port && port->isTypeOf("HttpChannel", true) && owner)
    {
        auto* channel = static_cast<HttpChannel*>(port);
        if (available)
            owner->nodeAvailable(channel);
        else
            owner->nodeUnavailable(channel);
    }
    return 1;
}

bool HttpBinding::isKnownPeer(const FUID& sender, const std::string& peerHost)
{
    char text[FUID::kStringSize];
    sender.toString(text);
    LockScope scope(channelsLock);
    return std::any_of(channels.begin(), channels.end(), [&](HttpChannel* channel) {
        return channel->getPeerAttribute("uniqueID") == text && channel->getHost() == peerHost;
    });
}

std::int32_t HttpBinding::handleRequest(NHttpRequest& request)
{
    if (request.getMethod() != NHttpRequest::kPost || request.getUri() != "RemoteCall")
        return 1;
    NHttpResponse& response = request.getResponse();
    response.setStatus(400);
    auto* connection = dynamic_cast<NHttpConnection*>(request.getConnection());
    std::int64_t length = 0;
    if (!connection || !request.getHeaders().getContentLength(length) || length <= 0)
        return 1;
    if (length > (server ? server->getOptions().maxBodySize : HttpServer::Options().maxBodySize))
    {
        response.setStatus(413);
        return 1;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!connection->readFully(bytes.data(), length))
        return 1;

    // The body is read first (it is bounded), so that a refused caller
    // hears the refusal rather than a connection cut in its request.
    if (!token.isPresentedBy(request.getHeaders().find("Authorization")))
    {
        response.setStatus(403);
        return 1;
    }

    FMemoryStream input;
    if (input.writeRaw(bytes.data(), length) != length)
        return 1;
    input.rewind();
    input.setFileType(typeOf(request.getHeaders()));
    FMemoryStream output;

    std::string peerHost;
    if (NStream* socketStream = connection->getSocketStream())
        peerHost = socketStream->getPeerAddress().text8();
    class KnownPeer : public ISenderCheck
    {
    public:
        KnownPeer(HttpBinding& binding, const std::string& host) : binding(binding), host(host) {}
        bool accepts(const FUID& sender) const override { return binding.isKnownPeer(sender, host); }

    private:
        HttpBinding& binding;
        const std::string& host;
    };
    IProtocolOwner* current = owner;
    const std::int32_t result = current ? current->receiveCall(&input, &output, KnownPeer(*this, peerHost)) : E_FAIL;
    // A call that failed is not answered 200, so that the caller hears of
    // it also when it wants no reply.
    if (result != 0)
    {
        response.setStatus(result == kRemoteAccessDenied ? 403 : 500);
        return 1;
    }

    response.setStatus(200);
    response.getHeaders().setContentLength(output.getSize());
    if (output.getSize() > 0)
        response.getHeaders().setContentType(output.getFileType());
    std::string answer = response.headText();
    answer.append(reinterpret_cast<const char*>(output.getData()), static_cast<std::size_t>(output.getSize()));
    (void)writeAll(*connection, answer.data(), static_cast<std::int64_t>(answer.size()));
    return 0;
}
