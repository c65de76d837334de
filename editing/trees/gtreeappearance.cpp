/*
 * Supplies what tree viewers draw with, taking each default from the active scheme. The
 * constructor and reset share one path that drops what is held, takes a reference to a scheme and
 * fills the colours from it. Brush, font and scheme are counted and shared between copies, while
 * the setters swap in a new object, so a copy keeps the one it had.
 */
#include "editing/trees/gtreeappearance.h"

#include "ui/graphics/ubrush.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"

namespace
{
UColor schemeColor(const UScheme* scheme, std::int32_t index)
{
    return scheme ? scheme->getColor(index) : UColor::standard(index);
}

void retain(CmObject* object)
{
    if (object)
        object->addRef();
}

void releaseAndClear(auto*& object)
{
    // Null is allowed, and the pointer is cleared through the reference, so a second call on the
    // same member does nothing.
    if (object)
        object->release();
    object = nullptr;
}
} // namespace

GTreeAppearance::GTreeAppearance()
{
    // reset releases before it assigns, which works here because the pointers start at null.
    reset();
}

GTreeAppearance::GTreeAppearance(const GTreeAppearance& other)
    : closedIcon(other.closedIcon), openIcon(other.openIcon), brush(other.brush), font(other.font),
      scheme(other.scheme)
{
    for (std::int32_t i = 0; i < kColorCount; ++i)
        colors[i] = other.colors[i];
    // The copied pointers need references of their own, since each appearance releases them when
    // destroyed.
    retain(brush);
    retain(font);
    retain(scheme);
}

GTreeAppearance::~GTreeAppearance()
{
    releaseOwned();
    releaseAndClear(scheme);
}

void GTreeAppearance::releaseOwned()
{
    releaseAndClear(brush);
    releaseAndClear(font);
}

void GTreeAppearance::reset()
{
    releaseOwned();
    closedIcon = nullptr;
    openIcon = nullptr;
    releaseAndClear(scheme);
    scheme = UScheme::getActive(UScheme::getDefault());
    // Balances the release in the destructor and in the next reset.
    retain(scheme);

    // Without a scheme these are standard colours 30 and 24; were those equal, kFocus would get
    // standard colour 12.
    const UColor selection = schemeColor(scheme, 30);
    const UColor focus = schemeColor(scheme, 24);
    // A focus frame in the selection's colour would not show on it.
    colors[kFocus] = focus == selection ? UColor::standard(12) : focus;
    colors[kSelection] = selection;
    colors[kExpanderBox] = UColor::standard(1);
    colors[kDropTarget] = UColor::standard(9);
    colors[kFolder] = UColor::standard(24);
    colors[kTreeLine] = UColor::standard(9);
    colors[kSeventh] = UColor::standard(1);
    colors[kLine] = UColor::standard(7);
    colors[kSelectedText] = schemeColor(scheme, 31);
}

void GTreeAppearance::setBrush(const UBrush& newBrush)
{
    releaseAndClear(brush);
    brush = new UBrush(newBrush);
}

void GTreeAppearance::setBrush(std::int32_t standardIndex)
{
    releaseAndClear(brush);
    brush = new UBrush(standardIndex);
}

void GTreeAppearance::setFont(const UFont& newFont)
{
    releaseAndClear(font);
    font = new UFont(newFont);
}

void GTreeAppearance::setDefaultIcons(UBitmap* closed, UBitmap* open)
{
    closedIcon = closed;
    openIcon = open;
}

const UBrush* GTreeAppearance::getBrush() const
{
    if (brush)
        return brush;
    return scheme ? &scheme->getBrush(28) : nullptr;
}

const UFont& GTreeAppearance::getEntryFont() const
{
    // One font for every tree, as the viewers draw one entry at a time.
    static UFont entryFont;
    if (font)
        entryFont = *font;
    else if (scheme)
        entryFont = scheme->getFont(9);
    return entryFont;
}
