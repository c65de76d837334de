#pragma once

// FUrlStream: the socket stream an HTTP handler reads a URL's answer from.
// It knows its URL (UrlBoundStream), so the file system's closeStream hands
// it back to the URL's handler. For "https" it speaks TLS: once startTls
// succeeded every byte read or written goes through the TLS connection, and
// nothing goes out in the clear before that.
//
// Reads come through a small read-ahead block of the stream itself, so the
// HTTP client can read the response head byte by byte without a receive
// per byte; what was read ahead is the body's start and the next reads
// deliver it.

#include "files/urlboundstream.h"
#include "network/nstream.h"

#include <cstdint>
#include <memory>

class TlsConnection;

class FUrlStream : public NStream, public UrlBoundStream
{
public:
    DECLARE_CMOBJECT_CLASS(FUrlStream, NStream)

    FUrlStream();
    ~FUrlStream() override;
    // A copy shares a plain connection; the copy of a secure stream has
    // none. It is bound to no URL.
    CmObject* clone() const override { return new FUrlStream(*this); }

    // The TLS handshake over the connected socket, verifying the server
    // against the trust store (trustFile empty: the system's) and the host
    // name. False with the reason in error.
    [[nodiscard]] bool startTls(const char* host, const ConstString& trustFile, String& error);
    bool isSecure() const { return tls != nullptr; }

    // Replacing the connection ends TLS.
    bool connect(const char* host, std::uint16_t port, std::int32_t protocol) override;
    [[nodiscard]] std::int64_t readRaw(void* buffer, std::int64_t size) override;
    [[nodiscard]] std::int64_t writeRaw(const void* buffer, std::int64_t size) override;

protected:
    FUrlStream(const FUrlStream& other);

private:
    static constexpr std::int32_t kReadAhead = 4096;

    // One receive (through TLS when it runs): the bytes, 0 at the end, -1
    // on failure.
    std::int64_t receiveSome(void* buffer, std::int64_t size);

    std::unique_ptr<TlsConnection> tls;
    char readAhead[kReadAhead];
    std::int32_t readAheadStart = 0;
    std::int32_t readAheadEnd = 0;
};
