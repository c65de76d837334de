/*
 * Reads an owned descriptor block by block, with remaining counting down from the announced length
 * so that no read goes past it.
 */
#include "network/nhttpfilebody.h"

#include "base/fstream.h"
#include "network/descriptorread.h"

#include <algorithm>
#include <unistd.h>

NHttpFileBody::NHttpFileBody(int descriptor, std::int64_t length)
    : descriptor(descriptor), remaining(std::max<std::int64_t>(length, 0))
{
}

NHttpFileBody::~NHttpFileBody()
{
    if (descriptor >= 0)
        (void)::close(descriptor);
}

bool NHttpFileBody::readBlock(std::vector<std::uint8_t>& out, std::size_t most)
{
    // With 100000 bytes remaining and the default 65536, the first call wants 65536 and the second
    // 34464.
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(remaining, static_cast<std::int64_t>(most)));
    const std::size_t start = out.size();
    out.resize(start + want);
    const std::size_t got = descriptorRead(descriptor, out.data() + start, want);
    // Drops the unfilled tail after a short read, so out gains only bytes that came from the file.
    out.resize(start + got);
    remaining -= static_cast<std::int64_t>(got);
    return got == want;
}

bool NHttpFileBody::copyTo(FStream& stream)
{
    std::vector<std::uint8_t> block;
    while (remaining > 0)
    {
        block.clear();
        if (!readBlock(block))
            return false;
        const auto size = static_cast<std::int64_t>(block.size());
        if (stream.writeRaw(block.data(), size) != size)
            return false;
    }
    return true;
}
