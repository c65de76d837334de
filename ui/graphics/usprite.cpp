/*
 * Shows a picture on a draw port by first copying the pixels beneath it into a bitmap, and removes
 * it by drawing them back. show fills background and records the covered part in saved, which hide
 * restores. moveTo either runs hide, setPosition and show, or updates just the changed bands when
 * a smooth move overlaps. Places in the bitmap count from rect's corner, so hide has to come
 * before rect changes.
 */
#include "ui/graphics/usprite.h"

#include "ui/graphics/bitmapdrawmode.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"

#include <algorithm>
#include <vector>

namespace
{
// The part of a outside b as bands: the full rows above and below b, then
// the sides within b's rows. Empty bands are left out.
std::vector<Rect> bandsOutside(const Rect& a, const Rect& b)
{
    std::vector<Rect> bands;
    auto add = [&bands](const Rect& band)
    {
        if (!band.isEmpty())
            bands.push_back(band);
    };
    // With a = (0,0,10,10) and b = (4,3,14,13), top is 3 and bottom 10: the bands are (0,0,10,3)
    // and (0,3,4,10), while the lower and right ones are empty. The clamps hold the bands inside a
    // when b reaches past it.
    const std::int32_t top = std::clamp(b.top, a.top, a.bottom);
    const std::int32_t bottom = std::clamp(b.bottom, top, a.bottom);
    add(Rect(a.left, a.top, a.right, top));
    add(Rect(a.left, bottom, a.right, a.bottom));
    add(Rect(a.left, top, std::clamp(b.left, a.left, a.right), bottom));
    add(Rect(std::clamp(b.right, a.left, a.right), top, a.right, bottom));
    return bands;
}

// From port to bitmap coordinates: a left of 105 with an origin at 100 becomes 5.
Rect shifted(Rect r, const Point& origin)
{
    r.offset(-origin.x, -origin.y);
    return r;
}

Point topLeft(const Rect& r)
{
    return Point(r.left, r.top);
}
} // namespace

// The hotspot is the pointer's distance from the corner: pointer x 110 with left 100 gives 10, so
// a later move to 150 puts left at 140.
USprite::USprite(UView*, const Rect& rect, std::int32_t flags, DrawCallback draw, const Point& pointer,
                 CmObject* owner)
    : draw(draw), rect(rect), hotspot(pointer.x - rect.left, pointer.y - rect.top), owner(owner), flags(flags)
{
    makeBackgrounds();
}

USprite::USprite(const USprite& other)
    : CmObject(), draw(other.draw), rect(other.rect), limits(other.limits), hotspot(other.hotspot),
      position(other.position), owner(other.owner), flags(other.flags)
{
    makeBackgrounds();
}

USprite::~USprite()
{
    deleteBackgrounds();
}

void USprite::deleteBackgrounds()
{
    for (UBitmap** bitmap : {&background, &secondBackground})
        if (*bitmap)
        {
            (*bitmap)->release();
            *bitmap = nullptr;
        }
}

void USprite::makeBackgrounds()
{
    deleteBackgrounds();
    // An empty rectangle has nothing to save: the sprite never draws.
    if (rect.isEmpty())
        return;
    const Point size(rect.width(), rect.height());
    background = new UBitmap(size);
    background->create();
    if (flags & kSmoothMoves)
    {
        secondBackground = new UBitmap(size);
        secondBackground->create();
    }
}

void USprite::setSize(const Point& size)
{
    if (rect.width() == size.x && rect.height() == size.y)
        return;
    rect.right = rect.left + size.x;
    rect.bottom = rect.top + size.y;
    makeBackgrounds();
}

void USprite::setPosition(const Point& point)
{
    if (point == position)
        return;
    position = point;
    rect.moveTo(Point(point.x - hotspot.x, point.y - hotspot.y));
}

void USprite::save(UDrawPort& port, UBitmap& into, const Rect& r, const Point& origin)
{
    UPhysicalDrawDevice* device = port.getTarget();
    if (!device)
        return;
    Rect source = r;
    // Only the source on the device goes through the port's transform; the place in the bitmap
    // stays in port units.
    port.getTransform().transformRect(source);
    into.copyFromDevice(*device, source, shifted(r, origin));
}

void USprite::restore(UDrawPort& port, UBitmap& from, const Rect& r, const Point& origin)
{
    port.drawBitmap(&from, shifted(r, origin), r, kBitmapNormal);
}

void USprite::drawPicture(UDrawPort& port, const Rect& clip)
{
    if (!draw)
        return;
    Rect previous;
    port.getClipRect(previous);
    port.setClipRect(clip);
    draw(port, *this);
    port.setClipRect(previous);
}

void USprite::show(UDrawPort& port, const Rect& clip)
{
    // Set even when nothing is visible, so that a later moveTo still shows the sprite at its new
    // place.
    shown = true;
    if (!background)
        return;
    Rect r = rect;
    Rect portClip;
    port.getClipRect(portClip);
    if (!r.bound(clip) || !r.bound(portClip))
        return;
    // Has to precede drawing, or the background would hold the sprite's own pixels.
    save(port, *background, r, topLeft(rect));
    saved = r;
    drawPicture(port, r);
}

void USprite::hide(UDrawPort& port)
{
    if (!shown)
        return;
    shown = false;
    // Only what was saved goes back: the rest of the background holds
    // nothing of the screen.
    if (background && !saved.isEmpty())
        restore(port, *background, saved, topLeft(rect));
    saved = Rect();
}

// Each false return comes before any change, so moveTo can fall back on hide and show.
bool USprite::smoothMove(UDrawPort& port, const Point& point)
{
    // Bands are put back from the background: all of it must be saved.
    if (!background || !secondBackground || !shown || saved != rect)
        return false;
    Rect next = rect;
    next.moveTo(Point(point.x - hotspot.x, point.y - hotspot.y));
    if (!next.overlaps(rect))
        return false;
    for (const Rect& band : bandsOutside(rect, next))
        restore(port, *background, band, topLeft(rect));
    Rect overlap;
    // On screen the sprite covers the overlap, so its pixels come from the old background. Moving
    // from (0,0,10,10) to (4,3,14,13), the overlap (4,3,10,10) lands at (0,0,6,7) in the second
    // bitmap.
    if (rect.intersection(next, overlap) && !overlap.isEmpty())
        secondBackground->drawFrom(*background, shifted(overlap, topLeft(rect)), shifted(overlap, topLeft(next)),
                                   kBitmapNormal);
    for (const Rect& band : bandsOutside(next, rect))
        save(port, *secondBackground, band, topLeft(next));
    // The second bitmap now holds everything under next, so it becomes the one hide reads; the old
    // one is filled by the next smooth move.
    std::swap(background, secondBackground);
    position = point;
    rect = next;
    saved = next;
    drawPicture(port, rect);
    return true;
}

void USprite::moveTo(UDrawPort& port, const Point& point)
{
    if (point == position)
        return;
    if ((flags & kSmoothMoves) && smoothMove(port, point))
        return;
    // Read first because hide clears shown.
    const bool wasShown = shown;
    if (wasShown)
        hide(port);
    setPosition(point);
    if (wasShown)
        show(port, rect);
}
