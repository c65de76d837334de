#pragma once

// NHttpRequestReader: finds one request's head in the bytes of a connection
// as they arrive, and checks its framing before anyone acts on it. The HTTP
// server feeds it whatever a socket had ready, so no thread waits on a
// connection that trickles; NHttpServerCore::handleConnection feeds it from
// a stream. Either way a request ends where the same rules say.
//
// take() is given bytes in pieces of any size; it takes those of the head,
// up to and including the empty line that ends it, and no byte more. The
// whole head is then parsed (NHttpRequest::read) and checked. Refused, with
// the status to answer:
// - a line not ended by CR LF (a lone LF or CR), at once: 400;
// - a request line over NHttpResponse::kMaxLineLength: 414; a header line
//   over it, more than kMaxHeaders headers or a head over kMaxHeadSize: 431
//   (as soon as the bound is passed, not at the head's end);
// - a header line that starts with white space (obsolete folding), white
//   space between a field's name and its colon, a second "Authorization"
//   or a second "Host": 400, as soon as the line is whole (where a request
//   ends, whose credentials or which host count must not depend on the
//   reader);
// - a "Host" that lists more than one name: 400 (a request without "Host"
//   is served, whatever its version);
// - a version other than "HTTP/" digit "." digit: 400; one of another major
//   version than 1: 505;
// - "Transfer-Encoding" (a body whose end the server does not find): 411 for
//   chunked, 501 for any other coding;
// - a "Content-Length" that is not a number: 400; over maxBodySize: 413.
// A refused request holds the version its request line named, once that
// line came (or as far as it came, for a refusal within it), so that the
// answer to any refusal of an HTTP/1.1 request says "Connection: close".
// The body (getBodyLength bytes, 0 without "Content-Length") follows the
// head and is not taken: whoever serves the request reads or skips exactly
// that many bytes, so a body no handler reads never passes for the next
// request.
//
// Threads: one thread uses a reader.

#include "network/nhttpmessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class NHttpRequestReader
{
public:
    enum class State
    {
        // The head is not whole yet.
        Reading,
        // The head is whole and checked: getRequest, getBodyLength.
        Complete,
        // The request cannot be served: getRefusal.
        Refused,
    };

    explicit NHttpRequestReader(std::int64_t maxBodySize);

    // Takes bytes of the head from data; how many it took (fewer than size
    // once the head is whole or refused). Takes nothing unless Reading.
    std::size_t take(const char* data, std::size_t size);
    State getState() const { return state; }
    // Whether a byte of the request came.
    bool hasStarted() const { return !head.empty(); }
    // The room its buffer of the head takes.
    std::size_t getRoom() const { return head.capacity(); }
    // The status to answer a refused request with.
    std::int32_t getRefusal() const { return refusal; }
    // The request read so far (whole when Complete; a refused one holds what
    // could be parsed, its version perhaps).
    NHttpRequest& getRequest() { return *request; }
    std::int64_t getBodyLength() const { return bodyLength; }
    // Ready for the next request of the connection; the room of a large
    // head is given back.
    void reset();

private:
    void refuse(std::int32_t status);
    void finishHead();
    // Whether a header line (without its CR LF) is one field as every reader
    // reads it; counts its "Authorization".
    bool isPlainField(const char* line, std::size_t length);

    std::int64_t maxBodySize;
    std::unique_ptr<NHttpRequest> request;
    std::string head;
    std::size_t lineStart = 0;
    std::int32_t headerLines = 0;
    std::int32_t authorizations = 0;
    std::int32_t hosts = 0;
    bool firstLine = true;
    State state = State::Reading;
    std::int32_t refusal = 0;
    std::int64_t bodyLength = 0;
};
