#pragma once

// HttpResponseHead: reads the head of an HTTP response from a stream, line
// by line (a line ends at LF; a CR before it is not part of the line), and
// stops as soon as the head decides what happens next:
//
//   - an empty line ends the head (Complete);
//   - the stream ends first (Ended; a last line without its LF is kept in
//     the text, but decides nothing);
//   - under status 301, 302 or 307 a "Location:" line is a redirect;
//   - under status 407 a "Proxy-Authenticate:" line naming Basic, and under
//     401 a "WWW-Authenticate:" line naming Basic, are challenges (other
//     schemes are passed over);
//   - a head larger than kMaxSize is refused (TooLarge).
//
// The first line is the status line: the status is the number after its
// first blank (0 without one). Header names are compared in full and with
// their case at the start of the line. The text keeps every non-empty line
// read, each followed by LF.
//
// The reader takes one byte at a time, so it never reads into the body.

#include "base/fstring.h"

#include <cstdint>

class FStream;

class HttpResponseHead
{
public:
    static constexpr std::int32_t kMaxSize = 64 * 1024;

    enum class Outcome
    {
        Complete,
        Ended,
        Redirect,
        ProxyChallenge,
        ServerChallenge,
        TooLarge,
    };

    HttpResponseHead();

    // Reads from the stream's current position. The values of an earlier
    // read are cleared first.
    Outcome read(FStream& stream);

    std::int32_t getStatus() const { return status; }
    // Whether a "Content-Length:" line came, and its number (0 when it had
    // none or a negative one).
    bool hasContentLength() const { return contentLengthSeen; }
    std::int64_t getContentLength() const { return contentLength; }
    // The redirect's target as the line gave it, trimmed.
    const String& getLocation() const { return location; }
    const String& getText() const { return text; }
    // Whether the status is an error of the client or the server (400 to
    // 599).
    bool isErrorStatus() const { return status >= 400 && status <= 599; }

private:
    // What one header line decides; Complete when it is only recorded.
    Outcome headerLine(const String& line);

    std::int32_t status = 0;
    bool contentLengthSeen = false;
    std::int64_t contentLength = 0;
    String location;
    String text;
};
