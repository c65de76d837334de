/*
 * Draws a flat button in layers: face or highlight, frame, icon, title and focus mark. drawContent
 * first reduces the value, the base class's frame offset and the style to two flags, on and
 * highlighted, which decide the background layers. getIconRect and getTitleRect place the
 * contents, each depending on whether the other part is present.
 */
#include "ui/controls/utransparentbutton.h"

#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
// Scheme colours of the title: enabled and disabled.
constexpr std::int32_t kTitleColor = 20;
constexpr std::int32_t kDisabledTitleColor = 21;
// The scheme font of the title.
constexpr std::int32_t kTitleFont = 2;
// The icon's distance from the left edge, and the gap behind it.
constexpr std::int32_t kIconLeft = 3;
constexpr std::int32_t kIconGap = 3;
// The rollover highlight's colour when the scheme names none.
constexpr std::int32_t kHighlightFallback = 3;
} // namespace

UTransparentButton::UTransparentButton(const Rect& frame, UValue* value, UBitmap* icon, std::uint32_t style,
                                       const char16_t* title)
    : USwitchBase(frame, value, icon, style)
{
    if (title && *title)
        setTitle(title);
}

UTransparentButton::~UTransparentButton() = default;

Rect UTransparentButton::getIconRect()
{
    if (!bitmap)
        return Rect();
    const std::int32_t w = bitmap->getWidth();
    const std::int32_t h = bitmap->getHeight();
    // For a button of 80 by 20 with a 16 by 16 icon, top is 2. With a title the icon starts at 3
    // and getTitleRect at 16 + 3 + 3 = 22; without one the icon is centred at 32.
    const std::int32_t top = (getHeight() - h) / 2;
    const std::int32_t left = title.isEmpty() ? (getWidth() - w) / 2 : kIconLeft;
    return Rect(left, top, left + w, top + h);
}

Rect UTransparentButton::getTitleRect()
{
    const std::int32_t left = bitmap ? bitmap->getWidth() + kIconLeft + kIconGap : 0;
    return Rect(left, 0, getWidth(), getHeight());
}

bool UTransparentButton::drawContent(Rect&)
{
    const bool rollover = (style & kRollover) != 0;
    const bool noDraw = (style & kNoDraw) != 0;
    if (noDraw && !rollover)
        return true;
    const std::int32_t offset = getFrameOffset();
    // Any value above the minimum counts as on, not just the maximum: 2 in a range of 0 to 3 is
    // on.
    const bool on = value->getValue() > value->getMin() || offset == 1;
    // A kMultiple button is not highlighted for its value, only for a positive frame offset; with
    // kRollover it can thus have the frame without the fill.
    const bool highlighted = offset > 0 || (on && getKind() != kMultiple);
    if (noDraw && !highlighted && !on)
        return true;
    UDrawPort port(this);
    UScheme* scheme = getScheme();
    Rect whole;
    getSizeRect(whole);
    // With kNoDraw an untitled button gets no fill behind its icon, though the frame below is
    // still drawn.
    if (scheme && !(noDraw && title.isEmpty()))
    {
        if (!rollover)
        {
            port.setBrush(scheme->getBrush(0));
            port.fillRect(whole);
        }
        else if (highlighted)
        {
            UColor fill;
            if (UScheme* application = UScheme::getDefault())
                application->getColor("rolloverButton", kHighlightFallback, fill);
            else
                fill = scheme->getColor(kHighlightFallback);
            UBrush brush(fill);
            port.setBrush(brush);
            port.fillRect(whole);
        }
    }
    if (scheme && (!rollover || highlighted || on))
        scheme->drawButtonFrame(port, Rect(0, 0, whole.right - 1, whole.bottom - 1), on);
    const bool enabled = value->isEnabled();
    if (bitmap)
    {
        Rect icon = getIconRect();
        // The icon sinks by a pixel while on, except on a plain rollover button, where it stays
        // put.
        if (on && (!rollover || noDraw))
            icon.offset(1, 1);
        port.drawBitmapAt(bitmap, Point(icon.left, icon.top),
                          enabled ? kBitmapTransparent : kBitmapDisabledKeyed);
    }
    if (!title.isEmpty() && scheme)
    {
        // A copy, so that mode and colour are not set on the scheme's font.
        UFont font(scheme->getFont(kTitleFont));
        font.setMode(0);
        font.setColor(scheme->getColor(enabled ? kTitleColor : kDisabledTitleColor));
        port.setFont(font);
        port.drawStringInRect(title.text16(), getTitleRect(), bitmap ? UDrawDevice::kAlignLeft : 0, 0);
    }
    if (enabled && ViewDesktop::get().getFocusView() == this)
        drawFocus(true);
    return true;
}
