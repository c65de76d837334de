/*
 * Draws a framed or filled panel in the scheme's look and keeps bounds, the content rectangle,
 * inside its borders. The style code decides the insets, the drawing, whose brush getStyle gives
 * and whether wheel or mouse messages are taken. resetBounds derives the bounds from frame size,
 * style and title, so it has to run again when one of these changes.
 */
#include "ui/values/uframe.h"

#include "base/fmessage.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"

namespace
{
UBrush schemeBrush(UScheme* scheme, std::int32_t index)
{
    return scheme ? scheme->getBrush(index) : UBrush();
}
} // namespace

UFrame::UFrame(const Rect& frame, std::int32_t styleCode, const char16_t* title)
    : UFrame(frame, styleCode, UScheme::kWindowBack, title)
{
}

UFrame::UFrame(const Rect& frame, std::int32_t styleCode, std::int32_t schemeBrushIndex,
               const char16_t* title)
    : UView(frame, title), styleCode(styleCode), brush(schemeBrush(getScheme(), schemeBrushIndex))
{
    resetBounds();
}

void UFrame::setContentSize(const Rect& rect, bool redraw)
{
    // Brings bounds up to date first, because the frame grows by the difference between wanted and
    // current content size. Bounds 196 wide in a frame of 200, asked for 296, give a frame of 300.
    resetBounds();
    const std::int32_t dw = rect.width() - bounds.width();
    const std::int32_t dh = rect.height() - bounds.height();
    if (dw == 0 && dh == 0)
        return;
    Rect r = frame;
    r.right += dw;
    r.bottom += dh;
    setFrame(r, redraw);
}

std::int32_t UFrame::receiveMessage(FMessage* message)
{
    // Answering 1 here keeps the wheel message from UView.
    if (styleCode == kWheelMoveTrue && message && message->isNamed("Wheel"))
        return 1;
    return UView::receiveMessage(message);
}

bool UFrame::drawBackground(Rect&)
{
    if (styleCode == kInvisible)
        return true;
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    port.setBrush(brush);
    // These styles draw their lines in the brush colour.
    if (styleCode == kFrameRect || styleCode == kSeparator)
        port.setPen(UPen(brush.color));
    port.setFont(scheme->getFont(UScheme::kLabelFont));
    Rect all;
    getWindowSizeRect(all);
    scheme->drawStandard(port, all, styleCode, title.isEmpty() ? nullptr : title.text16());
    return true;
}

UBrush* UFrame::getStyle()
{
    // Codes from 0 up take the parent's brush; negative ones, or a frame without a parent, use
    // their own.
    if (styleCode >= 0 && parent)
        return parent->getStyle();
    return &brush;
}

bool UFrame::onMouseDown(Point& local)
{
    return styleCode == kMouseDownTrue || UView::onMouseDown(local);
}

void UFrame::setTitle(const char16_t* text)
{
    UView::setTitle(text);
    // A title can change the top inset, so the bounds must follow it.
    resetBounds();
}

void UFrame::resetBounds()
{
    const std::int32_t w = frame.width();
    const std::int32_t h = frame.height();
    if (styleCode == kSolidRect || styleCode == kFrameRect)
        bounds = URect(0, 0, w, h);
    else if ((styleCode == kDialogFrame || styleCode == kGroupFrame) && !title.isEmpty())
    {
        UScheme* scheme = getScheme();
        Rect extent;
        if (scheme)
            measureString(scheme->getFont(UScheme::kLabelFont), title.text16(), extent);
        // The title's height plus 4 is kept free at the top: text 14 high starts the content at
        // 18.
        bounds = URect(2, extent.height() + 4, w - 2, h - 2);
    }
    else
        bounds = URect(2, 2, w - 2, h - 2);
    invalidate();
}
