#pragma once

// NStream: a TCP connection as a stream of the framework. Typed values go
// through its streamer in network byte order (the swap flag is set), whole
// objects through the object archives; the HTTP client's URL stream is built
// on it. Seeking is not supported; tell answers the bytes received.
//
// Without the sockets library (the start-up procedure "NStream", order 50,
// starts it) every operation does nothing and answers 0, false or -1.
//
// A time-out (setTimeout, none by default) bounds connecting and every wait
// for the peer while reading or writing; a transfer that runs into it stops
// short and hasTimedOut tells so.
//
// Threads: one thread uses a stream; another may call cancel to end a read
// that blocks.

#include "base/fstream.h"
#include "base/fstring.h"

#include <atomic>
#include <cstdint>

class NSocket;

class NStream : public FStream
{
public:
    DECLARE_CMOBJECT_CLASS(NStream, FStream)

    // Whether the start-up procedure started the sockets library.
    static bool isNetworkAvailable();

    // The longest line readLine takes.
    static constexpr std::int32_t kMaxLineLength = 8192;

    // An unconnected stream; with resolveNames connect fills the address
    // fields.
    explicit NStream(bool resolveNames = true);
    // Over an accepted socket (the stream takes its own reference): connected,
    // peer fields filled.
    explicit NStream(NSocket* acceptedSocket);
    // Shares the other stream's socket and tee stream.
    NStream(const NStream& other);
    NStream& operator=(const NStream&) = delete;
    ~NStream() override;
    CmObject* clone() const override { return new NStream(*this); }

    // host: dotted address or name; protocol: 6 for TCP. Replaces the
    // previous socket.
    virtual bool connect(const char* host, std::uint16_t port, std::int32_t protocol);
    // Closes the socket; false without the sockets library.
    virtual bool close();
    // Reads up to and including an LF or a zero byte. When more than one
    // byte came, the last one (and a CR before an LF) reads as a zero
    // character while the length keeps counting them, so "abc" CR LF gives
    // the text abc with length 5; a lone LF stays as it is. The length, or
    // -1 when cancelled, when nothing came at all, or for a line longer than
    // kMaxLineLength.
    virtual std::int32_t readLine(String& line);
    // Once: ends the stream for good and closes the socket. Any thread.
    virtual void cancel();

    // Receives a copy of every block read or written (the stream holds a
    // reference).
    void setTeeStream(FStream* stream);
    void clearTeeStream() { setTeeStream(nullptr); }

    // Milliseconds; 0 waits without limit.
    void setTimeout(std::int32_t milliseconds) { timeoutMs = milliseconds < 0 ? 0 : milliseconds; }
    std::int32_t getTimeout() const { return timeoutMs; }
    bool hasTimedOut() const { return timedOut; }

    bool isConnected() const { return connected; }
    bool isCancelled() const { return cancelled; }
    // Borrowed; null until connected.
    NSocket* getSocket() const { return socket; }
    const FString& getPeerAddress() const { return peerAddress; }
    std::uint16_t getPeerPort() const { return peerPort; }
    const FString& getLocalAddress() const { return localAddress; }
    std::uint16_t getLocalPort() const { return localPort; }
    std::int64_t getBytesReceived() const { return bytesReceived; }

    void rewind() override { bytesReceived = 0; }
    void flush() override {}
    bool isValid() override { return true; }
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;
    std::int64_t seek(std::int64_t, std::int32_t) override { return 0; }
    std::int64_t tell() override { return bytesReceived; }
    using FStream::seek;
    using FStream::tell;

protected:
    // The socket type connect makes (stream here, datagram for UDP).
    virtual std::int32_t socketType() const;
    // Whether connect fills the address fields.
    virtual bool fillsNames() const { return resolveNames; }
    // Makes a new socket of the type (releasing the previous one).
    bool makeSocket(std::int32_t type, std::int32_t protocol);
    // Waits for the peer within the time-out; false (timed out or failed)
    // stops the transfer.
    bool waitFor(std::int32_t direction);
    // One wait and one receive of at most size bytes: the bytes, 0 at the
    // end, -1 on failure or time-out. Counts nothing.
    std::int32_t receiveOnce(void* buffer, std::int32_t size);
    void fillPeerFields();
    void fillLocalFields();
    void teeBytes(const void* data, std::int64_t count);

    NSocket* socket = nullptr;
    std::atomic<bool> cancelled{false};
    bool connected = false;
    FString peerAddress;
    std::uint16_t peerPort = 0;
    FString localAddress;
    std::uint16_t localPort = 0;
    std::int64_t bytesReceived = 0;
    FStream* teeStream = nullptr;
    bool resolveNames;
    std::int32_t timeoutMs = 0;
    bool timedOut = false;
};

// The dotted form of an IPv4 address in network byte order.
String dottedAddress(std::uint32_t address);
