/*
 * Presents a byte range of an archive's stream as a stream of its own, holding counted references
 * to the archive and the stream until destruction. Both ways of creating one go through the same
 * constructor, and ownFile then decides how the destructor lets the stream go.
 */
#include "files/ffilearchivesubstream.h"

#include "files/ffilearchive.h"
#include "files/fnfilesystem.h"

MetaClass FFileArchiveSubStream::metaClassRecord("FFileArchiveSubStream", nullptr, nullptr,
                                                 &FStreamProxy::metaClassRecord);

FFileArchiveSubStream::FFileArchiveSubStream(FFileArchive* archive, FStream* shared, std::int64_t offset,
                                             std::int64_t size)
    : FStreamProxy(shared, offset, size), archive(archive), source(shared)
{
    archive->addRef();
    shared->addRef();
}

FFileArchiveSubStream* FFileArchiveSubStream::overOwnFile(FFileArchive* archive, FStream* file,
                                                          std::int64_t offset, std::int64_t size)
{
    auto* made = new FFileArchiveSubStream(archive, file, offset, size);
    file->release(); // the sub-stream's own reference is the caller's
    made->ownFile = true;
    ++archive->openEntryStreams;
    return made;
}

FFileArchiveSubStream::~FFileArchiveSubStream()
{
    if (ownFile)
    {
        FNFileSystem::instance()->closeStream(source);
        // Undoes the increment in overOwnFile. The count lives in the archive, so the archive's
        // release has to come last.
        --archive->openEntryStreams;
    }
    else
    {
        source->release();
    }
    archive->release();
}
