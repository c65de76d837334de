/*
 * Registers a factory for its protocol at start-up and gives such URLs a connected NStream. open
 * makes the connection and hands over the stream only on success; close ends the connection, then
 * gives the stream up.
 */
#include "network/nurlmsghandler.h"

#include "base/onetimeprocedure.h"
#include "files/furl.h"
#include "network/nmessenger.h"
#include "network/nstream.h"

MetaClass NUrlMsgHandler::metaClassRecord("NUrlMsgHandler", createObject<NUrlMsgHandler>, nullptr,
                                          &FUrlHandler::metaClassRecord);

namespace
{

FUrlHandler* createMessageHandler(FUrl* url)
{
    return new NUrlMsgHandler(url);
}

bool registerMessageHandler()
{
    return FUrlHandler::registerHandler(NUrlMsgHandler::kProtocol, NMessenger::kMessagePort, createMessageHandler);
}

OneTimeProcedure messageHandlerProcedure(true, registerMessageHandler, "NUrlMsgHandler", 50);

} // namespace

bool NUrlMsgHandler::open()
{
    if (!url)
        return false;
    const std::uint16_t port = url->getPort() != 0 ? url->getPort() : NMessenger::kMessagePort;
    String host(url->getHost());
    auto* connection = new NStream(true);
    if (!connection->connect(host.text8(), port, 6))
    {
        // holdStream has not been given this stream yet, so it is released here.
        connection->release();
        return false;
    }
    holdStream(connection);
    return true;
}

bool NUrlMsgHandler::close()
{
    // Closed explicitly first, since a clone of the stream may still share its socket.
    if (auto* connection = dynamic_cast<NStream*>(stream))
        connection->close();
    dropStream();
    return true;
}
