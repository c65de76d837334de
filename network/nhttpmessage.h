#pragma once

// NHttpRequest and NHttpResponse: one HTTP/1.x request or response head,
// read from and written to a connection. The server core reads requests and
// writes responses; the HTTP client of the remote calls writes requests and
// reads responses. Bodies are not part of them: whoever sends one writes it
// after the head, whoever expects one reads "Content-Length" bytes after it.
//
// Reading is bounded (the peer is outside input): a line may hold at most
// kMaxLineLength bytes, a head at most kMaxHeaders header lines and
// kMaxHeadSize bytes. A head over a bound is refused with its own result, so
// that a server can answer it with the fitting status. Two
// "Content-Length" headers that differ make a head malformed.
//
// Threads: one thread uses a request or response.

#include "network/nhttpheaders.h"

#include <cstdint>
#include <memory>
#include <string>

class FStream;
class StreamTextScanner;

// How reading a head ended.
enum class NHttpReadResult
{
    Ok,
    // Nothing at all arrived (the peer closed or the wait ran out).
    Nothing,
    // A line that is not a request or status line, or a head cut short.
    Malformed,
    // The request or status line is longer than kMaxLineLength.
    LineTooLong,
    // A header line over kMaxLineLength, more than kMaxHeaders headers or a
    // head over kMaxHeadSize bytes.
    HeadTooLarge,
};

class NHttpResponse
{
public:
    static constexpr std::int32_t kMaxLineLength = 8192;
    static constexpr std::int32_t kMaxHeaders = 100;
    static constexpr std::int32_t kMaxHeadSize = 65536;

    // The reason phrase of a status; empty for a status without one.
    static const char* statusText(std::int32_t status);

    NHttpHeaders& getHeaders() { return headers; }
    const NHttpHeaders& getHeaders() const { return headers; }

    // version "HTTP/1.1" when empty, the status and its reason.
    void setStatus(std::int32_t code);
    std::int32_t getStatus() const { return status; }
    const std::string& getVersion() const { return version; }
    void setVersion(const std::string& text) { version = text; }
    const std::string& getReason() const { return reason; }

    // Reads the status line and the headers.
    NHttpReadResult read(FStream& stream);
    // Writes the status line, the headers and the empty line in one piece;
    // whether all of it was written.
    bool write(FStream& stream) const;
    // The head as it is written.
    std::string headText() const;

private:
    std::string version;
    std::int32_t status = 0;
    std::string reason;
    NHttpHeaders headers;
};

class NHttpRequest
{
public:
    static constexpr std::int32_t kGet = 0;
    static constexpr std::int32_t kPost = 1;

    NHttpRequest() = default;
    NHttpRequest(const NHttpRequest&) = delete;
    NHttpRequest& operator=(const NHttpRequest&) = delete;

    NHttpHeaders& getHeaders() { return headers; }
    const NHttpHeaders& getHeaders() const { return headers; }
    // The response, made on first use.
    NHttpResponse& getResponse();

    // version "HTTP/1.1" when empty; method "POST" for kPost, else "GET".
    void setRequest(const std::string& target, std::int32_t methodNumber);
    // kGet, kPost or -1 for any other method.
    std::int32_t getMethod() const;
    const std::string& getMethodText() const { return method; }
    const std::string& getUri() const { return uri; }
    const std::string& getVersion() const { return version; }

    // Set by the server core for a HEAD request, which it hands to the
    // handlers as a GET and of whose answer it sends the head only: a
    // handler may then leave the body out.
    bool isHeadOnly() const { return headOnly; }
    void setHeadOnly(bool only) { headOnly = only; }

    // The connection the request came on (not counted); set by the server
    // core, so that a handler reads the body and writes its answer there.
    FStream* getConnection() const { return connection; }
    void setConnection(FStream* stream) { connection = stream; }

    // Reads the request line (method, target and an "HTTP/" version, each
    // present) and the headers.
    NHttpReadResult read(FStream& stream);
    // Takes method, target and version from a request line (without its
    // line end), as read does; the fields it found are set even when the
    // line is malformed.
    NHttpReadResult readRequestLine(const std::string& line);
    bool write(FStream& stream) const;
    std::string headText() const;

private:
    std::string method;
    std::string uri;
    std::string version;
    NHttpHeaders headers;
    std::unique_ptr<NHttpResponse> response;
    FStream* connection = nullptr;
    bool headOnly = false;
};

// Reads header lines up to the empty line that ends a head; headSize counts
// the bytes of the head so far (the first line's included).
NHttpReadResult readHttpHeaders(StreamTextScanner& scanner, NHttpHeaders& headers, std::int64_t headSize);
