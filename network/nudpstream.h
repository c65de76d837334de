#pragma once

// NUDPStream: NStream over a connected UDP socket; connect always fills the
// address fields. Reads and writes are those of NStream.

#include "network/nstream.h"

class NUDPStream : public NStream
{
public:
    DECLARE_CMOBJECT_CLASS(NUDPStream, NStream)

    NUDPStream() : NStream(true) {}
    CmObject* clone() const override { return new NUDPStream(*this); }

protected:
    NUDPStream(const NUDPStream& other) = default;
    std::int32_t socketType() const override;
    bool fillsNames() const override { return true; }
};
