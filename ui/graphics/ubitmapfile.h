#pragma once

// UBitmapFile: a device bitmap loaded from a bitmap (BMP) file. A file that
// is missing or refused leaves it without device bitmap and of size 0; it
// never makes an empty one of its own.
//
// Files are read with the framework's own bitmap file reader, which checks
// every size and offset against the file before it allocates.
//
// Threads: main thread only.

#include "ui/graphics/ubitmap.h"

class FNPath;

class UBitmapFile : public UBitmap
{
public:
    DECLARE_CLASS_NAMES(UBitmapFile, UBitmap)

    explicit UBitmapFile(const FNPath& path) { (void)load(path); }
    UBitmapFile(const UBitmapFile& other) = default;

    CmObject* clone() const override { return new UBitmapFile(*this); }

    // The loaded device bitmap, or null; nothing is made on demand.
    HBITMAP getHandle() override { return handle; }

    // Drops what the bitmap held, then reads the file; whether it was read.
    bool load(const FNPath& path);
};
