#pragma once

// NUrlMsgHandler: the URL handler of the protocol "stmp", the messenger's
// message port of a peer: opening connects a socket stream to the URL's
// host and port (6991 when the URL names none), and the stream carries one
// message in the messenger's network form (NMessenger::writeMessage).
//
// Threads: one thread uses a handler.

#include "files/furlhandler.h"

class NUrlMsgHandler : public FUrlHandler
{
public:
    DECLARE_CMOBJECT_CLASS(NUrlMsgHandler, FUrlHandler)

    static constexpr const char* kProtocol = "stmp";

    explicit NUrlMsgHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
    CmObject* clone() const override { return new NUrlMsgHandler(url); }

    [[nodiscard]] bool open() override;
    bool close() override;
};
