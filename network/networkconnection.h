#pragma once

// Connection and NetworkConnection: a direct stream connection between two
// remote-object nodes, a pair of plain TCP streams, one for each direction,
// set up by the stream servers of a StreamProtocolHandler
// (streamprotocolhandler.h).
//
// Threads: one thread writes the send stream and one reads the receive
// stream; cancel may come from any thread.

#include "base/cmobject.h"

class NStream;

class Connection : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(Connection, CmObject)

protected:
    Connection() = default;
};

class NetworkConnection : public Connection
{
public:
    DECLARE_CMOBJECT_CLASS(NetworkConnection, Connection)

    // Both streams gain a reference.
    NetworkConnection(NStream* sendStream, NStream* receiveStream);
    NetworkConnection(const NetworkConnection& other);
    NetworkConnection& operator=(const NetworkConnection&) = delete;
    ~NetworkConnection() override;
    CmObject* clone() const override { return new NetworkConnection(*this); }

    // Borrowed.
    virtual NStream* getSendStream() const { return sendStream; }
    virtual NStream* getReceiveStream() const { return receiveStream; }
    // Ends both streams (any thread).
    virtual void cancel();

private:
    NStream* sendStream;
    NStream* receiveStream;
};
