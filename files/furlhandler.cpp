/*
 * Keeps the process-wide table of protocol records and the stream handling that concrete handlers
 * share. Records are appended under the lock and searched in the order of registration, for a
 * default port or for a function that makes a handler. Replacing, dropping and destroying all go
 * through dropStream, so the handler's reference is given back once.
 */
#include "files/furlhandler.h"

#include "base/fstream.h"
#include "files/furl.h"
#include "files/urlboundstream.h"

#include <mutex>
#include <vector>

MetaClass FUrlHandler::metaClassRecord("FUrlHandler", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{

// One record of the registry: the protocol served, the port of its URLs
// that name none, and what makes the handler.
struct UrlMetaHandler
{
    FString protocol;
    std::uint16_t defaultPort;
    FUrlHandler::CreateFunction create;
};

struct Registry
{
    std::mutex lock;
    std::vector<UrlMetaHandler> records;
};

Registry& registry()
{
    static Registry* instance = new Registry; // lives to the end: URLs may go at exit
    return *instance;
}

} // namespace

bool FUrlHandler::registerHandler(const char* protocol, std::uint16_t defaultPort, CreateFunction create)
{
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    all.records.push_back(UrlMetaHandler{FString(protocol), defaultPort, create});
    return true;
}

bool FUrlHandler::defaultPortOf(const ConstString& protocol, std::uint16_t& port)
{
    Registry& all = registry();
    std::lock_guard<std::mutex> guard(all.lock);
    for (const UrlMetaHandler& record : all.records)
        if (record.protocol.compare(0, protocol) == 0)
        {
            port = record.defaultPort;
            return true;
        }
    return false;
}

FUrlHandler* FUrlHandler::createFor(FUrl* url)
{
    if (!url)
        return nullptr;
    // The functions are copied out and called after the lock is gone: one that used the registry
    // itself would otherwise lock the same mutex twice.
    std::vector<CreateFunction> candidates;
    {
        Registry& all = registry();
        std::lock_guard<std::mutex> guard(all.lock);
        for (const UrlMetaHandler& record : all.records)
            if (record.create && record.protocol.compare(0, url->getProtocol()) == 0)
                candidates.push_back(record.create);
    }
    // A function that answers null passes the turn to the next record of the protocol.
    for (CreateFunction create : candidates)
        if (FUrlHandler* made = create(url))
            return made;
    return nullptr;
}

FUrlHandler::FUrlHandler(const FUrlHandler& other)
    : CmObject(other), url(nullptr), contentLength(other.contentLength)
{
}

FUrlHandler::~FUrlHandler()
{
    dropStream();
}

void FUrlHandler::holdStream(FStream* newStream)
{
    dropStream();
    stream = newStream;
}

void FUrlHandler::dropStream()
{
    if (!stream)
        return;
    // Unbound before the release, because another holder may keep the stream alive after the URL
    // is gone.
    if (auto* bound = dynamic_cast<UrlBoundStream*>(stream))
        bound->bindUrl(nullptr);
    stream->release();
    stream = nullptr;
}
