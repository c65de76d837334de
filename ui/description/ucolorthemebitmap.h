#pragma once

// UColorThemeBitmap: a skin bitmap recoloured by the current colour theme
// (the "themebitmap" resource). It draws a 32-bit copy of its source in
// which every pixel's grey level multiplies the colour of its group, the
// theme item of that name: white becomes the item's colour, black stays
// black, alpha is kept. A group the theme lacks is added to it, black, so
// the bitmap draws black until the user colours the group. The copy is made
// again whenever the theme is applied with the group's item or all items.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/description/ucolorthememanager.h"
#include "ui/graphics/udelegatedbitmap.h"

class UDIBitmap;

class UColorThemeBitmap : public UDelegatedBitmap, public UColorThemeListener
{
public:
    DECLARE_CLASS_NAMES(UColorThemeBitmap, UDelegatedBitmap)

    // Keeps a reference to the source and tints from the current theme.
    UColorThemeBitmap(UBitmap* source, const char* group);
    ~UColorThemeBitmap() override;
    UColorThemeBitmap(const UColorThemeBitmap&) = delete;
    UColorThemeBitmap& operator=(const UColorThemeBitmap&) = delete;
    // A copy would have to register and take its own references.
    CmObject* clone() const override { return nullptr; }

    void themeChanged(UColorTheme* theme, UColorThemeItem* item) override;
    // Makes the copy again with the item's colour.
    void updateTint(const UColorThemeItem& item);

    [[nodiscard]] UBitmap* getSource() const { return source; }

private:
    UBitmap* source; // counted
    UDIBitmap* tinted; // the delegate, borrowed from the base
    String group;
};
