#pragma once

// UPlugFileSys: a plug-in's resource files as a read-only file system, so
// that a description the plug-in supplies can read its bitmaps and includes
// from the plug-in (IPlugResourceFiles::readFile) while its views are built
// (the description's SkinFolder, ui/description/skinfolder.h, opens them
// through it). A file is read whole into a memory stream; opening for
// anything but reading is refused. Every path counts as existing: only the
// plug-in knows its files, and asking it costs a read.
//
// Threads: main thread only.

#include "files/ffilesystem.h"
#include "ui/graphics/bitmaplimits.h"

class IPlugResourceFiles;

class UPlugFileSys : public FFileSystem
{
public:
    DECLARE_CMOBJECT_CLASS(UPlugFileSys, FFileSystem)

    // Takes over the caller's reference (null: no files).
    explicit UPlugFileSys(IPlugResourceFiles* files);
    UPlugFileSys(const UPlugFileSys&) = delete;
    UPlugFileSys& operator=(const UPlugFileSys&) = delete;
    ~UPlugFileSys() override;

    // The largest file that is read: room for the largest bitmap the
    // graphics layer makes (kMaxBitmapPixels), stored uncompressed at 32 bits
    // a pixel, with its headers. The size comes from the plug-in and the
    // whole file is held in memory; nothing a description reads needs more.
    static constexpr std::int64_t kMaxFileSize = 4 * kMaxBitmapPixels + 64 * 1024;

    // Mode: FFileStream's read bits only (kRead, kShareRead). A stream that
    // owns a copy of the file, or null when the plug-in has no such file, an
    // empty one or one larger than kMaxFileSize (which is not read).
    [[nodiscard]] FStream* openStream(FPath* path, std::int32_t mode, std::int32_t* systemError) override;
    // Releases a memory stream; false for other streams.
    bool closeStream(FStream* stream) override;
    bool exists(FPath* path) override;
    std::int64_t getStreamSize(FStream* stream) override;
    // The size the plug-in reports; 0 when it reports none.
    std::int64_t getFileSize(FPath* path) override;

private:
    // The size of the file the plug-in reports; 0 when it does not.
    std::int32_t sizeOf(const String& fullPath) const;

    IPlugResourceFiles* files;
};
