/*
 * Converts between item numbers and pixels from a sorted list that holds only the items with a
 * size of their own; the gaps between its keys count as default sizes. The sums run in unzoomed
 * units: positionOf applies the zoom to its result, indexAt takes it off the pixel first. Setters
 * of sizes announce a change themselves while notify is on, whereas a new zoom comes back from the
 * zoom value through updateFrom.
 */
#include "ui/controls/uscale.h"

#include "base/fmessage.h"
#include "ui/controls/uzoomvalue.h"

#include <algorithm>
#include <cmath>

MetaClass UScale::metaClassRecord("UScale", nullptr, nullptr, &CmObject::metaClassRecord);

// maxZoom loses its fraction here, 2.5 becoming 2, while setZoomRange passes its maximum on
// unchanged.
UScale::UScale(double zoom, double minZoom, double maxZoom)
    : zoomValue(new UZoomValue(minZoom, std::trunc(maxZoom)))
{
    zoomValue->setTarget(this, 0, false);
    // The first zoom is set while notify is still false, so construction announces no change.
    zoomValue->setZoom(zoom, false);
    notify = true;
}

UScale::~UScale()
{
    // The value may outlive the scale if someone else holds it, so it must forget this target
    // first.
    zoomValue->setTarget(nullptr, 0, false);
    zoomValue->release();
}

void UScale::setZoom(double zoom)
{
    // An edit reaches this scale through updateFrom, as the value's target.
    zoomValue->setZoom(zoom, notify);
}

double UScale::getZoom() const
{
    return zoomValue->getZoom();
}

void UScale::setZoomRange(double minimum, double maximum)
{
    // Written as a negation so that a NaN limit is refused too.
    if (!(minimum < maximum))
        return;
    zoomValue->setZoomRange(minimum, maximum);
}

double UScale::getMaxZoom() const
{
    return zoomValue->getMaxZoom();
}

double UScale::getMinZoom() const
{
    return zoomValue->getMinZoom();
}

void UScale::setDefaultSize(std::int32_t size)
{
    defaultSize = size;
    if (notify)
        changed(1);
}

std::int32_t UScale::scaled(std::int32_t value) const
{
    return (flags & kZoomed) ? zoomed(value) : value;
}

std::int32_t UScale::getDefaultSize() const
{
    return scaled(defaultSize);
}

void UScale::setItemSize(std::int32_t key, std::int32_t size)
{
    // Finds the first entry with a key not below the given one: the match if there is one,
    // otherwise both the place to insert and the first entry to renumber.
    auto it = std::lower_bound(sizes.begin(), sizes.end(), key,
                               [](const auto& entry, std::int32_t k) { return entry.first < k; });
    if (it != sizes.end() && it->first == key)
    {
        if (it->second == size)
            return;
        it->second = size;
    }
    else
    {
        // Renumbering before the insert keeps the keys ascending and distinct: adding item 4 to
        // keys 3 and 5 gives 3, 4 and 6.
        for (auto later = it; later != sizes.end(); ++later)
            ++later->first;
        sizes.insert(it, {key, size});
    }
    if (notify)
        changed(1);
}

void UScale::removeItem(std::int32_t key)
{
    for (auto& entry : sizes)
        if (entry.first > key)
            --entry.first;
    auto it =
        std::find_if(sizes.begin(), sizes.end(), [key](const auto& entry) { return entry.first == key; });
    if (it != sizes.end())
        sizes.erase(it);
}

void UScale::clearSizes()
{
    sizes.clear();
    if (notify)
        changed(1);
}

std::int32_t UScale::sizeAt(std::int32_t index) const
{
    if (index < 0 || index >= sizeCount())
        return 0;
    return scaled(sizes[static_cast<std::size_t>(index)].second);
}

bool UScale::positionOf(std::int32_t n, std::int32_t& out) const
{
    std::int64_t sum = 0;
    std::int32_t previous = 0;
    for (const auto& [key, size] : sizes)
    {
        if (key > n)
            break;
        // Adds the default-sized items between two entries, then the entry itself. With default 20
        // and item 3 sized 30, n = 5 gives 2 * 20 + 30 = 70 here and 2 * 20 more below, 110 in
        // all.
        sum += static_cast<std::int64_t>(key - previous - 1) * defaultSize + size;
        previous = key;
    }
    if (n > previous)
        sum += static_cast<std::int64_t>(n - previous) * defaultSize;
    // The 64-bit sum is limited to the 32-bit range before the cast, so a huge n saturates instead
    // of wrapping round.
    out = scaled(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
    return true;
}

std::int32_t UScale::getPosition(std::int32_t n) const
{
    std::int32_t out = 0;
    positionOf(n, out);
    return out;
}

bool UScale::indexAt(std::int32_t pixel, std::int32_t& out) const
{
    std::int64_t p = (flags & kZoomed) ? unzoom(pixel) : pixel;
    std::int64_t b = 0;
    std::int32_t previous = 0;
    for (const auto& [key, size] : sizes)
    {
        // Walks the same runs as positionOf. With default 20 and item 3 sized 30, pixel 65 lies
        // past the first 40 and inside item 3, which leaves 2 whole items before it.
        const std::int64_t between = static_cast<std::int64_t>(key - previous - 1) * defaultSize;
        if (p < b + between)
        {
            out = previous + static_cast<std::int32_t>((p - b) / std::max(defaultSize, 1));
            return true;
        }
        b += between;
        if (p < b + size)
        {
            out = key - 1;
            return true;
        }
        b += size;
        previous = key;
    }
    // Past the last entry only default sizes remain; the max keeps a default size of 0 from
    // dividing by zero.
    out = previous + static_cast<std::int32_t>((p - b) / std::max(defaultSize, 1));
    return false;
}

std::int32_t UScale::zoomed(double value) const
{
    // The cast drops the fraction, so a round trip can lose pixels: 15 at zoom 0.5 becomes 7, and
    // unzoom makes that 14.
    return static_cast<std::int32_t>(value * zoomValue->getZoom());
}

std::int32_t UScale::zoomed(std::int32_t value) const
{
    return zoomed(static_cast<double>(value));
}

std::int32_t UScale::unzoom(double value) const
{
    const double zoom = zoomValue->getZoom();
    // A zoom of 0 is possible, as the default minimum is 0, and gives 0 instead of a division by
    // it.
    return zoom != 0.0 ? static_cast<std::int32_t>(value / zoom) : 0;
}

std::int32_t UScale::unzoom(std::int32_t value) const
{
    return unzoom(static_cast<double>(value));
}

bool UScale::isEqual(const CmObject* other) const
{
    const auto* scale = dynamic_cast<const UScale*>(other);
    return scale && scale->getMaxZoom() == getMaxZoom() && scale->getMinZoom() == getMinZoom() &&
           scale->getZoom() == getZoom() && scale->defaultSize == defaultSize && scale->sizes == sizes;
}

void UScale::updateFrom(CmObject* changedObject, std::int32_t message)
{
    if (changedObject == zoomValue && message == 1 && notify)
    {
        // The flag is set before the announcement so that listeners can tell a zoom change from a
        // size change; afterUpdate clears it.
        flags |= kZoomChanged;
        changed(1);
    }
}

std::int32_t UScale::receiveMessage(FMessage* message)
{
    if (target && message && (message->isNamed("BeginEdit") || message->isNamed("EndEdit")) &&
        message->getObject("Value") == zoomValue)
    {
        message->setObject("Scale", this, false);
        target->receiveMessage(message);
        return 1;
    }
    return 0;
}
