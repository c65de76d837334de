/*
 * Turns the start of an HTTP response into a status, a few header values and a decision for the
 * caller. read collects bytes into lines, takes the status from the first line and passes each
 * later complete, non-empty line to headerLine. The status must be known by then, because
 * redirects and challenges count only under certain codes. A deciding line ends the read at once,
 * leaving the lines after it in the stream.
 */
#include "network/httpresponsehead.h"

#include "base/fstream.h"

#include <string>

namespace
{

bool startsWith(const String& line, const char* name)
{
    return line.compare(0, ConstString(name),
                        static_cast<std::int32_t>(std::char_traits<char>::length(name))) == 0;
}

// The index of the first character after the header name and the blanks
// that follow it.
std::int32_t valueStart(const String& line, const char* name)
{
    std::int32_t at = static_cast<std::int32_t>(std::char_traits<char>::length(name));
    while (at < line.length() && (line.getChar8(at) == ' ' || line.getChar8(at) == '\t'))
        ++at;
    return at;
}

bool namesBasic(const String& line, const char* name)
{
    const std::int32_t at = valueStart(line, name);
    // The length test comes first: "WWW-Authenticate: Basic" has 23 characters and its value
    // starts at 18, which leaves exactly the 5 needed.
    return line.length() - at >= 5 && line.compare(at, ConstString("Basic"), 5, true) == 0;
}

} // namespace

HttpResponseHead::HttpResponseHead()
{
    location.assign8("");
    text.assign8("");
}

HttpResponseHead::Outcome HttpResponseHead::read(FStream& stream)
{
    status = 0;
    contentLengthSeen = false;
    location.assign8("");
    text.assign8("");
    std::int32_t consumed = 0;
    bool firstLine = true;
    std::string bytes;
    for (;;)
    {
        bytes.clear();
        bool ended = false;
        for (;;)
        {
            // Tested before each byte, so a head whose final LF is byte 65536 still completes.
            if (consumed >= kMaxSize)
                return Outcome::TooLarge;
            char c = 0;
            if (stream.readRaw(&c, 1) != 1)
            {
                ended = true;
                break;
            }
            ++consumed;
            if (c == '\n')
                break;
            bytes += c;
        }
        if (ended && bytes.empty())
            return Outcome::Ended;
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        const String line(bytes.data(), static_cast<std::int32_t>(bytes.size()), false);
        if (!line.isEmpty())
            text.append(line).append8("\n");
        if (firstLine)
        {
            firstLine = false;
            const std::int32_t blank = line.findFirstChar8(0, ' ');
            std::int32_t number = 0;
            // For "HTTP/1.1 302 Found" the blank is at 8 and the scan starts at 9, giving 302. A
            // first line cut short by the stream's end still sets the status.
            status = blank >= 0 && line.scanInt32(number, blank + 1, true) ? number : 0;
        }
        else if (!ended)
        {
            // Not reached for the first line, so an empty first line leaves status 0 and reading
            // goes on.
            if (line.isEmpty())
                return Outcome::Complete;
            const Outcome decided = headerLine(line);
            // Complete from headerLine means only that reading continues; the head itself ends at
            // the empty line.
            if (decided != Outcome::Complete)
                return decided;
        }
        // A line the stream cut short is kept, but decides nothing.
        if (ended)
            return Outcome::Ended;
    }
}

HttpResponseHead::Outcome HttpResponseHead::headerLine(const String& line)
{
    if (startsWith(line, "Content-Length:"))
    {
        std::int64_t number = 0;
        // A negative length is no length.
        contentLength =
            line.scanInt64(number, valueStart(line, "Content-Length:"), true) && number > 0 ? number : 0;
        contentLengthSeen = true;
        return Outcome::Complete;
    }
    if (startsWith(line, "Location:") && (status == 301 || status == 302 || status == 307))
    {
        String target;
        line.extract(target, valueStart(line, "Location:"), -1);
        target.trim();
        location.take(target);
        return Outcome::Redirect;
    }
    if (startsWith(line, "Proxy-Authenticate:") && status == 407 && namesBasic(line, "Proxy-Authenticate:"))
        return Outcome::ProxyChallenge;
    if (startsWith(line, "WWW-Authenticate:") && status == 401 && namesBasic(line, "WWW-Authenticate:"))
        return Outcome::ServerChallenge;
    return Outcome::Complete;
}
