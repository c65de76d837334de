#include "ui/values/uvaluebox.h"

#include "base/fmessage.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/editmodifierservice.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

#include <algorithm>
#include <cstdlib>

namespace
{
std::int32_t mouseMode = 2;

// Steps of a normalized position for values of a wide range.
constexpr float kCoarseStep = 0.01f;
constexpr float kFineStep = 0.0005f;
constexpr std::int32_t kWideRange = 149;
constexpr std::int32_t kPageSteps = 10;
} // namespace

UValueBox::UValueBox(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title)
    : UValueControl(frame, nullptr, title), style(style)
{
    if (value)
        setValue(value);
    else
    {
        auto* own = new UIntValue(0, 100);
        setValue(own);
        own->release();
    }
    resetBounds();
    setWantsFocus(true);
}

std::int32_t UValueBox::getMouseMode()
{
    return mouseMode;
}

void UValueBox::setMouseMode(std::int32_t mode)
{
    checkThread();
    mouseMode = mode;
}

std::int32_t UValueBox::arrowWidth() const
{
    if (style & kNoUpDown)
        return 0;
    return (style & kLed) ? kLedArrowWidth : kArrowWidth;
}

bool UValueBox::reversed() const
{
    return value && value->getUnit() == kReversedUnit;
}

void UValueBox::resetBounds()
{
    bounds = URect(0, 0, std::max(frame.width() - arrowWidth(), 0), frame.height());
}

void UValueBox::step(std::int32_t n)
{
    checkThread();
    if (!value || n == 0)
        return;
    const std::int64_t range = static_cast<std::int64_t>(value->getMax()) - value->getMin();
    if (!value->isStepwise() && range > kWideRange)
    {
        const float delta = static_cast<float>(n) * (value->hasFineSteps() ? kFineStep : kCoarseStep);
        value->setNormalized(std::clamp(value->getNormalized() + delta, 0.0f, 1.0f));
        value->valueEdited();
        return;
    }
    for (std::int32_t k = std::abs(n); k > 0; --k)
    {
        if (n > 0)
            value->increment();
        else
            value->decrement();
    }
}

void UValueBox::beginChange()
{
    if (value->hasEditGestures())
        value->beginEdit();
}

void UValueBox::endChange()
{
    if (value->hasEditGestures())
        value->endEdit(true);
}

bool UValueBox::onKeyDown(UKeyCode& key)
{
    checkThread();
    if (!value)
        return false;
    std::int32_t steps = 0;
    if (key.modifiers == UKeyCode::kControl && key.character == u'+')
        steps = 1;
    else if (key.modifiers == UKeyCode::kControl && key.character == u'-')
        steps = -1;
    else if (key.modifiers == 0)
    {
        switch (key.virtualKey)
        {
        case UKeyCode::kUp:
            steps = 1;
            break;
        case UKeyCode::kDown:
            steps = -1;
            break;
        case UKeyCode::kPageUp:
            steps = kPageSteps;
            break;
        case UKeyCode::kPageDown:
            steps = -kPageSteps;
            break;
        default:
            break;
        }
    }
    if (steps == 0)
        return false;
    beginChange();
    for (std::int32_t k = std::abs(steps); k > 0; --k)
    {
        if (steps > 0)
            value->increment();
        else
            value->decrement();
    }
    endChange();
    return true;
}

std::int32_t UValueBox::receiveMessage(FMessage* message)
{
    if (!message || !message->isNamed("Wheel"))
        return UValueControl::receiveMessage(message);
    if (!isValueEnabled() || message->getInt("Axis") == 2)
        return 1;
    std::int64_t distance = message->getInt("Distance");
    if (reversed())
        distance = -distance;
    value->beginEdit();
    step(distance > 0 ? 1 : -1);
    value->endEdit(false);
    return 1;
}

bool UValueBox::onMouseDown(Point& local)
{
    (void)local;
    checkThread();
    if (!isValueEnabled() || resetToDefaultOnClick(*getValue()))
        return true;
    if (!hasFocus() && canTakeFocus())
        takeFocus();
    return true;
}

bool UValueBox::trackMouse(Point& framePoint)
{
    checkThread();
    if (!isValueEnabled())
        return true;
    if (resetToDefaultOnClick(*getValue()))
        return false;
    if (arrowWidth() == 0 || framePoint.x < bounds.right || framePoint.x >= bounds.right + arrowWidth())
        return false;
    const bool upper = framePoint.y < frame.height() / 2;
    beginChange();
    if (upper != reversed())
        value->increment();
    else
        value->decrement();
    endChange();
    return true;
}

bool UValueBox::drawBackground(Rect& update)
{
    (void)update;
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    port.beginLocalCoordinates();
    Rect area(0, 0, bounds.right + arrowWidth(), frame.height());
    port.setBrush(scheme->getBrush(UScheme::kDataFieldBack));
    port.fillRect(area);
    if (style & kBorder)
    {
        port.setPen(scheme->getPen(isValueEnabled() ? UScheme::kFrame : UScheme::kDataFieldBottom));
        port.frameRect(area);
    }
    if (arrowWidth() == 0)
        return true;
    const std::int32_t middle = frame.height() / 2;
    const Rect halves[2] = {Rect(bounds.right, 0, bounds.right + arrowWidth(), middle),
                            Rect(bounds.right, middle, bounds.right + arrowWidth(), frame.height())};
    if (isValueEnabled())
        port.setPenColor(0);
    else
        port.setPen(scheme->getPen(21));
    for (int half = 0; half < 2; ++half)
    {
        const Rect& r = halves[half];
        if (!(style & kLed))
            scheme->drawButtonFrame(port, r, false);
        // Three rows of 1, 3 and 5 pixels, pointing up in the upper half.
        const std::int32_t cx = (r.left + r.right) / 2;
        const std::int32_t cy = (r.top + r.bottom) / 2;
        for (std::int32_t row = 0; row < 3; ++row)
        {
            const std::int32_t y = half == 0 ? cy - 1 + row : cy + 1 - row;
            port.moveTo(Point(cx - row, y));
            port.lineTo(Point(cx + row + 1, y));
        }
    }
    return true;
}

bool UValueBox::drawContent(Rect& update)
{
    if (value)
    {
        UDrawPort port(this);
        Rect all;
        getSizeRect(all);
        String text;
        value->toString(text);
        UFont font = schemeFont((style & kLed) ? 2 : UScheme::kLabelFont);
        if (UScheme* scheme = getScheme())
            font.setColor(scheme->getColor(isValueEnabled() ? UScheme::kDataFieldFore : 21));
        port.setFont(font);
        port.drawStringInRect(text.text16(), all, UDrawDevice::kAlignRight, 3);
    }
    return UView::drawContent(update);
}
