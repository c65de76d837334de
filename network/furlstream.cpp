/*
 * Layers optional TLS and a 4096-byte read-ahead block over a plain socket stream. A connection
 * has to exist before startTls, and startTls has to come before the first read, because bytes
 * already in the block make it refuse. From then on the tls pointer alone decides the route:
 * receiveSome and writeRaw test it on each call. Reads pass through readRaw, which empties the
 * block before it asks receiveSome for more.
 */
#include "network/furlstream.h"

#include "network/nsocket.h"
#include "network/tlsconnection.h"

#include <cstring>

MetaClass FUrlStream::metaClassRecord("FUrlStream", createObject<FUrlStream>, nullptr,
                                      &NStream::metaClassRecord);

FUrlStream::FUrlStream() : NStream(true) {}

FUrlStream::FUrlStream(const FUrlStream& other) : NStream(other), UrlBoundStream()
{
    // The bytes of a TLS connection mean nothing without its session, and
    // writing into it in the clear is what TLS is there to prevent: the copy
    // of a secure stream has no connection.
    if (other.tls && socket)
    {
        socket->release();
        socket = nullptr;
        connected = false;
    }
}

// Defined here because unique_ptr needs the complete TlsConnection to delete it, and the header
// only declares that class.
FUrlStream::~FUrlStream() = default;

bool FUrlStream::startTls(const char* host, const ConstString& trustFile, String& error)
{
    tls.reset();
    if (!socket || !connected)
    {
        error.assign8("Not connected");
        return false;
    }
    // The server speaks first only after the handshake began; bytes already
    // here are none of its.
    if (readAheadStart < readAheadEnd)
    {
        error.assign8("Unexpected data before the secure connection");
        return false;
    }
    auto connection = std::make_unique<TlsConnection>(*socket, timeoutMs);
    if (!connection->start(host, trustFile, error))
    {
        // The local connection is destroyed on return, so its timeout has to be carried over
        // first.
        timedOut = timedOut || connection->hasTimedOut();
        return false;
    }
    // Stored only after the handshake succeeded, so isSecure stays false after a failed one.
    tls = std::move(connection);
    return true;
}

bool FUrlStream::connect(const char* host, std::uint16_t port, std::int32_t protocol)
{
    // The TLS object was built on the old socket and must not outlive it.
    tls.reset();
    readAheadStart = readAheadEnd = 0;
    return NStream::connect(host, port, protocol);
}

std::int64_t FUrlStream::receiveSome(void* buffer, std::int64_t size)
{
    if (tls)
    {
        const std::int64_t got = tls->read(buffer, size);
        timedOut = timedOut || tls->hasTimedOut();
        return got;
    }
    // Capped at 1 GiB so the size fits 32 bits; readRaw loops for the rest.
    return receiveOnce(buffer, size > 0x40000000 ? 0x40000000 : static_cast<std::int32_t>(size));
}

std::int64_t FUrlStream::readRaw(void* buffer, std::int64_t size)
{
    if (!isNetworkAvailable() || !socket || !buffer || size <= 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    std::int64_t total = 0;
    while (total < size && !cancelled)
    {
        if (readAheadStart < readAheadEnd)
        {
            const std::int64_t waiting = readAheadEnd - readAheadStart;
            const std::int64_t taken = waiting < size - total ? waiting : size - total;
            std::memcpy(bytes + total, readAhead + readAheadStart, static_cast<std::size_t>(taken));
            readAheadStart += static_cast<std::int32_t>(taken);
            total += taken;
            continue;
        }
        // Large reads go straight to the buffer; small ones fill the block.
        if (size - total >= kReadAhead)
        {
            const std::int64_t got = receiveSome(bytes + total, size - total);
            if (got <= 0)
                break;
            total += got;
            continue;
        }
        // The block is empty here, so overwriting it loses nothing. Example: 10000 bytes wanted,
        // 8000 arrive directly; the remaining 2000 are below 4096, so the block is filled, and of
        // 4096 received 2096 wait for the next call.
        const std::int64_t got = receiveSome(readAhead, kReadAhead);
        if (got <= 0)
            break;
        readAheadStart = 0;
        readAheadEnd = static_cast<std::int32_t>(got);
    }
    // Counts bytes delivered to the caller, not those still waiting in the block.
    bytesReceived += total;
    teeBytes(buffer, total);
    return total;
}

std::int64_t FUrlStream::writeRaw(const void* buffer, std::int64_t size)
{
    if (!tls)
        return NStream::writeRaw(buffer, size);
    if (!buffer || size <= 0 || cancelled)
        return 0;
    const std::int64_t written = tls->write(buffer, size);
    timedOut = timedOut || tls->hasTimedOut();
    if (written <= 0)
        return 0;
    teeBytes(buffer, written);
    return written;
}
