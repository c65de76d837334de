/*
 * Holds one counted reference on each of two streams while the connection lives, and passes cancel
 * on to both; either stream may be null.
 */
#include "network/networkconnection.h"

#include "network/nstream.h"

MetaClass Connection::metaClassRecord("Connection", nullptr, nullptr, nullptr);
MetaClass NetworkConnection::metaClassRecord("NetworkConnection", nullptr, nullptr, nullptr);

NetworkConnection::NetworkConnection(NStream* sendStream, NStream* receiveStream)
    : sendStream(sendStream), receiveStream(receiveStream)
{
    if (sendStream)
        sendStream->addRef();
    if (receiveStream)
        receiveStream->addRef();
}

// Delegating to the two-stream constructor gives the copy references of its own, so original and
// copy can be destroyed in either order.
NetworkConnection::NetworkConnection(const NetworkConnection& other)
    : NetworkConnection(other.sendStream, other.receiveStream)
{
}

NetworkConnection::~NetworkConnection()
{
    if (sendStream)
        sendStream->release();
    if (receiveStream)
        receiveStream->release();
}

void NetworkConnection::cancel()
{
    if (sendStream)
        sendStream->cancel();
    if (receiveStream)
        receiveStream->cancel();
}
