#pragma once

// descriptorRead: reads from a file descriptor until a count of bytes came
// or the file ended, going on after reads the system cut short or a signal
// broke off. The HTTP server's file bodies (NHttpFileBody) read with it from
// the descriptor's position, its spools (NHttpSpool) at an offset of their
// own.
//
// Threads: any; the descriptor is the caller's.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <unistd.h>

// Reads up to count bytes into bytes: from offset `at` when it is 0 or more
// (the descriptor's position stays), else from the descriptor's position.
// The bytes read: fewer than count when the file ended or a read failed.
[[nodiscard]] inline std::size_t descriptorRead(int descriptor, std::uint8_t* bytes, std::size_t count,
                                                std::int64_t at = -1)
{
    std::size_t got = 0;
    while (got < count)
    {
        const ssize_t read = at < 0 ? ::read(descriptor, bytes + got, count - got)
                                    : ::pread(descriptor, bytes + got, count - got,
                                              static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return got;
}
