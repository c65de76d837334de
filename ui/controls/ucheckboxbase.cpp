/*
 * Draws a titled box, fits its width to the title and turns clicks and the space bar into edits of
 * the value. The on state is not stored but read from the value each time, while the pressed look
 * is the view's highlight flag. Mouse and keyboard meet in toggle, the one place here that edits
 * the value; the radio and push flags are tested by the callers. Drawing takes the box size from
 * getBoxSize, so title, focus frame and width move with the subclass's box.
 */
#include "ui/controls/ucheckboxbase.h"

#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/upen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/ukeycode.h"
#include "ui/values/urootview.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

namespace
{
// Room the width leaves beside the box and the title.
constexpr std::int32_t kTitleRoom = 26;
// The colour of the title while the value is disabled.
constexpr std::int32_t kLabelColorInactive = 21;
} // namespace

UCheckBoxBase::UCheckBoxBase(const Rect& frame, UValue* value, const char16_t* title)
    : UControl(frame, title, value, 0)
{
    setWantsFocus(true);
    // During construction the virtual getBoxSize is still this class's and gives 0, so the width
    // fitted here leaves out a subclass's box until sizeToFit runs again.
    sizeToFit(0, 0);
}

UCheckBoxBase::~UCheckBoxBase() = default;

bool UCheckBoxBase::isOn() const
{
    return value->getValue() != value->getMin();
}

void UCheckBoxBase::setFont(const UFont& newFont)
{
    font = newFont;
    checkFlags = static_cast<std::uint16_t>(checkFlags | kOwnFont);
    invalidate();
}

void UCheckBoxBase::drawBox(UDrawDevice&) {}

UFont UCheckBoxBase::titleFont()
{
    if (checkFlags & kOwnFont)
        return font;
    UScheme* scheme = getScheme();
    return scheme ? scheme->getFont(UScheme::kLabelFont) : UFont();
}

bool UCheckBoxBase::drawContent(Rect&)
{
    UDrawPort port(this);
    drawBox(port);
    if (title.isEmpty())
        return true;
    UScheme* scheme = getScheme();
    UFont drawn = titleFont();
    // The inactive colour replaces even an own font's colour; while enabled, an own font keeps its
    // colour and only the scheme's font gets the label colour.
    if (!value->isEnabled())
    {
        if (scheme)
            drawn.setColor(scheme->getColor(kLabelColorInactive));
    }
    else if (!(checkFlags & kOwnFont) && scheme)
        drawn.setColor(scheme->getColor(UScheme::kLabelColor));
    port.setFont(drawn);
    UFontMetrics metrics;
    port.getFontMetrics(metrics);
    // Centres the line of text: with height 20, ascent 11 and descent 3 the baseline is 11 + (20 -
    // 14) / 2 = 14.
    const std::int32_t baseline = metrics.ascent + (getHeight() - metrics.ascent - metrics.descent) / 2;
    port.drawString(title.text16(), Point(getBoxSize() + kTitleGap, baseline));
    return true;
}

void UCheckBoxBase::drawFocus(bool focused)
{
    if (!focused || !value->isEnabled() || title.isEmpty())
        return;
    UDrawPort port(this);
    Rect extent;
    measureString(titleFont(), title.text16(), extent);
    // The measured rectangle need not start at 0, so its own left and top are taken off to bring
    // it to the title's place.
    extent.offset(getBoxSize() + kTitleGap - extent.left, (getHeight() - extent.height()) / 2 - extent.top);
    UPen dotted(UColor::kBlack);
    dotted.style = 1;
    port.setPen(dotted);
    port.frameRect(extent);
}

void UCheckBoxBase::onFocusTaken()
{
    invalidate();
}

void UCheckBoxBase::onFocusLost()
{
    invalidate();
    // The dotted frame was drawn over what lies around the title: the
    // whole window repaints to take it away.
    URootView* window = getRootView();
    if (window && !window->isUpdateDeferred())
        window->invalidateAll();
}

void UCheckBoxBase::toggle(bool pulse)
{
    if (pulse)
    {
        // Two separate edits, so the value passes through its maximum and ends at its minimum.
        value->editIntValue(value->getMax());
        value->editIntValue(value->getMin());
        return;
    }
    // A value between the ends counts as on and goes to the minimum: with a range of 0 to 10, 4
    // becomes 0, and 0 becomes 10.
    value->editIntValue(value->getValue() == value->getMin() ? value->getMax() : value->getMin());
}

bool UCheckBoxBase::onMouseDown(Point& local)
{
    if (!value->isEnabled())
        return true;
    Rect whole;
    getSizeRect(whole);
    setFlag(kHighlighted, true);
    redrawRect(whole);
    // Follow the press until the buttons are released: the box looks
    // pressed while the mouse is over the view.
    ViewDesktop& desktop = ViewDesktop::get();
    Point where = local;
    bool inside = isInside(where);
    // Ends when the buttons are up or the desktop stops the tracking; the box is redrawn only when
    // the mouse crosses the view's edge.
    while (getMouseButtons() != 0 && desktop.trackMouseStep())
    {
        if (!getMousePosition(where))
            continue;
        const bool nowInside = isInside(where);
        if (nowInside != inside)
        {
            inside = nowInside;
            setFlag(kHighlighted, inside);
            redrawRect(whole);
        }
    }
    // The mouse may have moved since the last step, so the release is judged by a fresh position;
    // if none can be had, the last known side counts.
    if (getMousePosition(where))
        inside = isInside(where);
    // Released before the edit, so that code reacting to the edit finds the box no longer pressed.
    setFlag(kHighlighted, false);
    if (inside && !((checkFlags & kRadio) && isOn()))
        toggle((checkFlags & kPush) != 0);
    redrawRect(whole);
    return true;
}

bool UCheckBoxBase::onKeyDown(UKeyCode& key)
{
    if (key.virtualKey != UKeyCode::kSpace)
        return false;
    if (!value->isEnabled())
        return true;
    if (!isInModalDialog())
        return false;
    if ((checkFlags & kRadio) && isOn())
        return true;
    toggle(false);
    return true;
}

void UCheckBoxBase::setTitle(const char16_t* text)
{
    UControl::setTitle(text);
    sizeToFit(0, 0);
}

void UCheckBoxBase::sizeToFit(std::int32_t, std::int32_t)
{
    std::int32_t width = getBoxSize() + 1;
    if (!title.isEmpty())
    {
        UScheme* scheme = UScheme::getDefault();
        const UFont measured = scheme ? scheme->getFont(UScheme::kLabelFont) : UFont();
        // A title 60 wide beside a box of 13 gives 60 + 13 + 26 = 99; without a title the same box
        // gives 14.
        width = measureStringWidth(measured, title.text16()) + getBoxSize() + kTitleRoom;
    }
    if (frame.width() == width)
        return;
    Rect r = frame;
    r.right = r.left + width;
    setFrameThroughParent(r);
}
