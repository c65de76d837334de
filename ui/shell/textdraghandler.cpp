/*
 * Draws lines of text beside the pointer while something is dragged over a view. Each over call
 * repaints what the last text covered, lets update change the text and then draws it, recording
 * the new area in covered for the next round. The font, brush and pen come from the default scheme
 * at construction and keep their default values when there is none.
 */
#include "ui/shell/textdraghandler.h"

#include "base/sharedref.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawdevice.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uview.h"

#include <algorithm>
#include <string>

namespace
{
constexpr std::int32_t kTextFont = 2;
constexpr std::int32_t kTextBrush = 30;
constexpr std::int32_t kTextPen = 31;

Point mouseIn(UView* view)
{
    Point where;
    if (view)
        view->getMousePosition(where);
    return where;
}
} // namespace

TextDragHandler::TextDragHandler()
{
    if (UScheme* scheme = UScheme::getDefault())
    {
        font = scheme->getFont(kTextFont);
        brush = scheme->getBrush(kTextBrush);
        pen = scheme->getPen(kTextPen);
    }
}

void TextDragHandler::update(UDragPack&, UView*, const Point&) {}

void TextDragHandler::enter(UDragPack& pack, UView* view)
{
    // Only the text is prepared here; drawing starts with the first over.
    update(pack, view, mouseIn(view));
}

void TextDragHandler::leave(UDragPack&, UView* view)
{
    painter.flush(view, true);
    // Assigns through the Rect base, so only the rectangle itself is emptied; over then finds
    // nothing to repaint.
    static_cast<Rect&>(covered) = Rect();
}

void TextDragHandler::over(UDragPack& pack, UView* view, const Point&)
{
    // Must run before covered is emptied, as it needs the old area.
    if (!covered.isEmpty())
        painter.repaint(covered, view, true);
    static_cast<Rect&>(covered) = Rect();
    update(pack, view, mouseIn(view));
    draw(view);
}

void TextDragHandler::draw(UView* view)
{
    if (text.isEmpty() || !view)
        return;
    SharedRef<UDrawPort> port(UOverlayPainter::createPort(view));
    port->setFont(font);
    port->setBrush(brush);
    port->setPen(pen);
    std::vector<std::u16string> lines;
    std::u16string all(text.text16());
    std::size_t start = 0;
    for (std::size_t end; (end = all.find(u'\n', start)) != std::u16string::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    // The rest after the last line feed, or the whole text without one: "a\nb" gives two lines,
    // and a trailing line feed adds an empty one.
    lines.push_back(all.substr(start));

    // Measured on the shared measuring device: the port may have no device
    // of its own yet.
    UFontMetrics metrics;
    measureFontMetrics(font, metrics);
    const Point mouse = mouseIn(view);
    // The block ends just above the pointer: with the mouse at (100, 80), the offset (2, -2) and
    // two lines of height 15, it starts at (102, 48). Negative results become 0, which keeps the
    // start inside the view's left and top edges.
    Point at(std::max(0, mouse.x + offset.x),
             std::max(0, mouse.y + offset.y - static_cast<std::int32_t>(lines.size()) * metrics.height));
    for (const std::u16string& line : lines)
    {
        Rect extent;
        measureString(font, line.c_str(), extent);
        // The measured rectangle need not begin at 0, so its own corner is subtracted to bring its
        // top left to the wanted place.
        extent.offset(at.x - extent.left, at.y - extent.top);
        port->drawStringInRect(line.c_str(), extent, UDrawDevice::kAlignLeft, 0);
        if (covered.isEmpty())
            static_cast<Rect&>(covered) = extent;
        else
            covered.join(extent);
        at.y = extent.bottom;
    }
}
