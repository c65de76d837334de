#pragma once

// PPathToUDIBitmapFilter: the converter that turns a path to an image file
// (a dropped or pasted file, say) into a bitmap read from it. It is added to
// the program's converter registry at start-up ("PPathToUDIBitmapFilter").
//
// Threads: main thread only.

#include "base/objectconverter.h"

class PPathToUDIBitmapFilter : public ObjectConverter
{
public:
    DECLARE_CLASS_NAMES(PPathToUDIBitmapFilter, ObjectConverter)

    CmObject* clone() const override { return new PPathToUDIBitmapFilter; }

    // To "UDIBitmap", "UBitmap" or "CmObject" from a path that canImport
    // accepts.
    std::int32_t canConvert(FUnknown* object, const char* className) override;
    // A new bitmap of depth 32 read from the path (it may have no pixels
    // when the file turns out unreadable); null for anything else.
    FUnknown* convert(FUnknown* object, const char* className) override;
};
