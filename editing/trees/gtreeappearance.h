#pragma once

// GTreeAppearance: what the tree viewers draw a tree with, kept by its
// informer (GTreeInformer): nine colours, the default icons of entries for
// which the informer gives none, a background brush, the entry font and the
// scheme all defaults come from. A copy shares the brush, font, icons and
// scheme.
//
// Main thread only. The entry font handed out by getEntryFont is one object
// for the whole process, refreshed by every call.

#include "ui/graphics/ucolor.h"

#include <cstdint>

class UBitmap;
class UBrush;
class UFont;
class UScheme;

class GTreeAppearance
{
public:
    // The colours, in their order.
    enum Color : std::int32_t
    {
        kFocus = 0,   // frame around the focus entry
        kSelection,   // fill behind selected entries
        kExpanderBox, // fill of the expander boxes
        kDropTarget,  // fill behind the drop target
        kFolder,      // fill of the drawn folder picture
        kTreeLine,    // tree lines and expander frames
        kSeventh,     // for derived informers
        kLine,        // column and row lines
        kSelectedText, // text of selected entries, over the selection fill
        kColorCount
    };

    // The defaults of the scheme active now, else the default scheme.
    GTreeAppearance();
    GTreeAppearance(const GTreeAppearance& other);
    GTreeAppearance& operator=(const GTreeAppearance&) = delete;
    ~GTreeAppearance();

    // Releases brush and font, clears the icons and takes the defaults of
    // the scheme active now (else the default scheme; without any scheme,
    // the standard colours of the same indexes).
    void reset();

    const UColor& getColor(Color which) const { return colors[which]; }
    void setColor(Color which, const UColor& color) { colors[which] = color; }
    // A copy of the brush.
    void setBrush(const UBrush& brush);
    // A brush of a standard colour.
    void setBrush(std::int32_t standardIndex);
    // A copy of the font.
    void setFont(const UFont& font);
    // Not counted: the bitmaps outlive the appearance.
    void setDefaultIcons(UBitmap* closed, UBitmap* open);
    UBitmap* getClosedIcon() const { return closedIcon; }
    UBitmap* getOpenIcon() const { return openIcon; }

    // The own brush, else the scheme's brush 28; null without either.
    const UBrush* getBrush() const;
    // The shared entry font from the own font, else the scheme's font 9.
    const UFont& getEntryFont() const;
    UScheme* getScheme() const { return scheme; }

private:
    void releaseOwned();

    UColor colors[kColorCount];
    UBitmap* closedIcon = nullptr; // not counted
    UBitmap* openIcon = nullptr;   // not counted
    UBrush* brush = nullptr;       // counted
    UFont* font = nullptr;         // counted
    UScheme* scheme = nullptr;     // counted
};
