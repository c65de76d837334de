// The binary attribute format read from a crafted stream in either byte
// order, with either object archive around it (for the object codes that
// read through the enclosing archive). The tree read is then used as a
// loaded document would be, and written and read back: what the writer makes
// of a tree must read back to a tree that writes as many bytes (the ids of
// object records are the objects' addresses, so the bytes themselves differ).

#include "base/fobjectstreamarchive.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "fuzz/loadedobject.h"

#include <cstring>
#include <memory>

namespace
{
// The bytes a tree writes itself to, empty when it could not be written.
std::vector<std::uint8_t> bytesOfTree(FAttributes* tree)
{
    FMemoryStream stream;
    FBinaryAttrArchive archive(&stream, FBinaryAttrArchive::kWriting);
    if (!archive.write(tree))
        return {};
    return {stream.getData(), stream.getData() + stream.getSize()};
}
} // namespace

void fuzzBinaryAttrArchive(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t options = input.takeByte();
    const std::vector<std::uint8_t> bytes = input.takeRest();

    FMemoryStream stream(const_cast<std::uint8_t*>(bytes.data()), static_cast<std::int64_t>(bytes.size()));
    stream.byteSwap = options & 1;
    std::unique_ptr<FObjectArchive> objects;
    if (options & 2)
        objects = std::make_unique<FBinaryObjectArchive>(&stream, false);
    else
        objects = std::make_unique<FObjectStreamArchive>(&stream, false);

    auto* tree = new FAttributes;
    FBinaryAttrArchive reader(&stream, FBinaryAttrArchive::kReading, objects.get());
    if (reader.read(tree))
    {
        const std::vector<std::uint8_t> written = bytesOfTree(tree);
        if (!written.empty())
        {
            FMemoryStream again(const_cast<std::uint8_t*>(written.data()),
                                static_cast<std::int64_t>(written.size()));
            auto* copy = new FAttributes;
            FBinaryAttrArchive rereader(&again, FBinaryAttrArchive::kReading);
            FUZZ_CHECK(rereader.read(copy));
            FUZZ_CHECK(bytesOfTree(copy).size() == written.size());
            copy->release();
        }
    }
    useLoadedObject(tree);
    tree->release();
}
