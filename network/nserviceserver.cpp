/*
 * Runs a service: a connector thread finds a free port and accepts connections, and the service
 * server announces the port and hands the connections on. The thread reports by messages, which
 * receiveMessage turns into registration with the manager and calls to onServerUp, onConnection
 * and onServerFailed. start obtains the manager and makes the connector; stop withdraws the
 * announcement and ends the thread.
 */
#include "network/nserviceserver.h"

#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "base/fthread.h"
#include "base/lockscope.h"
#include "network/inetworkfindservicemanager.h"
#include "network/nserver.h"
#include "network/nstream.h"

MetaClass NServiceServer::metaClassRecord("NServiceServer", nullptr, nullptr, &CmObject::metaClassRecord);

// Binds the first free port of the range, then accepts until stopped; posts
// what happens to its server.
class NServiceConnectorThread : public FThread
{
public:
    NServiceConnectorThread(NServiceServer& server, std::uint16_t firstPort, std::uint16_t endPort, std::int32_t protocol,
                            bool listenOnNetwork)
        : FThread("FThread"), server(server), firstPort(firstPort), endPort(endPort), protocol(protocol),
          listenOnNetwork(listenOnNetwork)
    {
        setPriority(0);
    }

    // The lock makes stop and binding exclude each other: either run sees the request before it
    // tries another port, or the listener it bound is found here and closed, which ends a blocking
    // accept. The listener is released only after the thread has ended, because run still uses it
    // until then.
    ~NServiceConnectorThread() override
    {
        {
            LockScope scope(lock);
            requestStop();
            if (listener)
                listener->close();
        }
        waitForEnd(-1);
        if (listener)
            listener->release();
    }

protected:
    std::int32_t run() override
    {
        std::uint16_t port = 0;
        {
            LockScope scope(lock);
            // endPort itself is not tried: 7000 to 7003 tries 7000, 7001 and 7002. An equal or
            // lower endPort tries none and reports failure.
            for (std::uint32_t candidate = firstPort; candidate < endPort && !listener && !isStopRequested();
                 ++candidate)
            {
                auto* made = new NServer(static_cast<std::uint16_t>(candidate), protocol);
                if (listenOnNetwork ? made->listen(1) : made->listenLocal(1))
                    listener = made;
                else
                    made->release();
            }
            if (listener)
                port = listener->getPort();
        }
        // Read without the lock, since no other thread sets listener.
        if (!listener)
        {
            post(new FMessage(NServiceServer::kServerFailed));
            return 0;
        }
        auto* up = new FMessage(NServiceServer::kServerUp);
        up->setInt("port", port);
        post(up);
        while (!isStopRequested())
        {
            NStream* stream = listener->accept();
            if (!stream)
            {
                // Only a closed listener ends the loop; after another failed accept it goes on
                // with the next connection.
                if (listener->getState() == NServer::kClosed)
                    break;
                continue;
            }
            auto* established = new FMessage(NServiceServer::kConnectionEstablished);
            // The message holds the stream, so one that is never delivered
            // goes with it.
            established->setObject("NStream", stream, true);
            post(established);
        }
        return 0;
    }

private:
    // Takes over the message. Without a messenger the server handles it directly on the connector
    // thread, and it is released here.
    void post(FMessage* message)
    {
        if (FMessenger* messenger = FMessenger::instance())
        {
            messenger->post(static_cast<CmObject*>(&server), message);
            return;
        }
        server.receiveMessage(message);
        message->release();
    }

    NServiceServer& server;
    std::uint16_t firstPort;
    std::uint16_t endPort;
    std::int32_t protocol;
    bool listenOnNetwork;
    FLock lock{"FLock"};
    NServer* listener = nullptr;
};

NServiceServer::NServiceServer(const char* name, const char* type, const char* protocol, const char* domain,
                               std::uint16_t firstPort, std::uint16_t endPort)
    : description(name ? name : "", type ? type : "", protocol ? protocol : "", domain ? domain : "local."),
      firstPort(firstPort), endPort(endPort)
{
}

// The connector goes first, so that nothing new is posted to this object once the cancel has run.
NServiceServer::~NServiceServer()
{
    // Messages still posted go (with their streams) at the cancel below.
    delete connector;
    connector = nullptr;
    if (manager)
    {
        manager->unregisterService(&description);
        manager->release();
        manager = nullptr;
    }
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<CmObject*>(this));
}

// Returns 1 when there is no manager, and no port is bound then. While a connector exists the call
// does nothing and returns 0, even if its thread has already reported failure, so stop must come
// before a new try.
std::int32_t NServiceServer::start()
{
    if (!manager)
        manager = INetworkFindServiceManager::obtain();
    if (!manager)
        return 1;
    if (connector)
        return 0;
    const std::int32_t protocol = description.protocol == "udp" ? 17 : 6;
    connector = new NServiceConnectorThread(*this, firstPort, endPort, protocol, listenOnNetwork);
    connector->start();
    return 0;
}

std::int32_t NServiceServer::stop()
{
    if (manager)
    {
        // Withdrawn before the listener closes, while the port still accepts.
        manager->unregisterService(&description);
        manager->release();
        manager = nullptr;
    }
    // Waits for the thread to end, so no further message is posted once stop returns.
    delete connector;
    connector = nullptr;
    return 0;
}

std::int32_t NServiceServer::receiveMessage(FMessage* message)
{
    if (message->isNamed(kServerUp))
    {
        const auto port = static_cast<std::uint16_t>(message->getInt("port"));
        // The port is known only now, so the description is registered here and not in start.
        description.port = port;
        // The message may have been posted before a stop and arrive after it, when the manager is
        // gone.
        if (manager)
            manager->registerService(&description);
        onServerUp(port);
        return 1;
    }
    if (message->isNamed(kConnectionEstablished))
    {
        CmObject* object = message->getObject("NStream");
        if (object && object->isTypeOf("NStream", true))
        {
            // The stream is borrowed from the message; onConnection needs a reference of its own
            // to keep it longer.
            onConnection(static_cast<NStream*>(object));
        }
        return 1;
    }
    if (message->isNamed(kServerFailed))
    {
        onServerFailed();
        return 1;
    }
    return CmObject::receiveMessage(message);
}
