#pragma once

// FFileArchiveSubStream: an archive entry's byte range as a stream. It keeps
// its archive and the stream it reads alive while it lives, so an entry
// stream stays safe to use (reads fail once the archive has closed its
// file) whoever lets go of the archive first. Over a stream of the archive
// file of its own (FFileArchive::kSeparateStreams, for entries read side by
// side) it counts itself in the archive's open entry streams and closes that
// file when it goes.

#include "files/fstreamproxy.h"

#include <cstdint>

class FFileArchive;

class FFileArchiveSubStream : public FStreamProxy
{
public:
    DECLARE_CMOBJECT_CLASS(FFileArchiveSubStream, FStreamProxy)

    // Over the archive's shared stream: counts the stream.
    FFileArchiveSubStream(FFileArchive* archive, FStream* shared, std::int64_t offset, std::int64_t size);
    // Over a file stream of its own: takes over the caller's reference.
    static FFileArchiveSubStream* overOwnFile(FFileArchive* archive, FStream* file, std::int64_t offset,
                                              std::int64_t size);
    ~FFileArchiveSubStream() override;
    FFileArchiveSubStream(const FFileArchiveSubStream&) = delete;
    FFileArchiveSubStream& operator=(const FFileArchiveSubStream&) = delete;

    // Not offered: a copy would let go of the stream twice.
    CmObject* clone() const override { return nullptr; }

private:
    FFileArchive* archive; // counted
    FStream* source;       // counted
    bool ownFile = false;
};
