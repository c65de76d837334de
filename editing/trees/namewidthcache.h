#pragma once

// NameWidthCache: the widths of entry names in one font, kept by entry, so
// that a tree viewer sizing itself to its rows measures only the names that
// are new or changed since the last time. A width is reused while the
// entry shows the same name in a font that measures alike (the attributes
// the draw device makes its platform font from); another font forgets
// every width. The name is kept with the width, so an entry that died and
// whose memory holds a new entry with another name is measured again.
// Widths of entries not met in a pass over the rows are dropped once they
// outnumber those met.
//
// Main thread only, like the viewer that owns it.

#include <cstdint>
#include <string>
#include <unordered_map>

class GTreeEntry;
class UFont;

class NameWidthCache
{
public:
    // The font the widths are in; one that measures otherwise forgets them.
    // Not copied: it must live until the next useFont or the pass's end.
    void useFont(const UFont& font);
    // The width of the entry's name in the font in use, measured when it is
    // not known for that name. Needs a font in use.
    std::int32_t widthOf(const GTreeEntry* entry, const char16_t* name);
    // A pass over all rows, in the font, begins and ends; the end drops
    // what the pass did not meet when the cache holds more than twice as
    // many widths.
    void beginPass(const UFont& font);
    void endPass();
    bool inPass() const { return passing; }

private:
    struct Measured
    {
        std::u16string name;
        std::int32_t width = 0;
        std::uint32_t pass = 0;
    };

    std::unordered_map<const GTreeEntry*, Measured> widths;
    // The font in use, and what the draw device makes its platform font
    // from, to tell whether another font measures alike.
    const UFont* font = nullptr;
    std::u16string face;
    const void* logFont = nullptr;
    std::int32_t fontSize = -1;
    std::int16_t faceId = 0;
    std::uint16_t style = 0;
    std::uint32_t pass = 0;
    std::size_t met = 0;
    bool passing = false;
};
