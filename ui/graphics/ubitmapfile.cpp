/*
 * Loads a bitmap file by decoding it into a temporary UDIBitmap and copying those pixels into this
 * bitmap's device bitmap.
 */
#include "ui/graphics/ubitmapfile.h"

#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "platform/win32.h"
#include "ui/graphics/ubitmapfilehandler.h"
#include "ui/graphics/udibitmap.h"

bool UBitmapFile::load(const FNPath& path)
{
    if (handle)
        releaseHandles();
    // Cleared before the open, so a failed load does not keep the earlier bitmap's size.
    size = Point();
    FNPath file(path);
    FNFileSystem* fileSystem = FNFileSystem::instance();
    FStream* stream = fileSystem->openStream(&file, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return false;
    auto* pixels = new UDIBitmap;
    UBitmapFileHandler reader;
    const bool read = reader.read(pixels, stream, 32, 0, nullptr) && pixels->hasPixels();
    fileSystem->closeStream(stream);
    const bool taken = read && takePixelsOf(*pixels);
    pixels->release();
    return taken;
}
