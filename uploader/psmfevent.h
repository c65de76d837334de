#pragma once

// PSmfEvent: a meta event of a standard MIDI file (type byte and data
// block). It is no MIDI event: it lives on the general heap, not in the
// event pool, and its length is always 0.

#include "uploader/pevent.h"

#include <cstdint>

class PSmfEvent : public PEvent
{
public:
    DECLARE_CMOBJECT_CLASS(PSmfEvent, PEvent)

    // Meta type 0x2F (end of track), no data.
    PSmfEvent() = default;
    // Duplicates the data block.
    PSmfEvent(const PSmfEvent& other);
    PSmfEvent& operator=(const PSmfEvent&) = delete;
    ~PSmfEvent() override;

    CmObject* clone() const override { return new PSmfEvent(*this); }
    double getLength() override { return 0.0; }

    // Copies count bytes; false for a negative count or when memory runs out
    // (the event then keeps no data).
    bool setData(const std::uint8_t* bytes, std::int32_t count);
    const std::uint8_t* getData() const { return data; }
    std::int32_t getDataLength() const { return dataLength; }

    std::uint8_t metaType = 0x2F;
    // Stored and copied only.
    std::int32_t extra = 0;

private:
    std::int32_t dataLength = 0;
    std::uint8_t* data = nullptr;
};
