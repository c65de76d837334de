/*
 * Measures output without storing it: writes and seeks move a position, and size keeps the
 * furthest point reached.
 */
#include "files/fstreamcounter.h"

#include <algorithm>

std::int64_t FStreamCounter::writeRaw(const void*, std::int64_t count)
{
    if (count <= 0)
        return 0;
    position += count;
    // Rewriting earlier bytes adds nothing: at size 100, writing 10 from position 20 leaves 100.
    size = std::max(size, position);
    return count;
}

std::int64_t FStreamCounter::seek(std::int64_t offset, std::int32_t mode)
{
    std::int64_t target;
    if (mode == 0)
        target = offset;
    else if (mode == 1)
        target = position + offset;
    else if (mode == 2)
        target = size - offset;
    else
        return -1;
    position = std::max<std::int64_t>(target, 0);
    size = std::max(size, position);
    return position;
}
