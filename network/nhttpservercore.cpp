/*
 * Takes one request at a time from a connection and sees that it is answered. handleConnection
 * feeds a reader until the head is complete or refused; a complete one goes to serve, a refused
 * one gets a short answer built by refusal. serve offers the request to the handlers in the order
 * they were added, skips whatever part of the body they left unread, and writes an error answer
 * itself when none of them handled it. Both report through closeAfter whether the connection can
 * carry another request. The handler list is shared between threads and is touched only under the
 * lock.
 */
#include "network/nhttpservercore.h"

#include "base/lockscope.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"
#include "network/nhttprequestreader.h"

#include <algorithm>
#include <strings.h>

namespace
{

// What a HEAD request's handlers write goes through this: the head of
// their answer passes, the body after the empty line is dropped. Reads come
// from the connection.
class HeadOnlyStream : public FStream
{
public:
    explicit HeadOnlyStream(NHttpConnection& connection) : connection(connection) {}
    CmObject* clone() const override { return nullptr; }

    std::int64_t writeRaw(const void* buffer, std::int64_t size) override
    {
        const auto* bytes = static_cast<const char*>(buffer);
        std::int64_t passed = 0;
        while (passed < size && !headDone)
        {
            // The empty line that ends the head: CR LF CR LF.
            const char c = bytes[passed++];
            // matched lasts across calls, so an end split over two writes is still found. A CR out
            // of place starts a new match: in CR CR LF CR LF the second CR sets it back to 1.
            matched = c == "\r\n\r\n"[matched] ? matched + 1 : (c == '\r' ? 1 : 0);
            headDone = matched == 4;
        }
        if (passed > 0 && connection.writeRaw(buffer, passed) != passed)
            return 0;
        // The dropped body is reported as written, so a handler that checks the count does not
        // take it for a failed write.
        return size;
    }
    std::int64_t readRaw(void* buffer, std::int64_t size) override
    {
        return connection.readRaw(buffer, size);
    }
    std::int64_t seek(std::int64_t, std::int32_t) override { return 0; }
    std::int64_t tell() override { return connection.tell(); }
    using FStream::seek;
    using FStream::tell;
    // Seeking and rewinding do nothing, as what has passed to the connection cannot be taken back.
    void rewind() override {}
    void flush() override { connection.flush(); }
    bool isValid() override { return connection.isValid(); }

private:
    NHttpConnection& connection;
    int matched = 0;
    bool headDone = false;
};

// Whether "Connection" names the token close.
bool asksToClose(const NHttpRequest& request)
{
    const std::string* value = request.getHeaders().find("Connection");
    if (!value)
        return false;
    std::size_t at = 0;
    // "keep-alive, close" gives the tokens "keep-alive" and " close", the second trimmed before
    // the comparison. After the last token, at is one past the size, which ends the loop.
    while (at <= value->size())
    {
        std::size_t end = value->find(',', at);
        if (end == std::string::npos)
            end = value->size();
        std::string token = value->substr(at, end - at);
        token.erase(0, token.find_first_not_of(" \t"));
        // For an empty token npos + 1 wraps to 0, so the erase is harmless.
        token.erase(token.find_last_not_of(" \t") + 1);
        if (::strcasecmp(token.c_str(), "close") == 0)
            return true;
        at = end + 1;
    }
    return false;
}

bool isDefinedMethod(const std::string& method)
{
    for (const char* known : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
        if (method == known)
            return true;
    return false;
}

} // namespace

NHttpServerCore::NHttpServerCore(const char* name)
    : serverName(name && *name ? name : "NHttpServerCore/1.0"), lock("FLock")
{
}

void NHttpServerCore::addHandler(IHttpRequestHandler* handler)
{
    if (!handler)
        return;
    LockScope scope(lock);
    handlers.push_back(handler);
}

// Removes each entry of this handler, even if it was added twice. A request already being served
// works on its own copy of the list, so the handler must outlive such requests.
void NHttpServerCore::removeHandler(IHttpRequestHandler* handler)
{
    LockScope scope(lock);
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

// A request whose version was never parsed is answered as HTTP/1.1, the default of setStatus, but
// without "Connection: close".
std::string NHttpServerCore::refusal(const NHttpRequest& request, std::int32_t status) const
{
    NHttpResponse response;
    response.setStatus(status);
    response.getHeaders().set("Server", serverName);
    if (request.getVersion() == "HTTP/1.1")
        response.getHeaders().setConnectionClose(true);
    return response.headText();
}

std::int32_t NHttpServerCore::handleConnection(NHttpConnection& connection, bool& closeAfter,
                                               bool firstRequest)
{
    NHttpRequestReader reader(maxBodySize);
    // Byte by byte: the connection reads ahead, and the reader must not
    // take a byte past the head.
    char byte = 0;
    while (reader.getState() == NHttpRequestReader::State::Reading && connection.readRaw(&byte, 1) == 1)
        (void)reader.take(&byte, 1);
    if (reader.getState() == NHttpRequestReader::State::Complete)
        return serve(reader.getRequest(), reader.getBodyLength(), connection, closeAfter);

    // Without a complete head the start of a next request is unknown, so the connection cannot be
    // reused.
    closeAfter = true;
    std::int32_t status = reader.getRefusal();
    if (reader.getState() == NHttpRequestReader::State::Reading)
    {
        // A kept connection that ends between requests is the normal close and gets no answer.
        if (!reader.hasStarted() && !firstRequest)
            return 0;
        // 408 needs both a started head and a timeout; a head cut off otherwise, or a first
        // request that never came, gives 400.
        status = reader.hasStarted() && connection.hasTimedOut() ? 408 : 400;
    }
    const std::string answer = refusal(reader.getRequest(), status);
    (void)connection.writeRaw(answer.data(), static_cast<std::int64_t>(answer.size()));
    (void)connection.send();
    return 0;
}

std::int32_t NHttpServerCore::serve(NHttpRequest& request, std::int64_t bodyLength,
                                    NHttpConnection& connection, bool& closeAfter)
{
    NHttpResponse& response = request.getResponse();
    response.getHeaders().set("Server", serverName);
    // closeAfter is only ever raised here, never cleared, so a caller's true stays.
    if (request.getVersion() != "HTTP/1.1" || asksToClose(request))
        closeAfter = true;

    HeadOnlyStream headOnly(connection);
    const bool head = request.getMethodText() == "HEAD";
    if (head)
    {
        request.setRequest(request.getUri(), NHttpRequest::kGet);
        request.setHeadOnly(true);
        request.setConnection(&headOnly);
    }
    else
    {
        request.setConnection(&connection);
    }
    // Reads through either stream move the connection's own position, so the difference later
    // tells how much of the body the handlers took.
    const std::int64_t bodyStart = connection.tell();

    std::vector<IHttpRequestHandler*> chain;
    {
        // Copied so that handlers run outside the lock and a slow one holds up neither other
        // requests nor changes to the list.
        LockScope scope(lock);
        chain = handlers;
    }
    // Stays 1 when there are no handlers, which leads to the error answer below.
    std::int32_t result = 1;
    for (IHttpRequestHandler* handler : chain)
    {
        result = handler->handleRequest(request);
        if (result == 0 || response.getStatus() != 0)
            break;
    }
    // headOnly ends with this call while the request lives on, so its pointer must not stay there.
    request.setConnection(&connection);

    // What of the body no handler read is skipped; a handler that read past
    // it took bytes of the next request.
    std::int64_t left = bodyLength - (connection.tell() - bodyStart);
    // With a body of 10 bytes, 4 read leaves 6 to skip, while 12 read gives -2.
    if (left < 0)
        closeAfter = true;
    char scratch[4096];
    while (left > 0)
    {
        const std::int64_t got = connection.readRaw(
            scratch, left < static_cast<std::int64_t>(sizeof scratch) ? left : sizeof scratch);
        if (got <= 0)
        {
            closeAfter = true;
            break;
        }
        left -= got;
    }

    // 0 means the handler wrote its answer to the connection itself, so it only has to be sent.
    if (result == 0)
    {
        // A handler that said "Connection" (or whose answer did not get
        // through) ends the connection.
        if (!connection.send() || response.getHeaders().hasConnectionHeader())
            closeAfter = true;
        return 0;
    }
    if (response.getStatus() == 0)
    {
        const std::string method = head ? "HEAD" : request.getMethodText();
        if (method == "GET" || method == "HEAD" || method == "POST")
        {
            response.setStatus(500);
        }
        else
        {
            // An unhandled PUT gives 405, a word HTTP does not define gives 501.
            response.setStatus(isDefinedMethod(method) ? 405 : 501);
            response.getHeaders().set("Allow", kAllowedMethods);
        }
    }
    if (request.getVersion() == "HTTP/1.1")
        response.getHeaders().setConnectionClose(true);
    (void)response.write(connection);
    (void)connection.send();
    closeAfter = true;
    return result;
}
