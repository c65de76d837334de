/*
 * Parses and writes the heads of HTTP requests and responses. Both read methods take the first
 * line through one bounded helper, split it into its words, and pass the same scanner on to
 * readHttpHeaders, which continues where the first line stopped. The size of that first line goes
 * along, so the bound on the whole head covers it too. Writing runs the other way: headText builds
 * the complete head in memory and writeAll hands it to the stream in one call.
 */
#include "network/nhttpmessage.h"

#include "base/fstream.h"
#include "network/streamtextscanner.h"

#include <cstdlib>
#include <strings.h>

namespace
{

void trim(std::string& text)
{
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
    {
        // Text of blanks alone has no first character to keep; readHttpHeaders relies on the empty
        // result to spot the end of a head.
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(blanks);
    text = text.substr(first, last - first + 1);
}

// Reads the first line of a head (up to CR LF) into line.
NHttpReadResult readFirstLine(StreamTextScanner& scanner, std::string& line)
{
    // The scanner's limit counts the CR LF it reads with the line.
    scanner.setTextLimit(NHttpResponse::kMaxLineLength + 2);
    // Asked before reading, so that a peer that sent nothing is told apart from one whose line was
    // cut short.
    if (scanner.atEnd())
        return NHttpReadResult::Nothing;
    if (!scanner.readUntil("\r\n", line))
        return scanner.exceededLimit() ? NHttpReadResult::LineTooLong : NHttpReadResult::Malformed;
    if (line.empty())
        return NHttpReadResult::Malformed;
    return NHttpReadResult::Ok;
}

// A partial write counts as a failure; the rest is not tried again.
bool writeAll(FStream& stream, const std::string& text)
{
    return stream.writeRaw(text.data(), static_cast<std::int64_t>(text.size())) ==
           static_cast<std::int64_t>(text.size());
}

} // namespace

NHttpReadResult readHttpHeaders(StreamTextScanner& scanner, NHttpHeaders& headers, std::int64_t headSize)
{
    // The scanner's limit counts the CR it reads with the line.
    scanner.setTextLimit(NHttpResponse::kMaxLineLength + 1);
    std::int32_t lines = 0;
    for (;;)
    {
        std::string line;
        if (!scanner.readUntil("\r", line))
            return scanner.exceededLimit() ? NHttpReadResult::HeadTooLarge : NHttpReadResult::Malformed;
        // Noted before the LF is taken: input that stops right after the CR is a head cut short,
        // even when the line is empty.
        const bool ended = scanner.atEnd();
        scanner.accept('\n');
        // Counted before trimming, so blanks around a line count towards the bound; the 2 stands
        // for CR LF.
        headSize += static_cast<std::int64_t>(line.size()) + 2;
        if (headSize > NHttpResponse::kMaxHeadSize)
            return NHttpReadResult::HeadTooLarge;
        trim(line);
        if (line.empty())
            return ended ? NHttpReadResult::Malformed : NHttpReadResult::Ok;
        // The empty line has already returned above and is not counted: 100 header lines pass, the
        // 101st is refused.
        if (++lines > NHttpResponse::kMaxHeaders)
            return NHttpReadResult::HeadTooLarge;
        const std::size_t colon = line.find(':');
        // A line without a colon is skipped, not refused, though it has been counted against both
        // bounds.
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        trim(name);
        trim(value);
        // Two lengths that differ leave the body's end unknown.
        if (::strcasecmp(name.c_str(), "Content-Length") == 0)
            if (const std::string* earlier = headers.find(name); earlier && *earlier != value)
                return NHttpReadResult::Malformed;
        // A field without a name or value is dropped, so an empty later field does not wipe out
        // the value stored earlier.
        if (!name.empty() && !value.empty())
            headers.set(name, value);
        if (ended)
            return NHttpReadResult::Malformed;
    }
}

// A status that is not listed gives an empty string and not null, because setStatus assigns the
// result to a std::string.
const char* NHttpResponse::statusText(std::int32_t status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "";
    }
}

void NHttpResponse::setStatus(std::int32_t code)
{
    if (version.empty())
        version = "HTTP/1.1";
    status = code;
    reason = statusText(code);
}

// For "HTTP/1.1 404 Not Found", versionEnd is 8, the code runs from 9 to 12, and the rest is
// trimmed to "Not Found". A failure part way leaves the fields already parsed in place.
NHttpReadResult NHttpResponse::read(FStream& stream)
{
    StreamTextScanner scanner(&stream);
    std::string line;
    const NHttpReadResult first = readFirstLine(scanner, line);
    if (first != NHttpReadResult::Ok)
        return first;
    const std::size_t versionEnd = line.find_first_of(" \t");
    version = line.substr(0, versionEnd);
    if (version.compare(0, 5, "HTTP/") != 0 || versionEnd == std::string::npos)
        return NHttpReadResult::Malformed;
    std::size_t at = line.find_first_not_of(" \t", versionEnd);
    if (at == std::string::npos)
        return NHttpReadResult::Malformed;
    const std::size_t codeEnd = line.find_first_of(" \t", at);
    const std::string code = line.substr(at, codeEnd == std::string::npos ? std::string::npos : codeEnd - at);
    // Exactly three digits, so the conversion below cannot overflow and the status lies between 0
    // and 999.
    if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string::npos)
        return NHttpReadResult::Malformed;
    status = std::atoi(code.c_str());
    reason.clear();
    // The reason is optional: "HTTP/1.1 200" is accepted and leaves it empty.
    if (codeEnd != std::string::npos)
    {
        reason = line.substr(codeEnd);
        trim(reason);
    }
    return readHttpHeaders(scanner, headers, static_cast<std::int64_t>(line.size()) + 2);
}

// The space after the status is written even when the reason is empty, as the status line's form
// asks.
std::string NHttpResponse::headText() const
{
    std::string text = version;
    text += ' ';
    text += std::to_string(status);
    text += ' ';
    text += reason;
    text += "\r\n";
    headers.appendTo(text);
    text += "\r\n";
    return text;
}

bool NHttpResponse::write(FStream& stream) const
{
    return writeAll(stream, headText());
}

NHttpResponse& NHttpRequest::getResponse()
{
    if (!response)
        response = std::make_unique<NHttpResponse>();
    return *response;
}

// Only the request line changes; headers and response stay. The server core relies on this when it
// turns a HEAD request it has already read into a GET.
void NHttpRequest::setRequest(const std::string& target, std::int32_t methodNumber)
{
    if (version.empty())
        version = "HTTP/1.1";
    uri = target;
    method = methodNumber == kPost ? "POST" : "GET";
}

// Compared with letter case, as HTTP methods are: "get" gives -1.
std::int32_t NHttpRequest::getMethod() const
{
    if (method == "GET")
        return kGet;
    if (method == "POST")
        return kPost;
    return -1;
}

NHttpReadResult NHttpRequest::read(FStream& stream)
{
    StreamTextScanner scanner(&stream);
    std::string line;
    const NHttpReadResult first = readFirstLine(scanner, line);
    if (first != NHttpReadResult::Ok)
        return first;
    const NHttpReadResult requestLine = readRequestLine(line);
    if (requestLine != NHttpReadResult::Ok)
        return requestLine;
    return readHttpHeaders(scanner, headers, static_cast<std::int64_t>(line.size()) + 2);
}

// For "GET /a HTTP/1.1" the words are found at 0, 4 and 7, and at ends on 15, the line's length.
NHttpReadResult NHttpRequest::readRequestLine(const std::string& line)
{
    std::string* fields[] = {&method, &uri, &version};
    std::size_t at = 0;
    for (std::string* field : fields)
    {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            return NHttpReadResult::Malformed;
        const std::size_t end = line.find_first_of(" \t", at);
        *field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // After a word that reaches the line's end, at equals the length, so the next search finds
        // nothing and a missing word makes the line malformed.
        at = end == std::string::npos ? line.size() : end;
    }
    // A request line is exactly three words and names an HTTP version.
    if (line.find_first_not_of(" \t", at) != std::string::npos || version.compare(0, 5, "HTTP/") != 0)
        return NHttpReadResult::Malformed;
    return NHttpReadResult::Ok;
}

std::string NHttpRequest::headText() const
{
    std::string text = method;
    text += ' ';
    text += uri;
    text += ' ';
    text += version;
    text += "\r\n";
    headers.appendTo(text);
    text += "\r\n";
    return text;
}

bool NHttpRequest::write(FStream& stream) const
{
    return writeAll(stream, headText());
}
