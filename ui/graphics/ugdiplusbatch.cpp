/*
 * Queues line segments and rectangles while a scope is open and paints them through GDI+ when it
 * closes. The constructor puts the scope on the list held by UGdiPlusPath, whose calls then feed
 * addLine, startFigure and addRect. The destructor takes it off that list, renders, and only then
 * frees the paths. The flags record which kinds arrived, so a scope that got nothing leaves the
 * target alone.
 */
#include "ui/graphics/ugdiplusbatch.h"

#include "platform/win32/gdiplus.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ugdipluspath.h"
#include "ui/graphics/uphysicaldrawdevice.h"

#include <algorithm>

namespace
{
// The renderer's colour of a framework colour with an opacity 0..1: alpha,
// then the high bytes of the channels.
Gdiplus::ARGB argbOf(const UColor& color, float opacity)
{
    // The clamp keeps alpha within its 8 bits, and the cast truncates: opacity 0.5 gives 127.5,
    // hence 127 (0x7F), so pure red becomes 0x7FFF0000.
    const float clamped = std::clamp(opacity, 0.0f, 1.0f);
    const auto alpha = static_cast<Gdiplus::ARGB>(clamped * 255);
    const COLORREF rgb = color.toColorRef();
    return alpha << 24 | static_cast<Gdiplus::ARGB>(GetRValue(rgb)) << 16 |
           static_cast<Gdiplus::ARGB>(GetGValue(rgb)) << 8 | GetBValue(rgb);
}
} // namespace

UGdiPlusBatch::UGdiPlusBatch(UDrawPort& port) : port(port)
{
    UGdiPlusPath::instance().scopes.push_back(this);
    // Opens the first figure at once, so paths is never empty and addLine can use paths.back()
    // unchecked.
    startFigure();
}

UGdiPlusBatch::~UGdiPlusBatch()
{
    auto& scopes = UGdiPlusPath::instance().scopes;
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    render();
    for (Gdiplus::GpPath* path : paths)
        if (path)
            Gdiplus::GdipDeletePath(path);
}

void UGdiPlusBatch::addLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // A path the renderer could not make collects nothing.
    if (paths.back())
        Gdiplus::GdipAddPathLineI(paths.back(), x1, y1, x2, y2);
    flags |= kHasLines;
}

// GDI+ joins successive segments of one figure, so each move needs a path of its own. A failed
// creation still pushes null, which drops the segments that follow instead of tying them to the
// previous figure.
void UGdiPlusBatch::startFigure()
{
    Gdiplus::GpPath* path = nullptr;
    if (Gdiplus::GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok)
        path = nullptr;
    paths.push_back(path);
}

void UGdiPlusBatch::addRect(const Rect& rect)
{
    rects.push_back(rect);
    flags |= kHasRects;
}

void UGdiPlusBatch::render()
{
    UPhysicalDrawDevice* target = port.getTarget();
    if (!target || flags == 0)
        return;
    Gdiplus::GpGraphics* graphics = UGdiPlusPath::instance().getGraphics(*target);
    if (!graphics)
        return;
    Rect clip;
    target->getClipRect(clip);
    // The graphics object is kept between batches, so the clip replaces the one left by the last
    // batch; negative extents become 0.
    Gdiplus::GdipSetClipRectI(graphics, clip.left, clip.top, std::max(clip.width(), 0),
                              std::max(clip.height(), 0), Gdiplus::CombineModeReplace);
    if (flags & kHasLines)
    {
        const UPen& pen = target->getPen();
        Gdiplus::GpPen* platformPen = nullptr;
        if (Gdiplus::GdipCreatePen1(0xFF000000, 1, Gdiplus::UnitWorld, &platformPen) == Gdiplus::Ok)
        {
            Gdiplus::GdipSetPenColor(platformPen, argbOf(pen.color, pen.alpha));
            Gdiplus::GdipSetPenWidth(platformPen, static_cast<Gdiplus::REAL>(pen.width));
            Gdiplus::GdipSetPenLineJoin(platformPen, Gdiplus::LineJoinBevel);
            for (Gdiplus::GpPath* path : paths)
                if (path)
                    Gdiplus::GdipDrawPath(graphics, platformPen, path);
            Gdiplus::GdipDeletePen(platformPen);
        }
    }
    // Rectangles are painted after the lines and so cover them, whatever the order in which they
    // were added.
    if (flags & kHasRects)
    {
        const UBrush& brush = target->getBrush();
        Gdiplus::GpSolidFill* fill = nullptr;
        if (Gdiplus::GdipCreateSolidFill(0xFF000000, &fill) == Gdiplus::Ok)
        {
            Gdiplus::GdipSetSolidFillColor(fill, argbOf(brush.color, brush.alpha));
            for (const Rect& r : rects)
                Gdiplus::GdipFillRectangleI(graphics, fill, r.left, r.top, r.width(), r.height());
            Gdiplus::GdipDeleteBrush(fill);
        }
    }
    // The renderer worked on the context behind the device's back.
    target->resetSelectionCache();
}
