/*
 * Stands in for a real view and logs the drawing, mouse and size calls it gets, so that a test can
 * compare the logs afterwards. Public fields steer it: the colour, whether clicks count as
 * handled, and two optional actions. Both actions run in the middle of a handler that goes on
 * using the view, so an action may detach the view but the object must live until the handler
 * returns.
 */
#pragma once

// ProbeView: a view for tests that fills its content with a colour (none by
// default), records what it is told, and can run a test's action when it is
// clicked or drawn (to remove itself, for instance).

#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/uview.h"

#include <functional>
#include <ostream>
#include <vector>

class ProbeView : public UView
{
public:
    DECLARE_CLASS_NAMES(ProbeView, UView)

    explicit ProbeView(const Rect& frame, std::uint32_t color = kNoColor) : UView(frame), color(color) {}

    // Marks "do not fill", so this one packed value cannot be used as a fill colour.
    static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

    using UView::setFlag;

    bool drawContent(Rect& update) override
    {
        ++draws;
        // Copied before the base class gets the rectangle, which it could change through the
        // reference.
        contentUpdates.push_back(update);
        if (color != kNoColor)
        {
            // The port lives only in this block, so it is gone before onDraw runs. The fill covers
            // the whole size, not just the update area.
            UDrawPort port(this);
            port.setBrush(UBrush(RgbColor::fromPacked(color)));
            Rect all;
            getSizeRect(all);
            port.fillRect(all);
        }
        if (onDraw)
            onDraw();
        return UView::drawContent(update);
    }
    // Paints nothing and does not ask the base class.
    bool drawBackground(Rect& update) override
    {
        backgroundUpdates.push_back(update);
        return true;
    }
    void drawFocus(bool focused) override { focusMarks.push_back(focused); }
    bool onMouseDown(Point& local) override
    {
        downs.push_back(local);
        if (onClick)
            onClick();
        // With handlesClicks set the base class is not asked at all; onMouseUp never asks it.
        return handlesClicks || UView::onMouseDown(local);
    }
    bool onMouseUp(Point& local) override
    {
        ups.push_back(local);
        return handlesClicks;
    }
    bool trackMouse(Point& framePoint) override
    {
        tracks.push_back(framePoint);
        return true;
    }
    bool sizeChanged(const Rect& oldBounds) override
    {
        // Holds the bounds before the change; the new ones are read from the view itself.
        sizeChanges.push_back(oldBounds);
        return UView::sizeChanged(oldBounds);
    }

    std::uint32_t color;
    bool handlesClicks = false;
    std::function<void()> onClick;
    std::function<void()> onDraw;
    int draws = 0;
    std::vector<Rect> contentUpdates;
    std::vector<Rect> backgroundUpdates;
    std::vector<bool> focusMarks;
    std::vector<Point> downs;
    std::vector<Point> ups;
    std::vector<Point> tracks;
    std::vector<Rect> sizeChanges;
};

// Rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
