#pragma once

// UGraphicFileHandler: reads image files of one type into a UDIBitmap and,
// when it can, writes bitmaps as such files. The image import keeps one
// handler per file type (imageimport.h).
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>

class FIntIDAttributeList;
class FStream;
class UDIBitmap;
class UView;

class UGraphicFileHandler : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UGraphicFileHandler, CmObject)

    // Flag of read: only the format is wanted, the bitmap stays as it is.
    static constexpr std::int32_t kFormatOnly = 1;

    // Fills bitmap from the stream's position. depth is the depth the
    // caller would like; handlers may give the file's own. A receiver, when
    // given, gets the file's UGraphicFormat under UGraphicFormat::kAttributeID.
    [[nodiscard]] virtual bool read(UDIBitmap* bitmap, FStream* stream, std::int32_t depth,
                                    std::int32_t flags, FIntIDAttributeList* receiver) = 0;
    virtual bool canWrite() { return false; }
    // options is the value the exporter's caller handed on.
    [[nodiscard]] virtual bool write(UDIBitmap* bitmap, FStream* stream, std::int32_t options)
    {
        (void)bitmap, (void)stream, (void)options;
        return false;
    }
    // A view of the handler's writing options; none here.
    virtual UView* getOptionsView() { return nullptr; }
    // The text of the last failure, or null.
    virtual const char16_t* getErrorText() { return nullptr; }
};
