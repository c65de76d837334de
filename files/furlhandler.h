#pragma once

// FUrlHandler: opens the URL of one protocol as a byte stream. A URL makes
// its handler on first use (FUrl::findHandler) from the registry of handler
// records (UrlMetaHandler: protocol, default port, create function) and
// keeps it while it lives; the handler keeps a plain pointer back to the
// URL.
//
// A handler holds at most one stream, with a reference of its own: open
// makes it, close ends it. Destroying a handler does not close its stream,
// but lets go of it and unbinds it from the URL.
//
// The registry is filled by start-up procedures ("file" here, "http" and
// "https" by the network library) and has no removal; it locks itself, so
// it may be read from any thread. A handler is used by one thread at a
// time, except abort, which another thread may call.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FStream;
class FUrl;

class FUrlHandler : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FUrlHandler, CmObject)

    // Makes a handler (count 1) for the URL, or null.
    using CreateFunction = FUrlHandler* (*)(FUrl* url);

    // Appends a record; duplicates are not looked for. Always true.
    static bool registerHandler(const char* protocol, std::uint16_t defaultPort, CreateFunction create);
    // The default port of the first record of the protocol; false when none.
    static bool defaultPortOf(const ConstString& protocol, std::uint16_t& port);
    // The handler the first record of the URL's protocol that makes one
    // makes, or null.
    static FUrlHandler* createFor(FUrl* url);

    ~FUrlHandler() override;

    // True when the stream is ready to be read.
    [[nodiscard]] virtual bool open() = 0;
    // Closes and drops the stream; false when there was none.
    virtual bool close() = 0;
    // Interrupts a transfer in progress; may be called from another thread.
    virtual void abort() {}
    // Borrowed; null when none is open.
    virtual FStream* getStream() { return stream; }
    // The length of the content, 0 until known.
    virtual std::int64_t getContentLength() { return contentLength; }

    FUrl* getUrl() const { return url; }
    void setUrl(FUrl* newUrl) { url = newUrl; }

protected:
    explicit FUrlHandler(FUrl* url = nullptr) : url(url) {}
    // The URL is the copy's caller's to set; the stream stays with the
    // original.
    FUrlHandler(const FUrlHandler& other);
    FUrlHandler& operator=(const FUrlHandler&) = delete;

    // Keeps the stream (taking over the caller's reference) after letting go
    // of the previous one.
    void holdStream(FStream* newStream);
    // Lets go of the stream: unbinds it from the URL and releases the
    // handler's reference.
    void dropStream();

    FUrl* url;
    FStream* stream = nullptr;
    std::int64_t contentLength = 0;
};
