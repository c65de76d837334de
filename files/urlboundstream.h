#pragma once

// UrlBoundStream: the part of a stream that knows the URL it was opened
// for, so that the file system's closeStream can hand the stream back to
// that URL's handler. The network library's URL stream carries it; the
// handler sets the link when it opens the stream and clears it when it lets
// go of the stream or goes itself, so the link never outlives the URL.

class FUrl;

class UrlBoundStream
{
public:
    // Null when the stream is bound to no URL (any more). Borrowed.
    FUrl* getBoundUrl() const { return boundUrl; }
    void bindUrl(FUrl* url) { boundUrl = url; }

protected:
    UrlBoundStream() = default;
    UrlBoundStream(const UrlBoundStream&) = default;
    ~UrlBoundStream() = default;

private:
    FUrl* boundUrl = nullptr;
};
