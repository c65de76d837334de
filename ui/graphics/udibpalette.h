#pragma once

// UDibPalette: the colour table of a palette bitmap, entries 0x00RRGGBB.

#include "base/cmobject.h"
#include "ui/graphics/rgbcolor.h"

#include <cstdint>
#include <vector>

class UDibPalette : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UDibPalette, CmObject)

    // count zeroed entries; none for 0 or less.
    explicit UDibPalette(std::int32_t count);
    UDibPalette(const UDibPalette& other) : CmObject(), entries(other.entries) {}

    CmObject* clone() const override { return new UDibPalette(*this); }

    std::int32_t getCount() const { return static_cast<std::int32_t>(entries.size()); }
    // Outside the table nothing is stored.
    void setEntry(std::int32_t index, std::uint32_t value);
    // 0 outside the table.
    std::uint32_t getEntry(std::int32_t index) const;
    // False outside the table.
    bool getColor(std::int32_t index, RgbColor& out) const;
    // The first index holding value, or -1.
    std::int32_t indexOf(std::uint32_t value) const;

private:
    std::vector<std::uint32_t> entries;
};
