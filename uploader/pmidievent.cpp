#include "uploader/pmidievent.h"

#include "base/ffreelist.h"

MetaClass PMidiEvent::metaClassRecord("PMidiEvent", createObject<PMidiEvent>, nullptr,
                                      &PEvent::metaClassRecord);

static_assert(sizeof(PMidiEvent) <= PMidiEvent::kPoolBlockSize);

PMidiEvent::PMidiEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    : status(status), data1(data1), data2(data2)
{
    flags = kMidiFlag;
}

PMidiEvent::PMidiEvent(const PMidiEvent& other)
    : PEvent(other), status(other.status), data1(other.data1), data2(other.data2),
      releaseVelocity(other.releaseVelocity), payload(other.payload)
{
    addFlags(kMidiFlag);
}

FFreeList& PMidiEvent::eventPool()
{
    static FFreeList pool(kPoolBlocks, static_cast<std::int32_t>(kPoolBlockSize));
    return pool;
}

void* PMidiEvent::operator new(std::size_t size) noexcept
{
    if (size > kPoolBlockSize)
        return nullptr;
    return eventPool().allocate();
}

void PMidiEvent::operator delete(void* block, std::size_t) noexcept
{
    eventPool().recycle(block);
}
