/*
 * Keeps a zoom factor and an integer in step. setZoom() and setZoomRange() go through applyZoom(),
 * which writes the integer from the zoom; setValue() goes the other way with the inverse formula.
 * The zoom is stored rather than derived, since the integer is truncated.
 */
#include "ui/controls/uzoomvalue.h"

#include <algorithm>
#include <cmath>

MetaClass UZoomValue::metaClassRecord("UZoomValue", createObject<UZoomValue>, nullptr,
                                      &UIntValue::metaClassRecord);

UZoomValue::UZoomValue(double minimum, double maximum)
    : UIntValue(0, kSteps), minZoom(minimum), maxZoom(maximum)
{
}

bool UZoomValue::setZoom(double requested, bool report)
{
    // std::clamp needs its bounds in order; min and max provide that for a reversed range too.
    const double clamped = std::clamp(requested, std::min(minZoom, maxZoom), std::max(minZoom, maxZoom));
    if (clamped == zoom)
        return false;
    applyZoom(clamped);
    changed(kChanged);
    if (report)
        valueEdited();
    return true;
}

void UZoomValue::applyZoom(double clamped)
{
    zoom = clamped;
    const double span = maxZoom - minZoom;
    const double fraction = span != 0.0 ? (clamped - minZoom) / span : 0.0;
    // Range 1..5 and zoom 2 give fraction 0.25, root 0.5 and integer 5000, which setValue() would
    // turn back into 2. Writes value directly, so that setValue() does not replace the exact zoom.
    value = minimum + static_cast<std::int32_t>(std::trunc(std::sqrt(fraction) * (maximum - minimum)));
}

void UZoomValue::setZoomRange(double minimum, double maximum)
{
    minZoom = minimum;
    maxZoom = maximum;
    // The current zoom again, clamped into the new range, so the integer
    // tells its place in that range; not reported.
    applyZoom(std::clamp(zoom, std::min(minZoom, maxZoom), std::max(minZoom, maxZoom)));
}

void UZoomValue::setValue(std::int32_t requested)
{
    requested = constrain(requested);
    if (requested == value)
        return;
    value = requested;
    const std::int32_t span = maximum - minimum;
    const double d = span != 0 ? static_cast<double>(requested - minimum) / span : 0.0;
    zoom = minZoom + (maxZoom - minZoom) * d * d;
    changed(kChanged);
}
