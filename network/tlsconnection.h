#pragma once

// TlsConnection: the TLS client side of one connected socket, for "https".
// The server's certificate chain is verified against the trust store (the
// system's, or a file of trusted certificates in PEM form), and its name
// against the host the URL names (a DNS name, or an IPv4 address in the
// certificate's addresses); TLS 1.2 is the oldest version spoken. Nothing is
// sent before the handshake has verified the server.
//
// The records travel through the socket's own send and receive, each wait
// for the peer bounded by the time-out (0: no limit).
//
// Used by one thread; the socket may be closed from another to end it.

#include "base/fstring.h"

#include <cstdint>
#include <memory>

class NSocket;

class TlsConnection
{
public:
    // The socket must outlive the connection.
    TlsConnection(NSocket& socket, std::int32_t timeoutMs);
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;
    ~TlsConnection();

    // The handshake with the server named host. trustFile empty: the
    // system's trust store. False with a reason in error (certificate not
    // trusted, name mismatch, no TLS, time-out, ...).
    [[nodiscard]] bool start(const char* host, const ConstString& trustFile, String& error);
    // Bytes read (up to size), 0 at the end of the data, -1 on failure.
    std::int64_t read(void* buffer, std::int64_t size);
    // Bytes written, -1 on failure.
    std::int64_t write(const void* data, std::int64_t size);
    // Whether a wait for the peer ran out of time.
    bool hasTimedOut() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
