/*
 * Holds one meta event's type byte and a heap copy of its data, which setData replaces and the
 * destructor frees.
 */
#include "uploader/psmfevent.h"

#include <cstring>
#include <new>

MetaClass PSmfEvent::metaClassRecord("PSmfEvent", createObject<PSmfEvent>, nullptr, &PEvent::metaClassRecord);

PSmfEvent::PSmfEvent(const PSmfEvent& other) : PEvent(other), metaType(other.metaType), extra(other.extra)
{
    setData(other.data, other.data ? other.dataLength : 0);
}

PSmfEvent::~PSmfEvent()
{
    delete[] data;
}

bool PSmfEvent::setData(const std::uint8_t* bytes, std::int32_t count)
{
    // The old block goes first, so a failed call leaves the event empty; bytes must not point into
    // it.
    delete[] data;
    data = nullptr;
    dataLength = 0;
    if (count < 0 || (count > 0 && !bytes))
        return false;
    if (count == 0)
        return true;
    data = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(count)];
    if (!data)
        return false;
    std::memcpy(data, bytes, static_cast<std::size_t>(count));
    dataLength = count;
    return true;
}
