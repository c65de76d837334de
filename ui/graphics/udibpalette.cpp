/*
 * Range-checked access to a colour table whose length is set at construction, so a pixel index
 * beyond it cannot reach memory outside the vector.
 */
#include "ui/graphics/udibpalette.h"

UDibPalette::UDibPalette(std::int32_t count) : entries(count > 0 ? static_cast<std::size_t>(count) : 0, 0) {}

void UDibPalette::setEntry(std::int32_t index, std::uint32_t value)
{
    if (index >= 0 && index < getCount())
        entries[index] = value;
}

std::uint32_t UDibPalette::getEntry(std::int32_t index) const
{
    // A result of 0 may also be a stored black; getColor tells the two cases apart.
    return index >= 0 && index < getCount() ? entries[index] : 0;
}

bool UDibPalette::getColor(std::int32_t index, RgbColor& out) const
{
    if (index < 0 || index >= getCount())
        return false;
    out = RgbColor::fromPacked(entries[index]);
    return true;
}

std::int32_t UDibPalette::indexOf(std::uint32_t value) const
{
    for (std::int32_t i = 0; i < getCount(); ++i)
        if (entries[i] == value)
            return i;
    return -1;
}
