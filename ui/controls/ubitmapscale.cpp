/*
 * Draws a level meter from two pictures and lets the mouse set its value. getLitRect and
 * getPeakRect turn normalized values into rectangles in whole segments, which drawContent paints
 * together with the background. The view is a dependent of the peak value while it holds it, so a
 * change there repaints the meter. onMouseDown follows the drag in its own loop, with targetAt
 * mapping the pointer to a value.
 */
#include "ui/controls/ubitmapscale.h"

#include "base/fmessage.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
// Value units whose scales run the other way.
constexpr std::int32_t kReversedUnit = 0x10;
} // namespace

UBitmapScale::UBitmapScale(const Rect& frame, UValue* value, std::uint32_t style, UBitmap* lit,
                           UBitmap* background, const Point& offset, UValue* peak)
    : UControl(frame, nullptr, value, style), peakValue(peak), lit(lit), background(background),
      offset(offset)
{
    if (lit)
        lit->addRef();
    if (background)
        background->addRef();
    if (peakValue)
        peakValue->addDependent(this);
}

UBitmapScale::UBitmapScale(const UBitmapScale& other)
    : UControl(other), segmentSize(other.segmentSize), peakValue(other.peakValue), lit(other.lit),
      background(other.background), offset(other.offset)
{
    if (lit)
        lit->addRef();
    if (background)
        background->addRef();
    if (peakValue)
        peakValue->addDependent(this);
}

UBitmapScale::~UBitmapScale()
{
    if (peakValue)
        peakValue->removeDependent(this);
    if (lit)
        lit->release();
    if (background)
        background->release();
}

Rect UBitmapScale::getLitRect()
{
    if (!lit)
        return Rect();
    const std::int32_t w = lit->getWidth();
    const std::int32_t h = lit->getHeight();
    const float x = value->getNormalized();
    if (hasStyle(kVertical))
    {
        const auto p = static_cast<std::int32_t>(x * static_cast<float>(h));
        // The lit height is p rounded down to whole segments: with h = 100, segments of 8 and the
        // value at half, p is 50, 48 rows are lit and the top is 52.
        return Rect(0, h + p % segmentSize - p, w, h);
    }
    const auto p = static_cast<std::int32_t>(x * static_cast<float>(w));
    return Rect(0, 0, p - p % segmentSize, h);
}

Rect UBitmapScale::getPeakRect()
{
    if (!lit || !peakValue)
        return Rect();
    const float position = peakValue->getNormalized();
    if (position <= 0)
        return Rect();
    const std::int32_t w = lit->getWidth();
    const std::int32_t h = lit->getHeight();
    Rect r;
    if (hasStyle(kVertical))
    {
        const auto q = static_cast<std::int32_t>(position * static_cast<float>(h));
        const std::int32_t top = h + q % segmentSize - q;
        r = Rect(0, top, w, top + segmentSize);
    }
    else
    {
        const auto q = static_cast<std::int32_t>(position * static_cast<float>(w));
        const std::int32_t left = q - q % segmentSize;
        r = Rect(left, 0, left + segmentSize, h);
    }
    // Cuts a last segment that reaches past the picture: a horizontal peak at 1.0 on a width of
    // 100 with segments of 8 gives 96 to 104, which becomes 96 to 100.
    r.bound(Rect(0, 0, w, h));
    return r;
}

bool UBitmapScale::drawContent(Rect&)
{
    if (!lit)
        return true;
    UDrawPort port(this);
    const Rect litPart = getLitRect();
    if (!litPart.isEmpty())
        port.drawBitmap(lit, litPart, litPart, kBitmapNormal);
    Rect unlit = hasStyle(kVertical) ? Rect(0, 0, lit->getWidth(), litPart.top)
                                     : Rect(litPart.right, 0, getWidth(), lit->getHeight());
    if (background && !unlit.isEmpty())
    {
        Rect source = unlit;
        // The source moves with the target, so the background picture stays in place while the
        // edge of the bar travels over it.
        source.offset(offset.x, offset.y);
        port.drawBitmap(background, source, unlit, kBitmapNormal);
    }
    // Drawn last, because the background would cover a peak that stands beyond the lit part.
    const Rect peak = getPeakRect();
    if (!peak.isEmpty())
        port.drawBitmap(lit, peak, peak, kBitmapNormal);
    return true;
}

void UBitmapScale::updateFrom(CmObject* changed, std::int32_t message)
{
    UControl::updateFrom(changed, message);
    if (!peakValue || changed != peakValue)
        return;
    if (message == UValue::kChanged)
        invalidate();
    else if (message == 2)
    {
        // The pointer is cleared along with the dependency, so neither drawing nor the destructor
        // touches this value again.
        peakValue->removeDependent(this);
        peakValue = nullptr;
    }
}

std::int32_t UBitmapScale::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return 1;
    return UControl::receiveMessage(message);
}

std::int32_t UBitmapScale::targetAt(const Point& local, std::int32_t range)
{
    const bool reversed = (value->getUnit() & kReversedUnit) != 0;
    if (hasStyle(kVertical))
    {
        const std::int32_t length = std::max(getHeight(), 1);
        // In 64 bits, so the product with a large range does not overflow. With a height of 100
        // and a range of 127, y = 25 gives 75 * 127 / 100 = 95.
        const std::int64_t along = reversed ? local.y + 1 : length - local.y;
        return static_cast<std::int32_t>(along * range / length);
    }
    const std::int32_t length = std::max(getWidth(), 1);
    // Twice the position plus one, halved below, rounds to the nearest value: x = 50 of 100 with a
    // range of 127 gives 128 and so 64, where plain truncation would give 63.
    const auto n = static_cast<std::int32_t>(static_cast<double>(local.x) / length * 2 * range + 1);
    return reversed ? range - n / 2 : n / 2;
}

bool UBitmapScale::onMouseDown(Point& local)
{
    if (!hasStyle(kManipulate) || !value->isEnabled())
        return true;
    const std::int32_t minimum = value->getMin();
    const std::int32_t range = value->getMax() - minimum;
    std::int32_t base = value->getValue() - minimum;
    std::int32_t last = base;
    ViewDesktop& desktop = ViewDesktop::get();
    // One edit spans the whole drag; the loop is left only by its break, so endEdit is reached.
    value->beginEdit();
    Point where = local;
    for (;;)
    {
        std::int32_t target = targetAt(where, range);
        // base stays at the last position reached without Shift, or at the starting value, and the
        // bar covers a tenth of the way from there: base 40 and target 90 give 45.
        if (desktop.getModifiers() & UKeyCode::kShift)
            target = base + (target - base) / 10;
        else
            base = target;
        // targetAt does not clamp, so a pointer outside the view gives a target beyond the range.
        // Targets count from the minimum while constrain takes a real value, hence the shift there
        // and back.
        const std::int32_t result = value->constrain(target + minimum) - minimum;
        if (result != last)
        {
            last = result;
            value->setIntValue(result + minimum, true);
        }
        if (getMouseButtons() == 0 || !desktop.trackMouseStep())
            break;
        getMousePosition(where);
    }
    value->endEdit(true);
    return true;
}
