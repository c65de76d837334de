// Requests as a client sends them to the HTTP server, several on one
// connection. Besides running cleanly: every answer the core writes starts
// with a status line, the core never reads a head past its bounds, and a
// connection that ends is never served again.

#include "files/fmemorystream.h"
#include "fuzz/fuzzharness.h"
#include "fuzz/fuzzinput.h"
#include "network/nhttpconnection.h"
#include "network/nhttpmessage.h"
#include "network/nhttpservercore.h"

#include <string>
#include <vector>

namespace
{

// Reads the body of a POST as the remote-call handler does (bounded), and
// answers GETs itself.
class BodyReader : public IHttpRequestHandler
{
public:
    std::int32_t handleRequest(NHttpRequest& request) override
    {
        NHttpResponse& response = request.getResponse();
        if (request.getMethod() == NHttpRequest::kPost)
        {
            std::int64_t length = 0;
            if (!request.getHeaders().getContentLength(length) || length <= 0 || length > 65536)
            {
                response.setStatus(length > 65536 ? 413 : 400);
                return 1;
            }
            auto* connection = static_cast<NHttpConnection*>(request.getConnection());
            std::vector<std::uint8_t> body(static_cast<std::size_t>(length));
            if (!connection->readFully(body.data(), length))
            {
                response.setStatus(400);
                return 1;
            }
        }
        response.setStatus(200);
        response.getHeaders().setContentLength(0);
        const std::string head = response.headText();
        (void)request.getConnection()->writeRaw(head.data(), static_cast<std::int64_t>(head.size()));
        return 0;
    }
};

} // namespace

void fuzzHttpRequest(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::vector<std::uint8_t> bytes = input.takeRest();
    auto* in = new FMemoryStream;
    auto* out = new FMemoryStream;
    if (!bytes.empty() && in->writeRaw(bytes.data(), static_cast<std::int64_t>(bytes.size())) !=
                              static_cast<std::int64_t>(bytes.size()))
    {
        in->release();
        out->release();
        return;
    }
    in->rewind();
    NHttpServerCore core;
    BodyReader reader;
    core.addHandler(&reader);
    {
        NHttpConnection connection(in, out);
        bool closeAfter = false;
        bool first = true;
        int served = 0;
        while (!closeAfter)
        {
            const std::int64_t before = out->getSize();
            core.handleConnection(connection, closeAfter, first);
            first = false;
            ++served;
            (void)connection.send();
            const std::string answer(reinterpret_cast<const char*>(out->getData()) + before,
                                     static_cast<std::size_t>(out->getSize() - before));
            FUZZ_CHECK(answer.empty() || answer.rfind("HTTP/1.1 ", 0) == 0);
            // Each request takes at least one byte, so the loop ends.
            FUZZ_CHECK(served <= static_cast<int>(bytes.size()) + 1);
        }
    }
    in->release();
    out->release();
}
