#pragma once

// UGraphicFormat: what an image file holds, as a graphic file handler tells
// it without reading the pixels: size, resolutions, bits per pixel and
// whether the colours are indexed.

#include "base/cmobject.h"
#include "base/point.h"

#include <cstdint>

class UGraphicFormat : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UGraphicFormat, CmObject)

    static constexpr std::int32_t kIndexed = 1;
    static constexpr std::int32_t kDirect = 2;
    // The key under which a handler attaches the format to a receiver
    // ("GFmt").
    static constexpr std::int32_t kAttributeID = 0x47466D74;

    UGraphicFormat() = default;
    UGraphicFormat(const UGraphicFormat& other) = default;
    UGraphicFormat& operator=(const UGraphicFormat& other) = default;

    CmObject* clone() const override { return new UGraphicFormat(*this); }

    Point size;
    std::int32_t horizontalResolution = 72;
    std::int32_t verticalResolution = 72;
    std::int32_t bitsPerPixel = 24;
    std::int32_t colourKind = kDirect;
};
