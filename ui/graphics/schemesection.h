#pragma once

// SchemeSection: the "scheme" section of a UI description as a scheme reads
// and writes it: entries of colours, sizes and fonts by name, in order. The
// description layer implements it on its elements, so that the graphics
// layer needs nothing of the description's classes; the scheme does the
// rest (matching names, finding font faces).
//
// Threads: main thread only.

#include "ui/graphics/ucolor.h"

#include <cstdint>

class UFont;

class SchemeSection
{
public:
    enum class Kind
    {
        kOther,
        kColor,
        kSize,
        kFont
    };

    // One entry as the section holds it; texts are borrowed from the
    // section and valid until it changes.
    struct Entry
    {
        Kind kind = Kind::kOther;
        const char* name = nullptr;
        // Colours, and the colour of fonts.
        UColor color;
        // Sizes.
        std::int32_t value = 0;
        // Fonts: face names separated by commas, then size, style and mode.
        const char16_t* face = nullptr;
        std::int32_t size = 12;
        std::uint16_t style = 0;
        std::int16_t mode = 0;
    };

    virtual ~SchemeSection() = default;

    virtual std::int32_t count() const = 0;
    // False outside 0 .. count - 1.
    virtual bool entryAt(std::int32_t index, Entry& out) const = 0;
    // Removes every entry of the kind.
    virtual void removeAll(Kind kind) = 0;
    // Append an entry at the end.
    virtual void addColor(const char* name, const UColor& color) = 0;
    virtual void addSize(const char* name, std::int32_t value) = 0;
    virtual void addFont(const char* name, const UFont& font) = 0;
};
