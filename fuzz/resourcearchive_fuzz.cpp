// Resource archives read from crafted bytes. Opening must neither overrun
// nor allocate beyond the input; an archive that opens must hold only plain
// names, nest no deeper than the limit, point every file at bytes inside
// the input, and serve every entry without reading beyond its stored size.

#include "base/sharedref.h"
#include "files/ffilestream.h"
#include "files/fmemorystream.h"
#include "files/fpath.h"
#include "files/fresourcearchive.h"
#include "files/fresourceentry.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"

#include <vector>

namespace
{
void checkEntries(FResourceArchive& archive, FFileArchiveNode* folder, std::int32_t depth, std::int64_t size)
{
    FUZZ_CHECK(depth <= FFileArchiveNode::kMaxDepth);
    for (FFileArchiveNode* child = folder->firstChild(); child; child = child->nextSibling())
    {
        String name;
        child->getName(name);
        FUZZ_CHECK(FFileArchiveNode::isValidName(name));
        FUZZ_CHECK(child->getParent() == folder);
        if (child->isFolder())
        {
            checkEntries(archive, child, depth + 1, size);
            continue;
        }
        if (child->getSize() > 0)
            FUZZ_CHECK(child->getOffset() >= FResourceArchive::kHeaderSize &&
                       child->getOffset() + child->getSize() <= size);
        FPath path;
        child->buildPath(path);
        FUZZ_CHECK(archive.findNode(&path) != nullptr);
        FStream* stream = archive.openStream(&path, FFileStream::kRead, nullptr);
        if (!stream)
            continue;
        std::uint8_t buffer[4096];
        std::int64_t total = 0;
        std::int64_t got = 0;
        while ((got = stream->readRaw(buffer, sizeof buffer)) > 0)
            total += got;
        FUZZ_CHECK(total <= child->getUncompressedSize());
        archive.closeStream(stream);
    }
}
} // namespace

void fuzzResourceArchive(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(size)));
    SharedRef<FResourceArchive> archive(new FResourceArchive(stream.get()));
    FResourceArchive::setShowArchiveErrors(false);
    if (!archive->open())
    {
        FUZZ_CHECK(archive->getRoot() == nullptr);
        return;
    }
    FUZZ_CHECK(archive->getRoot() != nullptr && archive->getRoot()->isFolder());
    checkEntries(*archive, archive->getRoot(), 0, static_cast<std::int64_t>(size));
}
