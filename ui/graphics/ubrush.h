#pragma once

// UBrush: how areas are filled: a colour, or a pattern bitmap that fills
// tile. The brush holds one reference on its pattern bitmap. Devices assign
// a brush into a member of their own (setBrush) and hand out that member.

#include "ui/graphics/ucolor.h"

#include <cstdint>

class UBitmap;

class UBrush : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UBrush, CmObject)

    // White, mode 0, pattern 1, no bitmap, opaque.
    UBrush() = default;
    explicit UBrush(std::int32_t standardIndex) : color(UColor::standard(standardIndex)) {}
    explicit UBrush(const RgbColor& color) : color(color) {}
    // A pattern brush on the bitmap (a reference is added); black.
    explicit UBrush(UBitmap* pattern);
    // Colour, mode, pattern and bitmap; a copy starts opaque and without
    // antialiasing whatever the source holds (so does a clone).
    UBrush(const UBrush& other);
    // Every field, alpha and antialias included.
    UBrush& operator=(const UBrush& other);
    ~UBrush() override;

    // Colour, mode, pattern, alpha and antialias; not the bitmap.
    bool operator==(const UBrush& other) const;
    bool operator!=(const UBrush& other) const { return !(*this == other); }

    CmObject* clone() const override { return new UBrush(*this); }

    UColor& getColor() { return color; }
    const UColor& getColor() const { return color; }
    UBitmap* getPatternBitmap() const { return patternBitmap; }
    // Null drops the bitmap.
    void setPatternBitmap(UBitmap* bitmap);

    // Colour, mode, pattern, alpha, and from format version 2 on antialias.
    // The bitmap is not stored.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // "Color" (nested), "Mode", "Pattern", "Alpha", "Antialias"; absent keys
    // keep their fields.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // Mode and pattern are kept, compared and stored as plain numbers.
    std::int16_t mode = 0;
    std::int16_t pattern = 1;
    UColor color = UColor::standard(UColor::kWhite);
    // 0..1, for anti-aliased fills.
    float alpha = 1.0f;
    // Carried and stored; the devices do not read it.
    bool antialias = false;

private:
    UBitmap* patternBitmap = nullptr;
};
