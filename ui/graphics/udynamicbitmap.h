#pragma once

// UDynamicBitmap: draws its delegate as a nine-slice: the centre rectangle
// divides the delegate into four corners drawn at their natural size, four
// edges and a centre, which stretch to fill the target or, with repeatX and
// repeatY, repeat across and down. The size is the delegate's at
// construction.
//
// Threads: main thread only.

#include "ui/graphics/udelegatedbitmap.h"

class UDynamicBitmap : public UDelegatedBitmap
{
public:
    DECLARE_CLASS_NAMES(UDynamicBitmap, UDelegatedBitmap)

    // Mode bits.
    static constexpr std::int32_t kRepeatX = 0x1;
    static constexpr std::int32_t kRepeatY = 0x2;

    UDynamicBitmap(UBitmap* delegate, std::int32_t mode, const Rect& centre);
    UDynamicBitmap(const UDynamicBitmap& other) = default;

    CmObject* clone() const override { return new UDynamicBitmap(*this); }

    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;

private:
    Rect centre;
    bool repeatX = false;
    bool repeatY = false;
};
