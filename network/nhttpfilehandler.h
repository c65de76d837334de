#pragma once

// NHttpFileHandler: a request handler that answers GET requests with the
// files below one folder (the served root), so a program can offer files
// through its HTTP server.
//
// A request's path never leaves the root: it is percent-decoded once, taken
// apart at "/", and refused (404) when a part is "..", ".", empty in the
// middle or holds a backslash or a zero byte; the file found must then lie
// below the root's real path once every symbolic link is resolved, so a link
// inside the root that points outside is refused too. Only regular files
// are served, at most kMaxFileSize bytes; anything else is 404. Requests
// for other methods are left to the next handler. A file is read and sent
// one block (kBlockSize) at a time; over the HTTP server's
// connections the handler writes the head and leaves the body to the
// server's event loop, so a client that reads slowly holds no worker. A HEAD
// request gets the head alone.
//
// Threads: the handler is called from several worker threads at once; it
// keeps nothing between requests.

#include "network/nhttpfilebody.h"
#include "network/nhttpservercore.h"

#include <cstdint>
#include <string>

class NHttpFileHandler : public IHttpRequestHandler
{
public:
    static constexpr std::int64_t kMaxFileSize = 64 * 1024 * 1024;
    static constexpr std::int64_t kBlockSize = NHttpFileBody::kBlockSize;

    // root: a host folder; a root that does not exist serves nothing.
    explicit NHttpFileHandler(const std::string& root);

    std::int32_t handleRequest(NHttpRequest& request) override;

    // The host path a request target names below the root, or empty when it
    // names none (outside the root, malformed, not a regular file).
    std::string resolve(const std::string& target) const;

private:
    std::string root;
};
