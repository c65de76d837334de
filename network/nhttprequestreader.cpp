#include "network/nhttprequestreader.h"

#include "files/fmemorystream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace
{

// The room a head of ordinary size takes, kept for the next request; a
// larger one is given back, so a connection that waits idle after it does
// not hold it.
constexpr std::size_t kKeptRoom = 4096;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "HTTP/" digit "." digit; major holds the first digit.
bool parseVersion(const std::string& version, int& major)
{
    if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 || !isDigit(version[5]) ||
        version[6] != '.' || !isDigit(version[7]))
        return false;
    major = version[5] - '0';
    return true;
}

// Digits only; false for anything else or a number past 18 digits.
bool parseLength(const std::string& text, std::int64_t& length)
{
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    length = std::stoll(text);
    return true;
}

} // namespace

NHttpRequestReader::NHttpRequestReader(std::int64_t maxBodySize)
    : maxBodySize(maxBodySize), request(std::make_unique<NHttpRequest>())
{
}

void NHttpRequestReader::reset()
{
    request = std::make_unique<NHttpRequest>();
    if (head.capacity() > kKeptRoom)
        std::string().swap(head);
    else
        head.clear();
    lineStart = 0;
    headerLines = 0;
    authorizations = 0;
    hosts = 0;
    firstLine = true;
    state = State::Reading;
    refusal = 0;
    bodyLength = 0;
}

void NHttpRequestReader::refuse(std::int32_t status)
{
    state = State::Refused;
    refusal = status;
    // Refused within the request line: what came of it may name the
    // version, which the answer follows.
    if (firstLine)
    {
        const std::size_t end = head.find_first_of("\r\n", lineStart);
        (void)request->readRequestLine(head.substr(lineStart, end == std::string::npos ? end : end - lineStart));
    }
}

std::size_t NHttpRequestReader::take(const char* data, std::size_t size)
{
    std::size_t used = 0;
    while (used < size && state == State::Reading)
    {
        const char c = data[used++];
        const char previous = head.empty() ? '\0' : head.back();
        head.push_back(c);
        if (previous == '\r' && c != '\n')
        {
            refuse(400);
            break;
        }
        const std::size_t lineLength = head.size() - lineStart;
        if (c != '\n')
        {
            // A line that cannot end within its bound is refused now; the
            // one byte of slack is the CR of its end.
            if (lineLength > static_cast<std::size_t>(NHttpResponse::kMaxLineLength) + 1)
                refuse(firstLine ? 414 : 431);
            else if (head.size() > static_cast<std::size_t>(NHttpResponse::kMaxHeadSize))
                refuse(431);
            continue;
        }
        if (previous != '\r')
        {
            refuse(400);
            break;
        }
        const std::size_t textLength = lineLength - 2;
        const std::size_t textStart = lineStart;
        lineStart = head.size();
        if (firstLine)
        {
            firstLine = false;
            // The version is known from here on, for the answer to any
            // refusal before the head's end.
            (void)request->readRequestLine(head.substr(textStart, textLength));
            if (textLength == 0)
                refuse(400);
            continue;
        }
        if (textLength == 0)
        {
            finishHead();
            break;
        }
        if (++headerLines > NHttpResponse::kMaxHeaders)
            refuse(431);
        else if (!isPlainField(head.data() + textStart, textLength))
            refuse(400);
    }
    return used;
}

bool NHttpRequestReader::isPlainField(const char* line, std::size_t length)
{
    // A line that starts with white space continues the one before it
    // (obsolete folding): where that line ends is read differently by
    // different readers.
    if (line[0] == ' ' || line[0] == '\t')
        return false;
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    if (!colon)
        return true;
    const std::size_t nameLength = static_cast<std::size_t>(colon - line);
    // "Content-Length : 5" is a field some readers take and others skip.
    if (nameLength > 0 && (line[nameLength - 1] == ' ' || line[nameLength - 1] == '\t'))
        return false;
    // Which of two credentials, or of two hosts, counts is up to the
    // reader: one only.
    const auto named = [&](const char* name)
    { return nameLength == std::strlen(name) && ::strncasecmp(line, name, nameLength) == 0; };
    if (named("Authorization") && ++authorizations > 1)
        return false;
    if (named("Host") && ++hosts > 1)
        return false;
    return true;
}

void NHttpRequestReader::finishHead()
{
    FMemoryStream bytes;
    if (bytes.writeRaw(head.data(), static_cast<std::int64_t>(head.size())) !=
        static_cast<std::int64_t>(head.size()))
    {
        refuse(400);
        return;
    }
    bytes.rewind();
    switch (request->read(bytes))
    {
    case NHttpReadResult::Ok:
        break;
    case NHttpReadResult::LineTooLong:
        refuse(414);
        return;
    case NHttpReadResult::HeadTooLarge:
        refuse(431);
        return;
    default:
        refuse(400);
        return;
    }
    int major = 0;
    if (!parseVersion(request->getVersion(), major))
    {
        refuse(400);
        return;
    }
    if (major != 1)
    {
        refuse(505);
        return;
    }
    const NHttpHeaders& headers = request->getHeaders();
    // A request that names its host names one: a list would leave the
    // choice of host to whoever reads it. One that names none is served:
    // the remote calls of earlier builds and of other peers send none, and
    // this server answers for one host only.
    const std::string* host = headers.find("Host");
    if (host && host->find(',') != std::string::npos)
    {
        refuse(400);
        return;
    }
    if (const std::string* coding = headers.find("Transfer-Encoding"))
    {
        std::string lower = *coding;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        refuse(lower.find("chunked") != std::string::npos ? 411 : 501);
        return;
    }
    bodyLength = 0;
    if (const std::string* length = headers.find("Content-Length"))
    {
        if (!parseLength(*length, bodyLength))
        {
            refuse(400);
            return;
        }
        if (bodyLength > maxBodySize)
        {
            refuse(413);
            return;
        }
    }
    state = State::Complete;
}
