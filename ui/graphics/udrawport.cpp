/*
 * Redirects one view's drawing to the physical device that shows it: the constructors find target
 * and offset, attach saves and narrows the target's clip, and the drawing methods map coordinates
 * and pass them on. Callers' rectangles and clipBound are in port coordinates, savedClip is in
 * target pixels, and transform links the two, so a switch of local coordinates changes transform
 * and clipBound together. The destructor restores the clip but not pen, brush or font.
 */
#include "ui/graphics/udrawport.h"

#include "ui/graphics/drawingview.h"
#include "ui/graphics/ugraphicspath.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/upolygon.h"
#include "ui/graphics/uscreen.h"

UDrawPort::UDrawPort(DrawingView* view) : view(view)
{
    Point origin;
    // getDrawDevice hands over a reference, which the port keeps until its destructor releases it.
    target = view ? view->getDrawDevice(origin) : nullptr;
    if (!target)
        return;
    Point translation = origin;
    DrawingView* targetOwner = target->getOwner();
    if (target->isTypeOf("UOffscreen", true))
    {
        // The offscreen is addressed in window coordinates, so the view's offset in its window
        // replaces the origin from getDrawDevice.
        translation = Point();
        view->addWindowOffset(translation);
    }
    else if (targetOwner && targetOwner != view->getWindow() && targetOwner->overlayAnchor())
    {
        // An overlay window lies over the parent of the view it was made for.
        translation = Point();
        view->addWindowOffset(translation);
        Point overlayOrigin;
        if (DrawingView* parent = targetOwner->overlayAnchor()->getParent())
            parent->localToWindow(overlayOrigin);
        // Turns a window position into one inside the overlay: a view at x 120 with the anchor's
        // parent at x 100 gets translation 20.
        translation.x -= overlayOrigin.x;
        translation.y -= overlayOrigin.y;
    }
    transform.offsetBy(translation);
    attach(translation);
}

UDrawPort::UDrawPort(DrawingView* view, UOffscreen* offscreen, const Rect* flushClip, std::int32_t flushMode)
    : view(view), flushClip(flushClip), flushMode(flushMode)
{
    Point translation;
    if (view)
        view->addWindowOffset(translation);
    transform.offsetBy(translation);
    if (offscreen && offscreen->activate(true))
    {
        flags |= kFlushToWindow;
        target = offscreen;
    }
    else
    {
        // The area is copied first because the release, which gives up the caller's reference, may
        // destroy the offscreen.
        const Rect area = offscreen ? offscreen->getArea() : Rect();
        if (offscreen)
            offscreen->release();
        Point origin;
        target = view ? view->getDrawDevice(origin) : nullptr;
        // Must come before attach, which reads this clip back as savedClip and so keeps the pass
        // inside the area.
        if (target && offscreen)
            target->setClipRect(area);
    }
    if (target)
        attach(translation);
}

// Needs a target. savedClip is read before setClipRect narrows the clip, because the destructor
// puts it back. Being in target pixels, it is shifted by minus the translation to bound clipBound:
// 50 to 200 with translation 30 becomes 20 to 170.
void UDrawPort::attach(const Point& translation)
{
    target->beginDrawing();
    target->getClipRect(savedClip);
    view->getVisibleRect(clipBound);
    Rect saved = savedClip;
    saved.offset(-translation.x, -translation.y);
    clipBound.bound(saved);
    setClipRect(clipBound);
}

CmObject* UDrawPort::clone() const
{
    auto* copy = new UDrawPort;
    copy->view = view;
    // Without this the clone's destructor would copy the offscreen to the window a second time.
    copy->flags = flags & ~kFlushToWindow;
    copy->savedClip = savedClip;
    copy->clipBound = clipBound;
    copy->transform = transform;
    copy->target = target;
    copy->flushClip = flushClip;
    copy->flushMode = flushMode;
    if (target)
    {
        // Balances the endDrawing and release that the clone's own destructor will call.
        target->addRef();
        target->beginDrawing();
    }
    return copy;
}

UDrawPort::~UDrawPort()
{
    if (!target)
        return;
    // flushToWindow still reads from the target, so it runs before endDrawing and release. An
    // offscreen with its own bitmap is not copied.
    target->setClipRect(savedClip);
    if ((flags & kFlushToWindow) && target->isTypeOf("UOffscreen", true) &&
        !static_cast<UOffscreen*>(target)->getOwnBitmap())
        flushToWindow();
    target->endDrawing();
    target->release();
    target = nullptr;
}

// The window device comes from the parent view, or is a new UScreen for a view without parent;
// either way its reference is released at the end.
void UDrawPort::flushToWindow()
{
    auto* offscreen = static_cast<UOffscreen*>(target);
    UPhysicalDrawDevice* window = nullptr;
    if (DrawingView* parent = view->getParent())
    {
        Point origin;
        window = parent->getDrawDevice(origin);
    }
    else
        window = new UScreen(view, nullptr);
    if (!window)
        return;
    Rect kept;
    window->getClipRect(kept);
    if (flushClip)
    {
        const Rect clip = mapRect(*flushClip);
        offscreen->copyToDevice(window, &clip, flushMode);
    }
    else
    {
        // Without flushClip the window's own clip limits the copy to clipBound; when applyClip
        // answers false nothing is copied.
        window->setClipRect(mapRect(clipBound));
        if (window->applyClip())
            offscreen->copyToDevice(window, nullptr, flushMode);
    }
    window->setClipRect(kept);
    window->release();
}

Point UDrawPort::mapPoint(const Point& point) const
{
    Point mapped = point;
    transform.transformPoint(mapped);
    return mapped;
}

Rect UDrawPort::mapRect(const Rect& rect) const
{
    Rect mapped = rect;
    transform.transformRect(mapped);
    return mapped;
}

// ---- Local coordinates ----

void UDrawPort::beginLocalCoordinates()
{
    // A repeated call does nothing, so the shift is applied once and one endLocalCoordinates
    // undoes it.
    if ((flags & kLocalCoordinates) || !view)
        return;
    flags |= kLocalCoordinates;
    Rect bounds;
    view->getBounds(bounds);
    // At scale 1 with bounds.left 40, x 40 now lands where x 0 did: drawing uses the coordinates
    // of getBounds.
    transform.offsetBy(Point(-bounds.left, -bounds.top));
    view->getVisibleFrame(clipBound);
    // Starts again from savedClip, since the old clipBound was in the coordinates just left.
    Rect saved = savedClip;
    saved.offset(-transform.offsetX, -transform.offsetY);
    clipBound.bound(saved);
    setClipRect(clipBound);
}

void UDrawPort::endLocalCoordinates()
{
    if (!(flags & kLocalCoordinates) || !view)
        return;
    flags &= ~kLocalCoordinates;
    Rect bounds;
    view->getBounds(bounds);
    // Undoes the shift with the bounds as they are now, so they must not change between the two
    // calls.
    transform.offsetBy(Point(bounds.left, bounds.top));
    view->getVisibleRect(clipBound);
    Rect saved = savedClip;
    saved.offset(-transform.offsetX, -transform.offsetY);
    clipBound.bound(saved);
    setClipRect(clipBound);
}

// ---- Forwarding ----

void UDrawPort::lineTo(const Point& point)
{
    if (target)
        target->lineTo(mapPoint(point));
}

void UDrawPort::moveTo(const Point& point)
{
    if (target)
        target->moveTo(mapPoint(point));
}

void UDrawPort::moveBy(const Point& offset)
{
    if (target)
        target->moveBy(Point(offset.x * transform.scaleX, offset.y * transform.scaleY));
}

void UDrawPort::drawLineSegments(std::int32_t* coordinates, std::int32_t count)
{
    if (!target || !coordinates)
        return;
    // count is the number of coordinates, 4 for one segment. The array is changed in place, so a
    // caller reusing it must fill it again.
    for (std::int32_t i = 0; i + 1 < count; i += 2)
    {
        Point p(coordinates[i], coordinates[i + 1]);
        transform.transformPoint(p);
        coordinates[i] = p.x;
        coordinates[i + 1] = p.y;
    }
    target->drawLineSegments(coordinates, count);
}

void UDrawPort::eraseRect(const Rect& rect)
{
    if (!target)
        return;
    DrawingView* window = view->getWindow();
    UBrush* background = window ? window->getStyle() : nullptr;
    if (!background)
    {
        target->eraseRect(mapRect(rect));
        return;
    }
    target->setBrush(*background);
    fillRect(rect);
}

void UDrawPort::frameRect(const Rect& rect)
{
    if (target)
        target->frameRect(mapRect(rect));
}

void UDrawPort::fillRect(const Rect& rect)
{
    if (target)
        target->fillRect(mapRect(rect));
}

void UDrawPort::fillRoundRect(const Rect& rect, std::int32_t radius)
{
    if (target)
        target->fillRoundRect(mapRect(rect), radius);
}

void UDrawPort::invertRect(const Rect& rect)
{
    if (target)
        target->invertRect(mapRect(rect));
}

void UDrawPort::frameArc(const Rect& rect, float start, float sweep)
{
    if (target)
        target->frameArc(mapRect(rect), start, sweep);
}

void UDrawPort::fillArc(const Rect& rect, float start, float sweep)
{
    if (target)
        target->fillArc(mapRect(rect), start, sweep);
}

namespace
{
// Maps a copy, since the polygon is const and the caller may draw it again.
UPolygon mappedPolygon(const UPolygon& polygon, const UTransform2D& transform)
{
    UPolygon mapped(polygon);
    std::int32_t* coordinates = mapped.data();
    for (std::int32_t i = 0; i + 1 < mapped.coordinateCount(); i += 2)
    {
        Point p(coordinates[i], coordinates[i + 1]);
        transform.transformPoint(p);
        coordinates[i] = p.x;
        coordinates[i + 1] = p.y;
    }
    return mapped;
}
} // namespace

void UDrawPort::framePolygon(const UPolygon& polygon)
{
    if (target)
        target->framePolygon(mappedPolygon(polygon, transform));
}

void UDrawPort::fillPolygon(const UPolygon& polygon)
{
    if (target)
        target->fillPolygon(mappedPolygon(polygon, transform));
}

void UDrawPort::drawPolyline(const UPolygon& polygon)
{
    if (target)
        target->drawPolyline(mappedPolygon(polygon, transform));
}

void UDrawPort::setPenColor(std::int32_t standardIndex)
{
    if (target)
        target->setPen(UPen(standardIndex));
}

void UDrawPort::setPen(const UPen& pen)
{
    if (target)
        target->setPen(pen);
}

UPen& UDrawPort::getPen()
{
    return target ? target->getPen() : idlePen;
}

void UDrawPort::setBrushColor(std::int32_t standardIndex)
{
    if (target)
        target->setBrush(UBrush(standardIndex));
}

void UDrawPort::setBrush(const UBrush& brush)
{
    if (target)
        target->setBrush(brush);
}

UBrush& UDrawPort::getBrush()
{
    return target ? target->getBrush() : idleBrush;
}

void UDrawPort::setFont(const UFont& font)
{
    if (!target)
        return;
    // A copy keeps the caller's font unchanged: size 12 at vertical scale 2 sets 24. A later
    // scaleBy does not reach a font already set.
    UFont scaled(font);
    if (transform.scaleY != 1)
        scaled.setSize(font.getSize() * transform.scaleY);
    target->setFont(scaled);
}

UFont& UDrawPort::getFont()
{
    return target ? target->getFont() : idleFont;
}

void UDrawPort::drawString(const char16_t* text, const Point& point)
{
    if (target)
        target->drawString(text, mapPoint(point));
}

void UDrawPort::drawStringInRect(const char16_t* text, const Rect& rect, std::int32_t align,
                                 std::int32_t inset)
{
    // The target measures text in its own pixels, so the rectangle must be in them too; inset is
    // passed on unscaled.
    if (target)
        target->drawStringInRect(text, mapRect(rect), align, inset);
}

void UDrawPort::drawChar(char16_t c, const Point& point)
{
    if (target)
        target->drawChar(c, mapPoint(point));
}

std::int32_t UDrawPort::getStringWidth(const char16_t* text)
{
    return target ? target->getStringWidth(text) : 0;
}

void UDrawPort::getStringExtent(const char16_t* text, Rect& out)
{
    if (target)
        target->getStringExtent(text, out);
    else
        out = Rect();
}

void UDrawPort::getFontMetrics(UFontMetrics& out)
{
    if (target)
        target->getFontMetrics(out);
    else
        out = UFontMetrics();
}

bool UDrawPort::drawBitmap(UBitmap* bitmap, const Rect& source, const Rect& rect, BitmapDrawMode mode)
{
    return target && target->drawBitmap(bitmap, source, mapRect(rect), mode);
}

bool UDrawPort::drawBitmapAt(UBitmap* bitmap, const Point& point, BitmapDrawMode mode)
{
    return target && target->drawBitmapAt(bitmap, mapPoint(point), mode);
}

bool UDrawPort::drawBitmapAlpha(UBitmap* bitmap, const Rect& source, const Rect& rect, std::uint8_t alpha,
                                BitmapDrawMode mode)
{
    return target && target->drawBitmapAlpha(bitmap, source, mapRect(rect), alpha, mode);
}

void UDrawPort::strokePath(UGraphicsPath& path, bool emit)
{
    if (!target)
        return;
    // The path keeps this transform after the call, in place of the one it had.
    path.transform = transform;
    target->strokePath(path, emit);
}

void UDrawPort::fillPath(UGraphicsPath& path, bool emit)
{
    if (!target)
        return;
    path.transform = transform;
    target->fillPath(path, emit);
}

void UDrawPort::flush()
{
    if (target)
        target->flush();
}

void UDrawPort::clipToPath(UGraphicsPath& path)
{
    if (!target)
        return;
    path.transform = transform;
    target->clipToPath(path);
}

void UDrawPort::setClipRect(const Rect& rect)
{
    if (!target)
        return;
    // Bounding before mapping lets a caller narrow the clip but not widen it past clipBound: with
    // clipBound 0 to 100, offset 30 and scale 1, a request for 50 to 150 sets 80 to 130.
    Rect clip = normalizedClip(rect);
    clip.bound(clipBound);
    target->setClipRect(mapRect(clip));
}

void UDrawPort::getClipRect(Rect& out)
{
    if (!target)
    {
        out = Rect();
        return;
    }
    target->getClipRect(out);
    transform.inverseTransformRect(out);
}

bool UDrawPort::selectFont()
{
    return target && target->selectFont();
}

bool UDrawPort::selectBrush()
{
    return target && target->selectBrush();
}
