#pragma once

// UBitmapKnob: a knob drawn from skin bitmaps: a background, and a handle
// bitmap whose top-left travels on the pointer's circle (turned with the
// value with kRotateHandle), with the value's text over it with
// kShowValue. Without a handle bitmap the knob's line is the pointer.
//
// Threads: main thread only.

#include "ui/controls/uknob.h"

class UBitmap;
class UDIBitmap;

class UBitmapKnob : public UKnob
{
public:
    DECLARE_CLASS_NAMES(UBitmapKnob, UKnob)

    static constexpr std::uint32_t kRotateHandle = 0x40;
    static constexpr std::uint32_t kShowValue = 0x80;

    // Takes references on both bitmaps (either may be null). With a handle
    // the pointer's circle leaves room for it.
    UBitmapKnob(const Rect& frame, std::uint32_t style, UValue* value, UBitmap* handle, UBitmap* background,
                const Point& offset);
    UBitmapKnob(const UBitmapKnob& other);
    ~UBitmapKnob() override;

    CmObject* clone() const override { return new UBitmapKnob(*this); }

    void eraseHandle(UDrawDevice& device, bool force) override;
    void drawBody(UDrawDevice& device, bool force) override;
    void drawHandle(UDrawDevice& device, const Point& end) override;

private:
    UDIBitmap* rotated = nullptr;
    UBitmap* handle = nullptr;
    UBitmap* background = nullptr;
    Point offset;
};
