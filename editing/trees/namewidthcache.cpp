/*
 * Measures entry names once and reuses the results. widthOf stamps each record with the current
 * pass number, and endPass uses those stamps to tell which records went unmet. The font is only
 * borrowed, so beginPass must precede the widthOf calls of a pass.
 */
#include "editing/trees/namewidthcache.h"

#include "ui/graphics/textmeasure.h"
#include "ui/graphics/ufont.h"

#include <string_view>

namespace
{
// Below this many widths nothing is dropped.
constexpr std::size_t kKeptAlways = 1024;

std::u16string_view faceOf(const UFont& font)
{
    const char16_t* face = font.getFaceName();
    return face ? std::u16string_view(face) : std::u16string_view();
}
} // namespace

void NameWidthCache::useFont(const UFont& other)
{
    // Taken even when the widths stay valid: endPass cleared the pointer, and an equal font may be
    // another object.
    font = &other;
    if (faceId == other.getFaceId() && fontSize == other.getSize() && style == other.getStyle() &&
        logFont == other.getLogFont() && face == faceOf(other))
        return;
    widths.clear();
    faceId = other.getFaceId();
    fontSize = other.getSize();
    style = other.getStyle();
    logFont = other.getLogFont();
    face.assign(faceOf(other));
}

std::int32_t NameWidthCache::widthOf(const GTreeEntry* entry, const char16_t* name)
{
    const std::u16string_view text = name ? std::u16string_view(name) : std::u16string_view();
    Measured& known = widths[entry];
    if (known.pass != pass)
    {
        known.pass = pass;
        ++met;
    }
    // A new record has an empty name and width 0, so an empty or null name needs no measuring.
    if (known.name != text)
    {
        known.name.assign(text);
        known.width = font ? measureStringWidth(*font, name) : 0;
    }
    return known.width;
}

void NameWidthCache::beginPass(const UFont& other)
{
    useFont(other);
    ++pass;
    met = 0;
    passing = true;
}

void NameWidthCache::endPass()
{
    passing = false;
    font = nullptr;
    // With 3000 widths, meeting 1400 drops the rest (3000 > 2800); meeting 1500 keeps them.
    if (widths.size() <= kKeptAlways || widths.size() <= 2 * met)
        return;
    std::erase_if(widths, [this](const auto& item) { return item.second.pass != pass; });
}
