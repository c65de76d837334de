/*
 * Draws a title in the label's own font and can keep the frame fitted to it. Changes of title or
 * font go through sizeToFit, which measures the text and sets the new frame through the parent,
 * and then repaint; sizeChanged adds a repaint where resizing moves the text. The blinking kind
 * shows and hides itself from the desktop's ticks, and its registration there must match the
 * blinking flag.
 */
#include "ui/controls/ulabel.h"

#include "base/fstring.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"

ULabel::ULabel(const Rect& frame, const char16_t* text, std::int32_t alignment, std::int32_t autoSize)
    : UView(frame, text), alignment(alignment), autoSize(autoSize)
{
    if (UScheme* scheme = UScheme::getActive(UScheme::getCurrent()))
    {
        font = scheme->getFont(UScheme::kLabelFont);
        font.setColor(scheme->getColor(UScheme::kLabelColor));
    }
    // During construction this runs ULabel's own sizeToFit, even for a derived class.
    if (autoSize)
        sizeToFit(0, 0);
}

ULabel::~ULabel() = default;

bool ULabel::drawContent(Rect&)
{
    UDrawPort port(this);
    if (font.getMode() == UFont::kOpaque)
        if (UBrush* background = getStyle())
            port.setBrush(*background);
    port.setFont(font);
    // The one pixel left free at each side is the 2 pixels that sizeToFit adds to the width.
    port.drawStringInRect(title.text16(), Rect(1, 0, getWidth() - 1, getHeight()), alignment, 0);
    return true;
}

void ULabel::setTitle(const char16_t* text)
{
    if (title.equals16(text ? text : u""))
        return;
    UView::setTitle(text);
    if (autoSize)
        sizeToFit(0, 0);
    invalidate();
}

void ULabel::setFont(const UFont& newFont)
{
    font = newFont;
    if (autoSize)
        sizeToFit(0, 0);
    invalidate();
}

bool ULabel::sizeChanged(const Rect& oldBounds)
{
    // An axis without a flag is centred: alignment 0x10 alone is centred across and redraws on a
    // width change, while left and top (0x11) need no redraw.
    const std::int32_t horizontal = alignment & 0xF;
    const std::int32_t vertical = alignment & 0xF0;
    const bool widthChanged = oldBounds.width() != getWidth();
    const bool heightChanged = oldBounds.height() != getHeight();
    // Where the text moves with the size, it must be drawn again.
    if (alignment == 0 ||
        (widthChanged &&
         (horizontal == kAlignRight || alignment == kAlignTop || alignment == kAlignBottom)) ||
        (heightChanged && (vertical == kAlignBottom || alignment == kAlignLeft || alignment == kAlignRight)))
        invalidate();
    return UView::sizeChanged(oldBounds);
}

namespace
{
// The new extent [start, end) of one side of a frame for a new length,
// keeping the start, the end or the centre.
void fitSpan(std::int32_t& start, std::int32_t& end, std::int32_t length, bool keepStart, bool keepEnd)
{
    if (keepStart)
        end = start + length;
    else if (keepEnd)
        start = end - length;
    else
    {
        // For 10 to 50 and a length of 20 the start moves by 10, giving 20 to 40.
        start += (end - start - length) / 2;
        end = start + length;
    }
}
} // namespace

void ULabel::sizeToFit(std::int32_t, std::int32_t)
{
    if (title.isEmpty())
        return;
    Rect measured;
    measureString(font, title.text16(), measured);
    const std::int32_t width = measured.width() + 2;
    const std::int32_t height = measured.height();
    if (width == frame.width() && height == frame.height())
        return;
    Rect r = frame;
    const std::int32_t horizontal = alignment & 0xF;
    const std::int32_t vertical = alignment & 0xF0;
    if (autoSize & kFitWidth)
        fitSpan(r.left, r.right, width, horizontal == kAlignLeft, horizontal == kAlignRight);
    if (autoSize & kFitHeight)
        fitSpan(r.top, r.bottom, height, vertical == kAlignTop, vertical == kAlignBottom);
    setFrameThroughParent(r);
}

UBlinkingLabel::UBlinkingLabel(const Rect& frame, const char16_t* text, std::int32_t alignment,
                               std::int32_t autoSize)
    : ULabel(frame, text, alignment, autoSize)
{
}

// A copy starts without blinking: it is not listening yet.
UBlinkingLabel::UBlinkingLabel(const UBlinkingLabel& other) : ULabel(other), period(other.period) {}

UBlinkingLabel::~UBlinkingLabel()
{
    if (blinking)
        listenToDesktop(false);
}

void UBlinkingLabel::setBlinking(bool on)
{
    // An unchanged state must not register or unregister twice.
    if (on == blinking)
        return;
    blinking = on;
    listenToDesktop(on);
    // The last tick may have left the label hidden.
    if (!on)
        show();
}

void UBlinkingLabel::notifyHook(std::uint32_t ticks)
{
    // With a period of 500, tick 1200 leaves 200 and hides, tick 1300 leaves 300 and shows. A
    // period of 0 must not reach the remainder.
    if (!blinking || period <= 0)
        return;
    if (static_cast<std::int64_t>(ticks % static_cast<std::uint32_t>(period)) > period / 2)
        show();
    else
        hide();
}
