#pragma once

// DescriptionSchemeSection: a description's "scheme" section element as a
// scheme reads and writes it: its color, size and font children are the
// section's entries. A section made on a const element only reads; adding
// and removing then do nothing.
//
// Threads: main thread only.

#include "ui/graphics/schemesection.h"

class UIElement;

class DescriptionSchemeSection : public SchemeSection
{
public:
    explicit DescriptionSchemeSection(const UIElement& section) : reading(section) {}
    explicit DescriptionSchemeSection(UIElement& section) : reading(section), writing(&section) {}

    std::int32_t count() const override;
    bool entryAt(std::int32_t index, Entry& out) const override;
    void removeAll(Kind kind) override;
    void addColor(const char* name, const UColor& color) override;
    void addSize(const char* name, std::int32_t value) override;
    // Face name, size, style, mode and colour of the font.
    void addFont(const char* name, const UFont& font) override;

private:
    const UIElement& reading;
    UIElement* writing = nullptr;
};
