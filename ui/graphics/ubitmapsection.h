/*
 * Reports the section's size with its origin at (0, 0), so callers use coordinates of the
 * section's own. The three transfer methods convert these with moved() before the base class sees
 * them.
 */
#pragma once

// UBitmapSection: a fixed rectangle of a source bitmap shown as a bitmap of
// its own.
//
// Threads: main thread only.

#include "ui/graphics/udelegatedbitmap.h"

class UBitmapSection : public UDelegatedBitmap
{
public:
    DECLARE_CLASS_NAMES(UBitmapSection, UDelegatedBitmap)

    UBitmapSection(UBitmap* source, const Rect& section) : UDelegatedBitmap(source), section(section) {}
    UBitmapSection(const UBitmapSection& other) = default;

    CmObject* clone() const override { return new UBitmapSection(*this); }

    void getRect(Rect& out) override { out = Rect(0, 0, section.width(), section.height()); }
    std::int32_t getWidth() override { return section.width(); }
    std::int32_t getHeight() override { return section.height(); }
    bool copyFromDevice(UPhysicalDrawDevice& device, const Rect& source, const Rect& target) override;
    bool drawFrom(UBitmap& source, const Rect& sourceRect, const Rect& target, BitmapDrawMode mode) override;
    bool draw(UPhysicalDrawDevice& device, const Rect& source, const Rect& target,
              BitmapDrawMode mode) override;

    const Rect& getSection() const { return section; }

private:
    // Shifts a rectangle from section to source coordinates, keeping its size. With a section at
    // left 20, top 10, the rectangle (0, 0, 8, 8) becomes (20, 10, 28, 18).
    Rect moved(const Rect& r) const
    {
        Rect out = r;
        out.offset(section.left, section.top);
        return out;
    }

    Rect section;
};
