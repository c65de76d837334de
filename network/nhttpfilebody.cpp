#include "network/nhttpfilebody.h"

#include "base/fstream.h"

#include <algorithm>
#include <cerrno>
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
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(remaining, static_cast<std::int64_t>(most)));
    const std::size_t start = out.size();
    out.resize(start + want);
    std::size_t got = 0;
    while (got < want)
    {
        const ssize_t count = ::read(descriptor, out.data() + start + got, want - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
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
