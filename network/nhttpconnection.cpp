#include "network/nhttpconnection.h"

#include "network/nhttpfilebody.h"
#include "network/nsocket.h"
#include "network/nstream.h"

#include "platform/win32/ws2_32.h"

#include <algorithm>
#include <cstring>
#include <utility>

NHttpConnection::NHttpConnection(NStream* stream) : NHttpConnection(stream, stream)
{
}

NHttpConnection::NHttpConnection(NStream* stream, NHttpBytes received, const AnswerRoom& room)
    : source(stream), sink(stream), socketStream(stream), input(std::move(received)), keepsUnsent(true),
      room(&room)
{
    // One reference as the source, one as the sink.
    if (stream)
    {
        stream->addRef();
        stream->addRef();
    }
    ended = true;
}

NHttpConnection::NHttpConnection(FStream* source, FStream* sink)
    : source(source), sink(sink), socketStream(dynamic_cast<NStream*>(source))
{
    if (source)
        source->addRef();
    if (sink)
        sink->addRef();
    input.reserve(kReadAhead);
}

NHttpConnection::~NHttpConnection()
{
    (void)send();
    // Its room too, which the server counted.
    std::vector<std::uint8_t>().swap(output);
    countHeld();
    if (sink)
        sink->release();
    if (source)
        source->release();
}

std::int64_t NHttpConnection::readRaw(void* buffer, std::int64_t size)
{
    if (!source || !buffer || size <= 0)
        return 0;
    if (inputAt >= input.size())
    {
        // A connection that ended (or ran out of time) stays ended.
        if (ended)
            return 0;
        // Whatever waits to go out goes before waiting for the peer, who may
        // be waiting for it.
        if (!send())
            return 0;
        input.resize(kReadAhead);
        inputAt = 0;
        std::int64_t got = -1;
        if (!socketStream)
            got = source->readRaw(input.data(), kReadAhead);
        else if (NSocket* socket = socketStream->getSocket(); socket && !socketStream->isCancelled())
        {
            // One receive: a socket stream's own read would wait for all
            // 4 KB. The wait is the socket stream's time-out, cut to what is
            // left before the deadline.
            std::int32_t timeout = socketStream->getTimeout();
            if (deadline)
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      *deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0)
                {
                    pastDeadline = true;
                    ended = true;
                    input.clear();
                    return 0;
                }
                if (timeout <= 0 || left < timeout)
                    timeout = static_cast<std::int32_t>(left);
            }
            if (timeout <= 0 || socket->wait(NSocket::kReadable, timeout))
                got = socket->receive(input.data(), static_cast<std::int32_t>(kReadAhead));
            else if (deadline && std::chrono::steady_clock::now() >= *deadline)
                pastDeadline = true;
            else
                timedOut = true;
        }
        input.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        if (got <= 0)
        {
            ended = true;
            return 0;
        }
    }
    const std::int64_t available = static_cast<std::int64_t>(input.size() - inputAt);
    const std::int64_t count = size < available ? size : available;
    std::memcpy(buffer, input.data() + inputAt, static_cast<std::size_t>(count));
    inputAt += static_cast<std::size_t>(count);
    received += count;
    return count;
}

bool NHttpConnection::peek(char& next)
{
    if (inputAt >= input.size())
    {
        char byte = 0;
        if (readRaw(&byte, 1) != 1)
            return false;
        // Put back: the byte is still in the read-ahead.
        --inputAt;
        --received;
    }
    next = static_cast<char>(input[inputAt]);
    return true;
}

bool NHttpConnection::readFully(void* buffer, std::int64_t size)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::int64_t total = 0;
    while (total < size)
    {
        const std::int64_t got = readRaw(bytes + total, size - total);
        if (got <= 0)
            return false;
        total += got;
    }
    return true;
}

std::int64_t NHttpConnection::writeRaw(const void* buffer, std::int64_t size)
{
    // Nothing goes after a file's body.
    if (!sink || !buffer || size <= 0 || failed || file)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    if (!keepsUnsent)
    {
        output.insert(output.end(), bytes, bytes + size);
        if (static_cast<std::int64_t>(output.size()) >= kSendThreshold && !send())
            return 0;
        return size;
    }
    // What fits is kept in memory; once the socket takes no more, the rest
    // waits in the spool, within the server's bound, and past it for room.
    std::int64_t taken = 0;
    while (taken < size)
    {
        if (!spooling())
        {
            const std::int64_t count = std::min(kMaxUnsent - kept(), size - taken);
            if (count > 0)
            {
                keep(bytes + taken, static_cast<std::size_t>(count));
                taken += count;
                continue;
            }
        }
        if (!sendAvailable())
            return 0;
        if (!spooling() && kept() < kMaxUnsent)
            continue;
        taken += static_cast<std::int64_t>(spoolSome(bytes + taken, static_cast<std::size_t>(size - taken)));
        if (taken < size && !waitForRoom())
            return 0;
    }
    if (static_cast<std::int64_t>(output.size()) >= kSendThreshold && !sendAvailable())
        return 0;
    return size;
}

std::size_t NHttpConnection::spoolSome(const std::uint8_t* bytes, std::size_t count)
{
    if (!room->spools || spoolUnavailable)
        return 0;
    if (!spool)
    {
        spool = NHttpSpool::open(room->spoolFolder, *room->spools);
        // Not tried again for this answer: its writes wait for room.
        spoolUnavailable = !spool;
        if (!spool)
            return 0;
    }
    return spool->append(bytes, count);
}

void NHttpConnection::keep(const std::uint8_t* bytes, std::size_t count)
{
    // What was sent makes room at the front.
    if (sentAt > 0)
    {
        output.erase(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(sentAt));
        sentAt = 0;
    }
    // Grows as usual up to the bound, not past it.
    const std::size_t needed = output.size() + count;
    if (needed > output.capacity())
        output.reserve(std::max(needed, std::min(2 * output.capacity(), static_cast<std::size_t>(kMaxUnsent))));
    output.insert(output.end(), bytes, bytes + count);
    countHeld();
}

bool NHttpConnection::send()
{
    if (keepsUnsent)
        return sendAvailable();
    if (output.empty())
        return !failed;
    const std::int64_t size = static_cast<std::int64_t>(output.size());
    const bool whole = sink && sink->writeRaw(output.data(), size) == size;
    output.clear();
    if (!whole)
        failed = true;
    return whole;
}

bool NHttpConnection::sendAvailable()
{
    NSocket* socket = socketStream ? socketStream->getSocket() : nullptr;
    if (!socket || socketStream->isCancelled())
        failed = true;
    while (!failed)
    {
        if (sentAt == output.size())
        {
            // What waits in the spool follows what memory held.
            if (!spooling())
                break;
            output.clear();
            sentAt = 0;
            const bool whole = spool->readBlock(output, NHttpFileBody::kBlockSize);
            countHeld();
            if (!whole)
            {
                failed = true;
                break;
            }
        }
        const std::size_t left = output.size() - sentAt;
        const int sent = ::send(socket->getHandle(), reinterpret_cast<const char*>(output.data() + sentAt),
                                static_cast<int>(std::min<std::size_t>(left, 0x40000000)), 0);
        if (sent > 0)
        {
            sentAt += static_cast<std::size_t>(sent);
            progress.sent(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            break;
        failed = true;
    }
    if (failed || sentAt == output.size())
    {
        output.clear();
        sentAt = 0;
    }
    return !failed;
}

bool NHttpConnection::waitForRoom()
{
    // The poll tells of room only once a good part of what the socket holds
    // went out, which a slow reader may take longer than the time-out for:
    // what the client took is looked at again at least once a time-out, and
    // the client is given up once it took nothing for that long.
    using namespace std::chrono;
    const std::int32_t timeout = room->sendTimeoutMs;
    while (sendAvailable())
    {
        if (kept() < kMaxUnsent && !spooling())
            break;
        const auto now = steady_clock::now();
        // Watched from the first wait on (an answer that never waits costs
        // nothing), which the send clock counts from.
        if (!watching)
        {
            progress.start(socketStream->getSocket()->getHandle());
            watching = true;
            lastTaken = now;
        }
        else if (progress.tookSinceLastCheck())
        {
            lastTaken = now;
        }
        std::int32_t wait = 0;
        if (timeout > 0)
        {
            const auto left = duration_cast<milliseconds>(lastTaken + milliseconds(timeout) - now).count();
            if (left <= 0)
            {
                timedOut = true;
                failed = true;
                break;
            }
            wait = static_cast<std::int32_t>(left);
        }
        (void)socketStream->getSocket()->wait(NSocket::kWritable, wait);
    }
    return !failed;
}

bool NHttpConnection::sendFile(std::unique_ptr<NHttpFileBody> body)
{
    if (!body || failed || file)
        return false;
    if (!keepsUnsent)
    {
        if (!body->copyTo(*this))
            failed = true;
        return !failed;
    }
    file = std::move(body);
    // After spooled bytes the whole body waits for the loop.
    if (spooling())
        return sendAvailable();
    // The first block goes with the head from here, so a small file's whole
    // answer leaves at once and its connection can stay with this worker
    // for the next request, as any answer that goes out whole; the loop
    // takes only what follows (so what is kept for it grows by one block at
    // most).
    const bool whole = file->readBlock(output);
    countHeld();
    if (file->getRemaining() == 0)
        file.reset();
    const bool sent = sendAvailable();
    if (!whole)
        failed = true;
    return sent && whole;
}

std::unique_ptr<NHttpFileBody> NHttpConnection::takeFile()
{
    if (!keepsUnsent || failed)
        return nullptr;
    return std::move(file);
}

std::unique_ptr<NHttpSpool> NHttpConnection::takeSpool()
{
    if (!keepsUnsent || failed || !spooling())
        return nullptr;
    return std::move(spool);
}

std::vector<std::uint8_t> NHttpConnection::takeUnsent()
{
    if (!keepsUnsent || failed)
        return {};
    output.erase(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(sentAt));
    sentAt = 0;
    std::vector<std::uint8_t> unsent;
    unsent.swap(output);
    countHeld();
    return unsent;
}

void NHttpConnection::countHeld()
{
    if (!room || !room->heldBytes)
        return;
    const auto now = static_cast<std::int64_t>(output.capacity());
    *room->heldBytes += now - heldCounted;
    heldCounted = now;
}

bool NHttpConnection::hasTimedOut() const
{
    return pastDeadline || timedOut;
}

void NHttpConnection::cancel()
{
    if (socketStream)
        socketStream->cancel();
}
