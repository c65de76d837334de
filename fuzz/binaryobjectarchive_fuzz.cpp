// The binary object file archive reading a crafted file: every object it
// hands out is then used as a loaded document would be.

#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/loadedobject.h"

void fuzzBinaryObjectArchive(const std::uint8_t* data, std::size_t size)
{
    FMemoryStream stream(const_cast<std::uint8_t*>(data), static_cast<std::int64_t>(size));
    FBinaryObjectArchive archive(&stream, false);
    while (archive.status() == FObjectArchive::kOk && stream.tell() < stream.getSize())
    {
        const std::int64_t before = stream.tell();
        CmObject* object = archive.readObject(nullptr);
        useLoadedObject(object);
        if (object)
            object->release();
        // A record of an unknown class is skipped with the status left at 0;
        // one that did not advance would be read forever.
        if (stream.tell() <= before)
            break;
    }
}
