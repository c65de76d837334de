/*
 * Turns each drawing call into one line of text and appends it to a public list, so a test can
 * compare what was drawn, and in what order, with plain strings. The overrides format their
 * arguments through the text and points helpers and pass the line to record. Some arguments are
 * left out of the lines, so two calls that differ only in those look the same. The list is never
 * emptied here: a test that draws twice clears it in between.
 */
#pragma once

// A physical draw device that records the drawing calls it receives, with
// their arguments, as lines of text ("fillRect 12,22,16,26"). Pen, brush,
// font and clip are kept as on any physical device; nothing is drawn.

#include "ui/graphics/ufont.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uphysicaldrawdevice.h"
#include "ui/graphics/upolygon.h"

#include <string>
#include <vector>

class RecordingDrawDevice : public UPhysicalDrawDevice
{
public:
    // The last two numbers are the right and bottom edges, not a width and height.
    static std::string text(const Rect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static std::string text(const Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    void lineTo(const Point& p) override { record("lineTo " + text(p)); }
    void moveTo(const Point& p) override { record("moveTo " + text(p)); }
    void moveBy(const Point& p) override { record("moveBy " + text(p)); }
    // count is the number of single coordinates, not of segments: 1, 2, 3, 4 with count 4 gives
    // "drawLineSegments 1,2,3,4". With count 0 the bare name is recorded, without a space after
    // it.
    void drawLineSegments(std::int32_t* c, std::int32_t count) override
    {
        std::string line = "drawLineSegments";
        for (std::int32_t i = 0; i < count; ++i)
        {
            line.push_back(i ? ',' : ' ');
            line.append(std::to_string(c[i]));
        }
        record(line);
    }
    void eraseRect(const Rect& r) override { record("eraseRect " + text(r)); }
    void frameRect(const Rect& r) override { record("frameRect " + text(r)); }
    void fillRect(const Rect& r) override { record("fillRect " + text(r)); }
    void fillRoundRect(const Rect& r, std::int32_t radius) override
    {
        record("fillRoundRect " + text(r) + " " + std::to_string(radius));
    }
    void invertRect(const Rect& r) override { record("invertRect " + text(r)); }
    // The two angles are not recorded, here or in fillArc.
    void frameArc(const Rect& r, float, float) override { record("frameArc " + text(r)); }
    void fillArc(const Rect& r, float, float) override { record("fillArc " + text(r)); }
    void framePolygon(const UPolygon& p) override { record("framePolygon " + points(p)); }
    void fillPolygon(const UPolygon& p) override { record("fillPolygon " + points(p)); }
    void drawPolyline(const UPolygon& p) override { record("drawPolyline " + points(p)); }
    // Only the position is recorded, not the characters; the pointer is never read.
    void drawString(const char16_t*, const Point& p) override { record("drawString " + text(p)); }
    void drawStringInRect(const char16_t*, const Rect& r, std::int32_t align, std::int32_t) override
    {
        record("drawStringInRect " + text(r) + " " + std::to_string(align));
    }
    // Reports success without touching the bitmap. The mode is written as its number.
    bool drawBitmap(UBitmap*, const Rect& s, const Rect& t, BitmapDrawMode mode) override
    {
        record("drawBitmap " + text(s) + " " + text(t) + " " + std::to_string(mode));
        return true;
    }
    bool drawBitmapAt(UBitmap*, const Point& p, BitmapDrawMode mode) override
    {
        record("drawBitmapAt " + text(p) + " " + std::to_string(mode));
        return true;
    }
    // Also passed on to the base class, which keeps the clip.
    void setClipRect(const Rect& r) override
    {
        record("setClipRect " + text(r));
        UPhysicalDrawDevice::setClipRect(r);
    }
    void beginDrawing() override { record("beginDrawing"); }
    void endDrawing() override { record("endDrawing"); }

    std::vector<std::string> calls;

private:
    void record(const std::string& call) { calls.push_back(call); }
    // Points are joined by spaces, as in "1,2 3,4"; a polygon without points leaves only the
    // call's name and its space.
    static std::string points(const UPolygon& polygon)
    {
        std::string line;
        for (std::int32_t i = 0; i < polygon.pointCount(); ++i)
        {
            if (i)
                line.push_back(' ');
            line.append(text(polygon.pointAt(i)));
        }
        return line;
    }
};
