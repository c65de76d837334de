/*
 * Answers GET requests with regular files from below one root folder. handleRequest gives the
 * request target to resolve, which decodes it, checks its parts and returns a real path under
 * root, or an empty string when it refuses. The file is then opened, checked again through its
 * descriptor and sent after the head as a file body. A refused path or failed open sets status
 * 404.
 */
#include "network/nhttpfilehandler.h"

#include "base/fstream.h"
#include "network/nhttpconnection.h"
#include "network/nhttpfilebody.h"
#include "network/nhttpmessage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The real path (links resolved); empty when it does not exist.
std::string realPathOf(const std::string& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding, once; false for a broken escape.
bool decode(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs two characters after the percent sign: for "%4", i + 2 equals the size,
        // 2, and the text is refused.
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // "%2F" gives 2 * 16 + 15 = 47, a slash, which resolve treats as a separator because it
        // splits after decoding.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

} // namespace

NHttpFileHandler::NHttpFileHandler(const std::string& folder) : root(realPathOf(folder)) {}

std::string NHttpFileHandler::resolve(const std::string& target) const
{
    if (root.empty() || target.empty() || target[0] != '/')
        return {};
    std::string path = target.substr(0, target.find_first_of("?#"));
    std::string decoded;
    if (!decode(path, decoded))
        return {};
    std::string relative;
    std::size_t at = 1;
    while (at <= decoded.size())
    {
        const std::size_t slash = decoded.find('/', at);
        const std::string part =
            decoded.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        const bool last = slash == std::string::npos;
        // An empty part is refused in the middle ("/a//b") but accepted at the end, so "/a/"
        // yields "/a", while "/" leaves relative empty and is refused below.
        if (part.empty() && !last)
            return {};
        if (part == ".." || part == "." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return {};
        if (!part.empty())
            relative += "/" + part;
        if (last)
            break;
        at = slash + 1;
    }
    if (relative.empty())
        return {};
    const std::string real = realPathOf(root + relative);
    // Links are resolved by now, so one that leads out of root fails here. The slash test matters
    // too: with root "/srv/www", "/srv/www2/a" shares the prefix but has '2' in that place.
    if (real.size() <= root.size() || real.compare(0, root.size(), root) != 0 || real[root.size()] != '/')
        return {};
    struct stat info
    {
    };
    if (::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize)
        return {};
    return real;
}

std::int32_t NHttpFileHandler::handleRequest(NHttpRequest& request)
{
    if (request.getMethod() != NHttpRequest::kGet)
        return 1;
    NHttpResponse& response = request.getResponse();
    const std::string path = resolve(request.getUri());
    int descriptor = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    // Checked again on the descriptor, since the path may name another file by the time it is
    // opened; info then describes the very file that is sent.
    if (descriptor >= 0 &&
        (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize))
    {
        (void)::close(descriptor);
        descriptor = -1;
    }
    if (descriptor < 0)
    {
        response.setStatus(404);
        return 1;
    }
    // The length is the open file's; a file that changes while it is sent
    // ends the connection rather than sending other bytes than announced.
    auto body = std::make_unique<NHttpFileBody>(descriptor, info.st_size);
    response.setStatus(200);
    response.getHeaders().setContentLength(info.st_size);
    FStream* connection = request.getConnection();
    const std::string head = response.headText();
    bool whole = connection->writeRaw(head.data(), static_cast<std::int64_t>(head.size())) ==
                 static_cast<std::int64_t>(head.size());
    // For a head-only request the body is never read, and its destructor closes the descriptor on
    // return.
    if (whole && !request.isHeadOnly())
    {
        // Over the server's connection the body is left to its event loop,
        // so the worker does not wait for a client that reads slowly.
        auto* http = dynamic_cast<NHttpConnection*>(connection);
        whole = http ? http->sendFile(std::move(body)) : body->copyTo(*connection);
    }
    // The announced length was not met, so a further answer on this connection would be taken for
    // the rest of this body.
    if (!whole)
        response.getHeaders().setConnectionClose(true);
    return 0;
}
