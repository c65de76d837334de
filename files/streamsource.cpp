/*
 * Unpacks a compression stream of known size into memory and wraps the bytes in a memory stream;
 * stream() then offers that instead of the source.
 */
#include "files/streamsource.h"

#include "files/fcompressionstream.h"
#include "files/fmemorystream.h"

#include <algorithm>

namespace
{
constexpr std::int64_t kReadStep = 65536;
} // namespace

StreamSource::StreamSource(FStream* source) : source(source)
{
    auto* compressed = dynamic_cast<FCompressionStream*>(source);
    if (!compressed || compressed->getUncompressedSize() <= 0)
        return;
    const std::int64_t wanted = std::min(compressed->getUncompressedSize(), FMemoryStream::kMaxSize);
    std::int64_t filled = 0;
    while (filled < wanted)
    {
        // A size of 150000 is read in steps of 65536, 65536 and 18928.
        const std::int64_t step = std::min(kReadStep, wanted - filled);
        if (!bytes.grow(static_cast<std::int32_t>(filled + step)))
            break;
        const std::int64_t got = compressed->readRaw(bytes.getData() + filled, step);
        if (got <= 0)
            break;
        filled += got;
    }
    bytes.setFillSize(static_cast<std::int32_t>(filled));
    // Made only after the last grow, which may move the bytes. When reading stopped early, the
    // stream covers just what arrived.
    replacement = new FMemoryStream(bytes.getData(), filled);
}

StreamSource::~StreamSource()
{
    if (replacement)
        replacement->release();
}

FStream* StreamSource::stream() const
{
    return replacement ? static_cast<FStream*>(replacement) : source;
}
