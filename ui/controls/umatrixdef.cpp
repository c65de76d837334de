/*
 * Text measuring and theme colours for definitions: the calls go through the view the definition
 * is installed in, so without one a width is 0, a colour set is dropped and a colour read is a
 * default-built UColor.
 */
#include "ui/controls/umatrixdef.h"

#include "ui/controls/umatrixclient.h"
#include "ui/controls/umatrixview.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/uscheme.h"

std::int32_t UMatrixDef::getTextWidth(const char16_t* text, bool bold)
{
    UScheme* scheme = view ? view->getScheme() : nullptr;
    if (!scheme)
        return 0;
    UFont font = scheme->getFont(UScheme::schemeFontIndex("list"));
    if (bold)
        font.setStyle(static_cast<std::uint16_t>(font.getStyle() | UFont::kBold));
    return measureStringWidth(font, text ? text : u"");
}

void UMatrixDef::setThemeColor(std::int32_t index, const UColor& color)
{
    if (view && view->getCellArea())
        view->getCellArea()->setTheme(index, color);
}

void UMatrixDef::setThemeColorFromScheme(std::int32_t index, const char* key)
{
    UScheme* scheme = UScheme::getDefault();
    UColor color;
    // An index of 0 or more picks a numbered scheme colour; otherwise the key is tried as a named
    // colour, and a key unknown to both changes nothing.
    const std::int32_t entry = UScheme::schemeColorIndex(key);
    if (!scheme)
        return;
    if (entry >= 0)
        setThemeColor(index, scheme->getColor(entry));
    else if (scheme->findNamedColor(key, color))
        setThemeColor(index, color);
}

UColor UMatrixDef::getThemeColor(std::int32_t index) const
{
    return view && view->getCellArea() ? view->getCellArea()->getTheme(index) : UColor();
}
