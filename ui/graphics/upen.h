#pragma once

// UPen: how lines and outlines are drawn. Devices copy a pen into a member
// of their own (setPen) and hand out that member (getPen).

#include "ui/graphics/ucolor.h"

#include <cstdint>

class UPen : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UPen, CmObject)

    // Raster modes; any other value draws as kCopy.
    static constexpr std::int16_t kCopy = 0;
    // The pen colour is ORed onto the target.
    static constexpr std::int16_t kMerge = 1;
    // The target is combined with the pen by exclusive-or and inverted.
    static constexpr std::int16_t kNotXor = 2;

    // Solid black, width 1, copy mode, opaque.
    UPen() = default;
    explicit UPen(std::int32_t standardIndex) : color(UColor::standard(standardIndex)) {}
    explicit UPen(const RgbColor& color) : color(color) {}
    UPen(const UPen& other);
    UPen& operator=(const UPen& other);

    CmObject* clone() const override { return new UPen(*this); }

    // Colour, mode, style, width, alpha, antialias.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;

    std::int16_t mode = kCopy;
    // 0 solid; any other value dotted (every second pixel).
    std::int16_t style = 0;
    // In device pixels.
    std::int32_t width = 1;
    UColor color;
    // 0..1, for anti-aliased drawing.
    float alpha = 1.0f;
    // Carried and stored; the devices do not read it.
    bool antialias = false;
};
