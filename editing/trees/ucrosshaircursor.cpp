/*
 * Shows and moves a cross-hair by changing its state and then having the view repaint the bands
 * concerned, which leads back into draw. State must therefore be set before invalidate is called.
 * A move first repaints the old bands with the cross-hair switched off, then the new ones with it
 * on. When only one coordinate changes, the band that stays is not invalidated, and draw mends
 * just the gap where the other band crossed it.
 */
#include "editing/trees/ucrosshaircursor.h"

#include "ui/graphics/udrawport.h"
#include "ui/values/uview.h"

namespace
{
struct CrossHairSettings
{
    bool enabled = true;
    std::int32_t maskWidth = 2;
    std::uint32_t maskColor = defaultMaskColor();
    std::uint32_t lineColor = defaultLineColor();
    std::int32_t lineStyle = 0;
};

CrossHairSettings& settings()
{
    // Built on the first call, which is also when the two default colours are looked up.
    static CrossHairSettings shared;
    return shared;
}

// Even towards zero, and even away from zero.
std::int32_t evenTowardZero(std::int32_t v)
{
    // Gives 6 for 7 and -6 for -7; the function below gives 8 and -8. Together they widen a span
    // outwards when its ends are positive.
    return v - v % 2;
}
std::int32_t evenAwayFromZero(std::int32_t v)
{
    return v % 2 == 0 ? v : v + (v > 0 ? 1 : -1);
}
} // namespace

bool isCrossHairEnabled()
{
    return settings().enabled;
}
void setCrossHairEnabled(bool on)
{
    settings().enabled = on;
}
std::int32_t getMaskWidth()
{
    return settings().maskWidth;
}
void setMaskWidth(std::int32_t width)
{
    settings().maskWidth = width;
}
std::uint32_t getMaskColor()
{
    return settings().maskColor;
}
void setMaskColor(std::uint32_t packed)
{
    settings().maskColor = packed;
}
std::uint32_t getLineColor()
{
    return settings().lineColor;
}
void setLineColor(std::uint32_t packed)
{
    settings().lineColor = packed;
}
std::int32_t getLineStyle()
{
    return settings().lineStyle;
}
void setLineStyle(std::int32_t style)
{
    settings().lineStyle = style;
}
std::uint32_t defaultMaskColor()
{
    return UColor::standard(4).packed();
}
std::uint32_t defaultLineColor()
{
    return UColor::standard(0).packed();
}

UCrossHairCursor::UCrossHairCursor(UView* view, std::int32_t flags) : view(view), flags(flags) {}

void UCrossHairCursor::applyPreferences()
{
    // Copies the values, so a later change of the shared settings reaches this cursor only when
    // this is called again.
    pen.color = UColor::fromPacked(getLineColor());
    pen.style = static_cast<std::int16_t>(getLineStyle());
    brush.getColor() = UColor::fromPacked(getMaskColor());
    maskWidth = getMaskWidth();
}

void UCrossHairCursor::show()
{
    if (isShown())
        return;
    state |= kShown;
    invalidate(0);
}

void UCrossHairCursor::hide()
{
    if (!isShown())
        return;
    state &= ~kShown;
    // Hiding only marks the bands, while show repaints them at once.
    invalidate(kNoUpdate);
}

void UCrossHairCursor::getBands(Rect& horizontal, Rect& vertical)
{
    Rect visible;
    if (!view || !view->getVisibleRect(visible))
        visible = Rect();
    const std::int32_t w = maskWidth;
    // Wider than what draw fills: with x at 50 and a mask width of 2 the band runs from 48 to 54,
    // the fill from 49 to 52.
    vertical = Rect(position.x - w, visible.top, position.x + 2 * w, visible.bottom);
    horizontal = (flags & kNoHorizontal) ? Rect()
                                          : Rect(visible.left, position.y - w, visible.right, position.y + 2 * w);
}

void UCrossHairCursor::invalidate(std::int32_t invalidateFlags)
{
    if (!view)
        return;
    Rect horizontal;
    Rect vertical;
    getBands(horizontal, vertical);
    auto touch = [&](Rect band)
    {
        if (band.isEmpty())
            return;
        if (invalidateFlags & kNoUpdate)
            view->invalidRect(band);
        else
            view->redrawRect(band);
    };
    if (!(invalidateFlags & kSkipHorizontal))
        touch(horizontal);
    if (!(invalidateFlags & kSkipVertical))
        touch(vertical);
}

void UCrossHairCursor::setPosition(const Point& point)
{
    if (point == position)
        return;
    // The bits match kSkipHorizontal and kSkipVertical: an equal y leaves the horizontal band in
    // place, an equal x the vertical one. Both can't be set, as an equal point has already
    // returned.
    const std::int32_t unchanged = (point.y == position.y ? 1 : 0) + (point.x == position.x ? 2 : 0);
    const bool wasShown = isShown();
    if (wasShown)
    {
        // The old bands are repainted without the cross-hair.
        state &= ~kShown;
        // Lets draw work although the cross-hair counts as hidden. It must be cleared after the
        // repaint, or a hidden cross-hair would still draw pieces of its lines.
        unchangedAxes = unchanged;
        invalidate(unchanged);
        unchangedAxes = 0;
    }
    // Changed only now, because the repaint above finds the old bands through the old position.
    position = point;
    if (wasShown)
    {
        state |= kShown;
        invalidate(unchanged);
    }
}

void UCrossHairCursor::draw(const Rect& update)
{
    if (!view || (!isShown() && unchangedAxes == 0))
        return;
    Rect horizontal;
    Rect vertical;
    getBands(horizontal, vertical);
    // The test cuts copies, as the full bands are needed further down to find the gap.
    Rect meetsH = horizontal;
    Rect meetsV = vertical;
    if (!meetsH.bound(update) && !meetsV.bound(update))
        return;
    Rect visible;
    view->getVisibleRect(visible);
    const std::int32_t w = maskWidth;
    const std::int32_t x = position.x;
    const std::int32_t y = position.y;
    UDrawPort port(view);
    port.setPen(pen);
    port.setBrush(brush);
    auto line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    {
        port.moveTo(Point(x1, y1));
        port.lineTo(Point(x2, y2));
    };
    const bool wantsHorizontal = !(flags & kNoHorizontal);
    const bool wantsVertical = !(flags & kNoVertical);
    if (isShown())
    {
        // Both masks are filled before either line is drawn; otherwise the second mask would cover
        // the first line at the crossing.
        if (wantsVertical)
            port.fillRect(Rect(x - w + 1, visible.top, x + w, visible.bottom));
        if (wantsHorizontal)
            port.fillRect(Rect(visible.left + 1, y - w + 1, visible.right, y + w));
        if (wantsVertical)
            line(x, visible.top, x, visible.bottom);
        if (wantsHorizontal)
            line(visible.left, y, visible.right, y);
        return;
    }
    // A move along one axis: the line that stays is repainted where the
    // other band lay.
    if ((unchangedAxes & 1) && wantsHorizontal)
    {
        // For a move from x 50 with mask width 2, the old vertical band is 48 to 54. The ends 47
        // and 55 become 46 and 56, so the mended piece overlaps the line left standing on both
        // sides.
        const std::int32_t left = evenTowardZero(vertical.left - 1);
        const std::int32_t right = evenAwayFromZero(vertical.right + 1);
        port.fillRect(Rect(left, y - w + 1, right, y + w));
        line(left, y, right, y);
    }
    if ((unchangedAxes & 2) && wantsVertical)
    {
        // The same for a move up or down: an old y of 20 gives a band from 18 to 24 and a mended
        // piece from 16 to 26.
        const std::int32_t top = evenTowardZero(horizontal.top - 1);
        const std::int32_t bottom = evenAwayFromZero(horizontal.bottom + 1);
        port.fillRect(Rect(x - w + 1, top, x + w, bottom));
        line(x, top, x, bottom);
    }
}
