/*
 * Draws a bar through the scheme, from the value's position or, while the busy style is set, from
 * an animation object. The style flags decide the content bounds, the animation and the text, so a
 * change of them runs matchAnimation and resetBounds again before the redraw. Without a scheme
 * nothing of its own is drawn.
 */
#include "ui/controls/ucustomprogressbar.h"

#include "base/fstring.h"
#include "ui/controls/progressbaranimation.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uprogressintvalue.h"

namespace
{
constexpr std::int32_t kFrameWidth = 2;

// The control takes its own reference; the one a new value is made with
// is dropped once the control holds it.
class GivenOrOwnValue
{
public:
    explicit GivenOrOwnValue(UValue* given)
        : made(given ? nullptr : new UProgressIntValue), value(given ? given : made)
    {
    }
    ~GivenOrOwnValue()
    {
        if (made)
            made->release();
    }
    GivenOrOwnValue(const GivenOrOwnValue&) = delete;
    GivenOrOwnValue& operator=(const GivenOrOwnValue&) = delete;
    UValue* get() const { return value; }

private:
    // Declared before value: members are initialised in declaration order, and value's initialiser
    // reads made.
    UValue* made;
    UValue* value;
};
} // namespace

UCustomProgressBar::UCustomProgressBar(const Rect& frame, UValue* givenValue, std::uint32_t style)
    : UControl(frame, nullptr, GivenOrOwnValue(givenValue).get(), style)
{
    resetBounds();
    matchAnimation();
}

UCustomProgressBar::UCustomProgressBar(const UCustomProgressBar& other) : UControl(other)
{
    // The animation is not copied and starts null here, so a busy copy gets one bound to itself.
    matchAnimation();
}

// Defined here, where ProgressBarAnimation is complete, because the unique_ptr has to delete it.
UCustomProgressBar::~UCustomProgressBar() = default;

void UCustomProgressBar::matchAnimation()
{
    if (hasStyle(kBusy) && !animation)
        animation = std::make_unique<ProgressBarAnimation>(*this);
    else if (!hasStyle(kBusy))
        animation.reset();
}

void UCustomProgressBar::setStyleFlags(std::uint32_t flags)
{
    // The base takes the flags first, since the next two calls read them through hasStyle.
    UControl::setStyleFlags(flags);
    matchAnimation();
    resetBounds();
    invalidate();
}

void UCustomProgressBar::resetBounds()
{
    const std::int32_t inset = hasStyle(kFramed) ? kFrameWidth : 0;
    bounds.assign(Rect(inset, inset, frame.width() - inset, frame.height() - inset));
}

bool UCustomProgressBar::drawBackground(Rect&)
{
    UScheme* scheme = getScheme();
    if (!scheme || !hasStyle(kFramed))
        return true;
    // The frame lies outside the content: drawn in frame coordinates.
    UDrawPort port(this);
    port.beginLocalCoordinates();
    Rect ring = bounds;
    // With a 100 by 20 frame the content is (2, 2, 98, 18), and the rings go outwards to (1, 1,
    // 99, 19) and (0, 0, 100, 20).
    for (std::int32_t width = 1; width <= kFrameWidth; ++width)
    {
        ring.inset(-1);
        scheme->drawFrame3D(port, ring, false);
    }
    return true;
}

bool UCustomProgressBar::drawContent(Rect& update)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    Rect area;
    getSizeRect(area);
    if (animation)
        animation->draw(port, *scheme, area);
    else if (value->getMax() != value->getMin() && value->isEnabled())
    {
        const float fraction = value->getNormalized();
        if (hasStyle(kNoPercentage))
            scheme->drawProgress(port, area, fraction, nullptr);
        else
        {
            String text;
            // The cast cuts off the decimals: 0.756 shows as 75 %, and 0.999 still as 99 %.
            text.printf8("%d %%", static_cast<int>(fraction * 100.0f));
            scheme->drawProgress(port, area, fraction, text.text16());
        }
    }
    else
        scheme->drawProgress(port, area, -1.0f, nullptr);
    return UControl::drawContent(update);
}
