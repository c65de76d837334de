#include "network/nhttpservercore.h"

#include "base/lockscope.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"

#include <algorithm>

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

void NHttpServerCore::removeHandler(IHttpRequestHandler* handler)
{
    LockScope scope(lock);
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

std::int32_t NHttpServerCore::handleConnection(NHttpConnection& connection, bool& closeAfter, bool firstRequest)
{
    NHttpRequest request;
    request.setConnection(&connection);
    NHttpResponse& response = request.getResponse();
    response.getHeaders().set("Server", serverName);

    const NHttpReadResult read = request.read(connection);
    if (read != NHttpReadResult::Ok)
    {
        closeAfter = true;
        if (read == NHttpReadResult::Nothing && !firstRequest)
            return 0;
        std::int32_t status = 400;
        if (connection.hasTimedOut() && read != NHttpReadResult::Nothing)
            status = 408;
        else if (read == NHttpReadResult::LineTooLong)
            status = 414;
        else if (read == NHttpReadResult::HeadTooLarge)
            status = 431;
        response.setStatus(status);
        if (request.getVersion() == "HTTP/1.1")
            response.getHeaders().setConnectionClose(true);
        (void)response.write(connection);
        (void)connection.send();
        return 0;
    }
    if (request.getVersion() != "HTTP/1.1")
        closeAfter = true;

    std::vector<IHttpRequestHandler*> chain;
    {
        LockScope scope(lock);
        chain = handlers;
    }
    std::int32_t result = 1;
    for (IHttpRequestHandler* handler : chain)
    {
        result = handler->handleRequest(request);
        if (result == 0 || response.getStatus() != 0)
            break;
    }
    if (result == 0)
    {
        // A handler that said "Connection" (or whose answer did not get
        // through) ends the connection.
        if (!connection.send() || response.getHeaders().hasConnectionHeader())
            closeAfter = true;
        return 0;
    }
    if (response.getStatus() == 0)
        response.setStatus(500);
    if (request.getVersion() == "HTTP/1.1")
        response.getHeaders().setConnectionClose(true);
    (void)response.write(connection);
    (void)connection.send();
    closeAfter = true;
    return result;
}
