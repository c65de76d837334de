// The object stream archive reading a crafted stream: every object it hands
// out is then used as a loaded document would be.

#include "base/fobjectstreamarchive.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/loadedobject.h"

void fuzzObjectStreamArchive(const std::uint8_t* data, std::size_t size)
{
    FMemoryStream stream(const_cast<std::uint8_t*>(data), static_cast<std::int64_t>(size));
    FObjectStreamArchive archive(&stream, false);
    // Every marker takes at least four bytes, so the loop ends with the input.
    while (archive.status() == FObjectArchive::kOk && stream.tell() < stream.getSize())
    {
        CmObject* object = archive.readObject(nullptr);
        useLoadedObject(object);
        if (object)
            object->release();
    }
}
