/*
 * Draws lines, areas, text and bitmaps on a GDI context. Pen, brush, font and clip are plain
 * members; changing them touches nothing until a drawing call runs a select function, which
 * compares them with the selection cache, updates the context where they differ and ends in
 * applyClip. A false result from it makes the drawing call give up. GDI objects made on the way
 * belong to the device until they are replaced or restoreGdiObjects puts the originals back. Solid
 * lines and rectangle fills are offered to UGdiPlusPath first and go to GDI when it declines.
 */
#include "ui/graphics/uphysicaldrawdevice.h"

#include "platform/win32.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ugdipluspath.h"
#include "ui/graphics/ugraphicspath.h"
#include "ui/graphics/upolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
constexpr std::int32_t kDottedStyle = PS_DOT;
// In points, two to a segment, so a batch holds up to 512 segments.
constexpr std::int32_t kMaxBatchedPoints = 1024;

// One switch for all devices, not a setting of each.
bool pieOutlineOn = false;

// Where an arc of the ellipse inscribed in rect meets the radial at angle.
POINT radialPoint(const Rect& rect, float angle)
{
    const float cx = static_cast<float>(rect.left + rect.right) / 2;
    const float cy = static_cast<float>(rect.top + rect.bottom) / 2;
    // GDI uses just the direction from the centre, so the larger side as radius puts the point
    // outside the ellipse on purpose. For rect 0, 0, 100, 50 and angle 0 the centre is 50, 25 and
    // the point 150, 25. Angles are radians and grow clockwise on screen, because y grows
    // downwards.
    const float radius = static_cast<float>(std::max(rect.width(), rect.height()));
    return POINT{static_cast<LONG>(cx + radius * std::cos(angle)),
                 static_cast<LONG>(cy + radius * std::sin(angle))};
}
} // namespace

// The copy shares the context and the knowledge of what is selected there, but not the created and
// saved handles, so it deletes no object of the other device.
UPhysicalDrawDevice::UPhysicalDrawDevice(const UPhysicalDrawDevice& other)
    : UDrawDevice(), dc(other.dc), owner(other.owner), position(other.position), clip(other.clip),
      brush(other.brush), pen(other.pen), font(other.font), selection(other.selection)
{
    brush.alpha = other.brush.alpha;
    brush.antialias = other.brush.antialias;
}

UPhysicalDrawDevice::~UPhysicalDrawDevice()
{
    changed(2);
    restoreGdiObjects();
}

void UPhysicalDrawDevice::setPieOutline(bool on)
{
    pieOutlineOn = on;
}

bool UPhysicalDrawDevice::pieOutline()
{
    return pieOutlineOn;
}

void UPhysicalDrawDevice::restoreGdiObjects()
{
    auto restore = [this](HGDIOBJ& created, HGDIOBJ& saved)
    {
        // The original goes back before the created object is deleted, since GDI objects must not
        // be deleted while selected. Both handles end as null, which makes a second call do
        // nothing.
        if (saved)
            SelectObject(dc, saved);
        if (created)
            DeleteObject(created);
        created = nullptr;
        saved = nullptr;
    };
    restore(createdBrush, savedBrush);
    restore(createdPen, savedPen);
    restore(createdFont, savedFont);
}

void UPhysicalDrawDevice::replaceCreated(HGDIOBJ& created, HGDIOBJ& saved, HGDIOBJ replacement)
{
    // The first replacement keeps the context's original in saved; later ones delete the device's
    // previous object instead. With original P, then A, then B: saved stays P, A is deleted and B
    // is the created one. Selecting comes before deleting so that A is out of the context by then.
    HGDIOBJ previous = SelectObject(dc, replacement);
    if (created)
        DeleteObject(created);
    else
        saved = previous;
    created = replacement;
}

std::int32_t UPhysicalDrawDevice::getMinCoordinate()
{
    // One limit serves both axes: a clip of 10, 20, 200, 100 gives 5 here and 210 in
    // getMaxCoordinate, a little slack around the clip.
    return std::min(clip.left, clip.top) - 5;
}

std::int32_t UPhysicalDrawDevice::getMaxCoordinate()
{
    return std::max(clip.right, clip.bottom) + 10;
}

// ---- State ----

bool UPhysicalDrawDevice::applyClip()
{
    // SelectClipRgn works with a copy of the region, so the region can be deleted at once. The
    // cache is updated after a region was made; if that fails, the comparison below yields false
    // and the next call tries again. An empty clip also yields false, which spares callers drawing
    // that could not show.
    if (clip != selection.clip)
    {
        HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
        if (region)
        {
            SelectClipRgn(dc, region);
            DeleteObject(region);
            selection.clip = clip;
        }
    }
    return selection.clip == clip && !clip.isEmpty();
}

bool UPhysicalDrawDevice::selectPen()
{
    const COLORREF color = pen.color.toColorRef();
    const std::int32_t style = pen.style != 0 ? kDottedStyle : PS_SOLID;
    if (color != selection.penColor || pen.width != selection.penWidth || style != selection.penStyle)
    {
        HPEN created = nullptr;
        // Solid pens from width 3 get flat caps. An ordinary wide pen has round ends that reach
        // half its width beyond the line, about 5 pixels at width 10.
        if (style == kDottedStyle || pen.width < 3)
            created = CreatePen(style, pen.width, color);
        else
        {
            const LOGBRUSH solid{BS_SOLID, color, 0};
            created = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, static_cast<DWORD>(pen.width),
                                   &solid, 0, nullptr);
        }
        if (!created)
            return false;
        replaceCreated(createdPen, savedPen, created);
        selection.penColor = color;
        selection.penWidth = pen.width;
        selection.penStyle = style;
    }
    // The background mode is shared by pens and text. Taking it from the font here as well gives
    // selectPen and selectFont the same answer, so they do not switch it back and forth.
    const std::int32_t backgroundMode = font.getMode() == UFont::kOpaque ? OPAQUE : TRANSPARENT;
    if (backgroundMode != selection.backgroundMode)
    {
        SetBkMode(dc, backgroundMode);
        selection.backgroundMode = backgroundMode;
    }
    std::int32_t rasterMode = R2_COPYPEN;
    if (pen.mode == UPen::kMerge)
        rasterMode = R2_MERGEPEN;
    else if (pen.mode == UPen::kNotXor)
        rasterMode = R2_NOTXORPEN;
    if (rasterMode != selection.rasterMode)
    {
        SetROP2(dc, rasterMode);
        selection.rasterMode = rasterMode;
    }
    return applyClip();
}

bool UPhysicalDrawDevice::selectSolidBrush()
{
    const COLORREF color = brush.color.toColorRef();
    // A copied device starts with a filled cache but no brush of its own. The second test makes it
    // create one, because fillRect passes createdBrush to GDI directly.
    if (color != selection.brushColor || !createdBrush)
    {
        HBRUSH created = CreateSolidBrush(color);
        if (!created)
            return false;
        replaceCreated(createdBrush, savedBrush, created);
        selection.brushColor = color;
    }
    return applyClip();
}

bool UPhysicalDrawDevice::selectBrush()
{
    const bool selected = selectSolidBrush();
    UBitmap* pattern = brush.getPatternBitmap();
    // Taken afresh each time, since it tells fillRect whether to tile. The solid brush is selected
    // in either case, and the other shapes are filled with it.
    selection.patternHandle = pattern ? pattern->getHandle() : nullptr;
    return selected;
}

bool UPhysicalDrawDevice::selectFont()
{
    const COLORREF textColor = font.getColor().toColorRef();
    if (textColor != selection.textColor)
    {
        SetTextColor(dc, textColor);
        selection.textColor = textColor;
    }
    const bool opaque = font.getMode() == UFont::kOpaque;
    // Opaque text stands on the brush colour. For transparent text the background colour is not
    // used, so it is left alone.
    if (opaque)
    {
        const COLORREF background = brush.color.toColorRef();
        if (background != selection.backgroundColor)
        {
            SetBkColor(dc, background);
            selection.backgroundColor = background;
        }
    }
    const std::int32_t backgroundMode = opaque ? OPAQUE : TRANSPARENT;
    if (backgroundMode != selection.backgroundMode)
    {
        SetBkMode(dc, backgroundMode);
        selection.backgroundMode = backgroundMode;
    }
    // Without a face name the font already in the context stays selected.
    const char16_t* face = font.getFaceName();
    if (face)
    {
        if (face != selection.face || font.getFaceId() != selection.faceId ||
            font.getLogFont() != selection.logFont || font.getSize() != selection.fontSize ||
            font.getStyle() != selection.fontStyle)
        {
            // The cache fields are set after the new font is selected, so a failed creation is
            // tried again with the next text.
            HFONT created = font.createPlatformFont();
            if (!created)
                return false;
            replaceCreated(createdFont, savedFont, created);
            selection.face = face;
            selection.faceId = font.getFaceId();
            selection.logFont = font.getLogFont();
            selection.fontSize = font.getSize();
            selection.fontStyle = font.getStyle();
        }
    }
    return applyClip();
}

bool UPhysicalDrawDevice::prepareBitmap(BitmapDrawMode)
{
    return applyClip();
}

void UPhysicalDrawDevice::resetState()
{
    brush.color = UColor::standard(UColor::kWhite);
    brush.mode = 0;
    brush.pattern = 0;
    brush.setPatternBitmap(nullptr);
    pen.mode = UPen::kCopy;
    pen.style = 0;
    pen.width = 1;
    pen.color = UColor::standard(UColor::kBlack);
    clip = kUnclipped;
    font.setFaceId(0);
    // Forgets what was set on the context, so later selections are compared with the cache's
    // defaults. Created objects are not freed here; they go when replaced or restored.
    selection = UGdiSelectionCache();
}

void UPhysicalDrawDevice::setPenColor(std::int32_t standardIndex)
{
    // Mode, style and width are reset along with the colour, so a caller who wants another width
    // or mode must set it after this call.
    pen.color = UColor::standard(standardIndex);
    pen.mode = UPen::kCopy;
    pen.style = 0;
    pen.width = 1;
}

void UPhysicalDrawDevice::setBrushColor(std::int32_t standardIndex)
{
    brush.color = UColor::standard(standardIndex);
    brush.mode = 0;
    brush.pattern = 1;
    brush.setPatternBitmap(nullptr);
}

// ---- Lines ----

void UPhysicalDrawDevice::moveTo(const Point& point)
{
    position = point;
    UGdiPlusPath::instance().moveTo(point.x, point.y);
}

void UPhysicalDrawDevice::moveBy(const Point& offset)
{
    position.x += offset.x;
    position.y += offset.y;
}

void UPhysicalDrawDevice::drawSolidSegment(const Point& from, const Point& to, const Point& gdiTo)
{
    // An open anti-aliasing scope takes the segment as it stands; GDI gets
    // the end that includes the last pixel.
    if (!UGdiPlusPath::instance().addLine(from.x, from.y, to.x, to.y))
        drawSegment(from, gdiTo);
}

void UPhysicalDrawDevice::drawSegment(const Point& from, const Point& to)
{
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void UPhysicalDrawDevice::lineTo(const Point& point)
{
    const Point from = position;
    // The position moves on before the early returns below, so a line that is clipped away or
    // cannot be drawn still sets the start of the next one.
    position = point;
    if (!selectPen())
        return;
    const std::int32_t min = getMinCoordinate();
    const std::int32_t max = getMaxCoordinate();
    if (pen.style != 0)
    {
        drawDottedLine(from, point, max);
        return;
    }
    Point a = from;
    Point b = point;
    // Straight lines are clamped into [min, max] and drawn with both end
    // pixels at width 1; the platform leaves the last pixel out.
    auto straight = [&](std::int32_t across, std::int32_t& start, std::int32_t& end)
    {
        if (across < min || across > max)
            return false;
        if ((start < min && end < min) || (start > max && end > max))
            return false;
        start = std::clamp(start, min, max);
        end = std::clamp(end, min, max);
        // Sorting puts the end at the right or bottom, where the extra pixel is added. With limits
        // 5 and 210, a line from x 300 to 50 is clamped to 210 and 50, then swapped to 50 and 210.
        if (start > end)
            std::swap(start, end);
        return true;
    };
    // Such a line to x 210 goes to GDI with the end 211, so that pixel 210 is painted. Wider pens
    // keep the plain end.
    const std::int32_t lastPixel = pen.width == 1 ? 1 : 0;
    // A line of no length also lands here: from 5, 5 to 5, 5 the GDI end is 5, 6, which paints one
    // pixel at width 1.
    if (a.x == b.x)
    {
        if (straight(a.x, a.y, b.y))
            drawSolidSegment(a, b, Point(b.x, b.y + lastPixel));
        return;
    }
    if (a.y == b.y)
    {
        if (straight(a.y, a.x, b.x))
            drawSolidSegment(a, b, Point(b.x + lastPixel, b.y));
        return;
    }
    // Slanted lines are cut at the border instead of clamped, because clamping one coordinate
    // alone would change the slope.
    if (!Rect(0, 0, max, max).clipLine(a, b))
        return;
    // Drawing from left to right gives the same pixels whichever way the caller ran the line; the
    // one left out is the right end.
    if (a.x > b.x)
        std::swap(a, b);
    drawSolidSegment(a, b, b);
}

void UPhysicalDrawDevice::drawDottedLine(Point from, Point to, std::int32_t max)
{
    // The dots are set pixel by pixel in the pen colour, so width and raster mode have no effect
    // on them.
    const COLORREF color = pen.color.toColorRef();
    // Every second pixel along one axis; a negative start keeps the parity.
    auto dots = [max](std::int32_t start, std::int32_t end, auto&& set)
    {
        if (start > end)
            std::swap(start, end);
        if (start > max || end < 0)
            return;
        // Skips the stretch left of 0 without shifting the dots: a start of -7 goes on as -1, 1, 3
        // and a start of -6 as 0, 2, 4.
        if (start < 0)
            start = (start % 2 == 0) ? 0 : -1;
        for (std::int32_t i = start; i <= std::min(max, end); i += 2)
            set(i);
    };
    if (from.y == to.y)
    {
        if (from.y < 0 || from.y > max)
            return;
        dots(from.x, to.x, [&](std::int32_t x) { SetPixel(dc, x, from.y, color); });
        return;
    }
    if (from.x == to.x)
    {
        if (from.x < 0 || from.x > max)
            return;
        dots(from.y, to.y, [&](std::int32_t y) { SetPixel(dc, from.x, y, color); });
        return;
    }
    Point a = from;
    Point b = to;
    if (!Rect(0, 0, max, max).clipLine(a, b))
        return;
    // Computed from the uncut ends, so clipping does not tilt the line. The division is sound
    // because vertical lines have returned above.
    const double slope = static_cast<double>(to.y - from.y) / (to.x - from.x);
    const double intercept = from.y - slope * from.x;
    // Steps run along the longer axis, which keeps the dots close together. From 0, 0 to 10, 30
    // the slope is 3, so y takes 0, 2, 4 and x becomes 0, 0, 1.
    if (std::fabs(slope) > 1)
    {
        for (std::int32_t y = std::min(a.y, b.y); y <= std::max(a.y, b.y); y += 2)
            SetPixel(dc, static_cast<int>((y - intercept) / slope), y, color);
    }
    else
    {
        for (std::int32_t x = std::min(a.x, b.x); x <= std::max(a.x, b.x); x += 2)
            SetPixel(dc, x, static_cast<int>(slope * x + intercept), color);
    }
}

void UPhysicalDrawDevice::drawLineSegments(std::int32_t* coordinates, std::int32_t count)
{
    if (!coordinates || count < 4 || !selectPen())
        return;
    // count is the number of integers, four to a segment; a remainder is ignored, so 10 integers
    // draw two segments.
    const std::int32_t segments = count / 4;
    if (count / 2 <= kMaxBatchedPoints)
    {
        // PolyPolyline wants the number of points of each line, which is 2 throughout, so one
        // lasting table serves every batch.
        static const std::vector<DWORD> twos(kMaxBatchedPoints, 2);
        std::vector<POINT> points(static_cast<std::size_t>(segments) * 2);
        for (std::int32_t i = 0; i < segments * 2; ++i)
            points[i] = POINT{coordinates[2 * i], coordinates[2 * i + 1]};
        PolyPolyline(dc, points.data(), twos.data(), static_cast<DWORD>(segments));
        return;
    }
    for (std::int32_t i = 0; i < segments; ++i)
    {
        const std::int32_t* s = coordinates + 4 * i;
        // Segments go to GDI as given in both branches: the end pixel is left out, unlike in
        // lineTo, and no anti-aliasing scope is asked.
        drawSegment(Point(s[0], s[1]), Point(s[2], s[3]));
    }
}

// ---- Areas ----

void UPhysicalDrawDevice::eraseRect(const Rect& rect)
{
    // The selected brush is not used for the white fill; the call matters here because it brings
    // the clip up to date and reports an empty one.
    if (!selectSolidBrush())
        return;
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const RECT area{rect.left, rect.top, rect.right, rect.bottom};
    FillRect(dc, &area, white);
    DeleteObject(white);
}

void UPhysicalDrawDevice::frameRect(const Rect& rect)
{
    if (rect.isEmpty() || !selectPen())
        return;
    const std::int32_t left = std::max(rect.left, getMinCoordinate());
    const std::int32_t right = std::min(rect.right, getMaxCoordinate());
    if (pen.style != 0)
    {
        const RECT area{left, rect.top, right, rect.bottom};
        // DrawFocusRect works by exclusive-or, so drawing the same dotted frame twice removes it
        // again.
        DrawFocusRect(dc, &area);
        return;
    }
    MoveToEx(dc, left, rect.top, nullptr);
    // The right and bottom edges lie outside a rect, hence the minus 1: for 0, 0, 10, 5 the
    // corners are 0, 0 then 9, 0 then 9, 4 then 0, 4. The last line ends on the first pixel, which
    // is already painted.
    LineTo(dc, right - 1, rect.top);
    LineTo(dc, right - 1, rect.bottom - 1);
    LineTo(dc, left, rect.bottom - 1);
    LineTo(dc, left, rect.top);
}

void UPhysicalDrawDevice::fillRect(const Rect& rect)
{
    if (rect.isEmpty() || !selectBrush())
        return;
    Rect area = rect;
    area.bound(selection.clip);
    if (selection.patternHandle)
    {
        // Takes the full rect, not the clipped area, so the tiles keep their place when just a
        // part is redrawn.
        fillWithPattern(rect, selection.patternHandle);
        return;
    }
    if (UGdiPlusPath::instance().addRect(area))
        return;
    const RECT platformArea{area.left, area.top, area.right, area.bottom};
    FillRect(dc, &platformArea, static_cast<HBRUSH>(createdBrush));
}

void UPhysicalDrawDevice::fillWithPattern(const Rect& area, HBITMAP pattern)
{
    BITMAP info{};
    // A bitmap of no width or height must stop here, because the loops below advance by these
    // values and would not end.
    if (!GetObjectW(pattern, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    HGDIOBJ previous = SelectObject(source, pattern);
    // Tiles from the rectangle's own top-left; the clip region trims the last.
    for (std::int32_t y = area.top; y < area.bottom; y += info.bmHeight)
        for (std::int32_t x = area.left; x < area.right; x += info.bmWidth)
            BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    // A bitmap can be selected into one context at a time, so the pattern has to leave this one to
    // be usable elsewhere.
    SelectObject(source, previous);
    DeleteDC(source);
}

void UPhysicalDrawDevice::fillRoundRect(const Rect& rect, std::int32_t radius)
{
    if (rect.isEmpty() || !selectBrush())
        return;
    // The shape is the brush's alone: its outline takes the brush colour,
    // not whatever pen the context holds from earlier drawing.
    const UPen kept = pen;
    pen = UPen(brush.color);
    // RoundRect takes the width and height of the corner ellipse, so a radius of 10 rounds each
    // corner by 5 pixels.
    if (selectPen())
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, radius, radius);
    // Just the member comes back; the context keeps the borrowed pen until the next selectPen
    // notices the difference.
    pen = kept;
}

void UPhysicalDrawDevice::invertRect(const Rect& rect)
{
    if (rect.isEmpty() || !applyClip())
        return;
    // DSTINVERT needs neither pen nor brush, so the clip is all that is prepared. A second call on
    // the same rect restores the pixels.
    PatBlt(dc, rect.left, rect.top, rect.width(), rect.height(), DSTINVERT);
}

void UPhysicalDrawDevice::frameArc(const Rect& rect, float start, float sweep)
{
    // Without sweep both radials would coincide, and GDI draws the complete ellipse for that.
    if (sweep == 0 || !selectPen())
        return;
    // GDI runs counterclockwise from the first radial to the second, while angles here grow
    // clockwise, so the end of a positive sweep goes first. For rect 0, 0, 100, 100, start 0 and a
    // quarter turn, the arc runs from the bottom to the right and covers the lower right quarter.
    const POINT from = radialPoint(rect, start + sweep);
    const POINT to = radialPoint(rect, start);
    Arc(dc, rect.left, rect.top, rect.right, rect.bottom, from.x, from.y, to.x, to.y);
}

void UPhysicalDrawDevice::fillArc(const Rect& rect, float start, float sweep)
{
    if (sweep == 0 || !selectBrush())
        return;
    const UPen kept = pen;
    // Pie outlines the curve and both radii with the selected pen. With the outline off that pen
    // takes the brush colour and blends into the area; otherwise the device's own pen shows.
    if (!pieOutlineOn)
        pen = UPen(brush.color);
    if (selectPen())
    {
        const POINT from = radialPoint(rect, start + sweep);
        const POINT to = radialPoint(rect, start);
        Pie(dc, rect.left, rect.top, rect.right, rect.bottom, from.x, from.y, to.x, to.y);
    }
    pen = kept;
}

namespace
{
std::vector<POINT> platformPoints(const UPolygon& polygon)
{
    std::vector<POINT> points(static_cast<std::size_t>(polygon.pointCount()));
    for (std::int32_t i = 0; i < polygon.pointCount(); ++i)
    {
        const Point p = polygon.pointAt(i);
        points[i] = POINT{p.x, p.y};
    }
    return points;
}
} // namespace

void UPhysicalDrawDevice::framePolygon(const UPolygon& polygon)
{
    if (!selectPen())
        return;
    const std::vector<POINT> points = platformPoints(polygon);
    // Polygon fills as well as outlines, so an empty brush keeps the inside untouched. It is
    // selected behind the cache's back, which is why the previous brush must return; a stock
    // object needs no deleting.
    HGDIOBJ previous = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Polygon(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, previous);
}

void UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon)
{
    if (!selectBrush())
        return;
    const std::vector<POINT> points = platformPoints(polygon);
    // The null pen leaves just the filled inside. As the cache does not know of it, the previous
    // pen has to be selected again before this one is deleted.
    HPEN none = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ previous = SelectObject(dc, none);
    Polygon(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, previous);
    DeleteObject(none);
}

void UPhysicalDrawDevice::drawPolyline(const UPolygon& polygon)
{
    if (!selectPen())
        return;
    const std::vector<POINT> points = platformPoints(polygon);
    // Unlike Polygon, Polyline does not join the last point to the first and leaves out the last
    // pixel.
    Polyline(dc, points.data(), static_cast<int>(points.size()));
}

void UPhysicalDrawDevice::strokePath(UGraphicsPath& path, bool emit)
{
    // With emit false the context must already hold the finished path. StrokePath uses the path
    // up, so filling the same shape afterwards needs it emitted again.
    if (emit)
        path.emit(dc);
    if (selectPen())
        StrokePath(dc);
}

void UPhysicalDrawDevice::fillPath(UGraphicsPath& path, bool emit)
{
    if (emit)
        path.emit(dc);
    // FillPath closes open figures itself and also uses the path up. It fills with the solid
    // brush, even when a pattern bitmap is set.
    if (selectBrush())
        FillPath(dc);
}

void UPhysicalDrawDevice::clipToPath(UGraphicsPath& path)
{
    path.emit(dc);
    HRGN region = PathToRegion(dc);
    if (!region)
        return;
    // This replaces the context's region without touching clip or the cache. The path therefore
    // stays in force until clip gets a different value and applyClip selects a rectangle again.
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

// ---- Text ----

void UPhysicalDrawDevice::drawString(const char16_t* text, const Point& point)
{
    if (!text || !selectFont())
        return;
    // Every text of the drawing core is placed by its baseline.
    SetTextAlign(dc, TA_BASELINE);
    // A start outside signed 16 bits drops the whole text: x 40000 draws nothing.
    if (point.x < -32768 || point.x > 32767)
        return;
    TextOutW(dc, point.x, point.y, text, static_cast<int>(std::u16string_view(text).size()));
}

std::int32_t UPhysicalDrawDevice::getStringWidth(const char16_t* text)
{
    (void)selectFont(); // an empty clip does not keep text from being measured
    if (!text)
        return 0;
    SIZE extent{};
    if (!GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string_view(text).size()), &extent))
        return 0;
    return extent.cx;
}

void UPhysicalDrawDevice::getFontMetrics(UFontMetrics& out)
{
    (void)selectFont(); // an empty clip does not keep a font from being measured
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics))
    {
        out = UFontMetrics();
        return;
    }
    out = UFontMetrics{metrics.tmHeight, metrics.tmAscent, metrics.tmDescent, metrics.tmExternalLeading};
}

void UPhysicalDrawDevice::getStringExtent(const char16_t* text, Rect& out)
{
    UFontMetrics metrics;
    getFontMetrics(metrics);
    // The height is that of the font, whatever the text: a text 42 wide in a font 16 high gives 0,
    // 0, 42, 16, and a null text keeps the height with width 0.
    out = Rect(0, 0, getStringWidth(text), metrics.height);
}

// ---- Bitmaps ----

bool UPhysicalDrawDevice::drawBitmap(UBitmap* bitmap, const Rect& source, const Rect& target,
                                     BitmapDrawMode mode)
{
    // The clip is applied before the bitmap draws itself through this device, so an empty clip
    // ends the call with false.
    if (!prepareBitmap(mode) || !bitmap)
        return false;
    return bitmap->draw(*this, source, target, mode);
}

bool UPhysicalDrawDevice::drawBitmapAt(UBitmap* bitmap, const Point& point, BitmapDrawMode mode)
{
    if (!bitmap)
        return false;
    const std::int32_t width = bitmap->getWidth();
    const std::int32_t height = bitmap->getHeight();
    // Source and target have the same size, so nothing is scaled: a 32 by 16 bitmap at 10, 20
    // fills 10, 20, 42, 36.
    return drawBitmap(bitmap, Rect(0, 0, width, height),
                      Rect(point.x, point.y, point.x + width, point.y + height), mode);
}

bool UPhysicalDrawDevice::drawBitmapAlpha(UBitmap* bitmap, const Rect& source, const Rect& target,
                                          std::uint8_t alpha, BitmapDrawMode mode)
{
    if (!bitmap)
        return false;
    return bitmap->alphaBlend(*this, source, target, alpha, mode);
}
