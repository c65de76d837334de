/*
 * Serves a URL from the disk: open turns the URL into a native path and leaves the stream with the
 * base class, and close ends that same stream.
 */
#include "files/furlfilehandler.h"

#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/furl.h"

bool FUrlFileHandler::open()
{
    if (!url)
        return false;
    FNPath* native = toNativePath(url);
    if (!native)
        return false;
    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* opened = fileSystem->openStream(native, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    native->release();
    if (!opened)
        return false;
    contentLength = fileSystem->getStreamSize(opened);
    holdStream(opened);
    return true;
}

bool FUrlFileHandler::close()
{
    if (!stream)
        return false;
    // Releasing gives up only this handler's reference, so a file is closed explicitly first.
    if (auto* file = dynamic_cast<FFileStream*>(stream))
        file->close();
    dropStream();
    return true;
}
