/*
 * Orders two ports by one criterion per comparer, each reducing its answer to -1, 0 or 1. The
 * comparers keep no state and read everything from the ports and their owners, so neither port may
 * be null. A 0 only means that this one criterion does not separate the pair.
 */
#include "uploader/pportcomparer.h"

#include "base/conststring.h"
#include "uploader/pdevice.h"
#include "uploader/pport.h"
#include "uploader/pportowner.h"

#include <cstring>
#include <iterator>

namespace
{
std::int32_t compareBytes(const char* a, const char* b)
{
    // A missing text counts as empty. Case matters here, unlike in isType: "B" sorts before "a".
    const int result = std::strcmp(a ? a : "", b ? b : "");
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The position of the sub-type in the order list, or -1.
std::int32_t subTypeRank(const char* subType)
{
    static const char* const order[] = {"merged", "virtual", "proxy", "system", "extern", "side"};
    if (!subType)
        return -1;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(order)); ++i)
    {
        if (ConstString(subType).compare(0, ConstString(order[i]), -1, true) == 0)
            return i;
    }
    return -1;
}

std::int32_t compareNumbers(std::int32_t a, std::int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The port's place in its owner's list of the port's side; -1 when the
// owner keeps no lists or does not list it.
std::int32_t placeInOwner(const PPort* port)
{
    const auto* owner = dynamic_cast<const PPortOwner*>(port->getOwner());
    if (!owner)
        return -1;
    const bool inputs = port->hasFlag(PPort::kInput);
    for (std::int32_t i = 0; i < owner->countOwnedPorts(inputs); ++i)
    {
        if (owner->getOwnedPort(inputs, i) == port)
            return i;
    }
    return -1;
}
} // namespace

std::int32_t PPortDirectionComparer::compare(const PPort* a, const PPort* b) const
{
    if (a->isSourcePort() == b->isSourcePort())
        return 0;
    return a->isSourcePort() ? -1 : 1;
}

std::int32_t PPortTypeComparer::compare(const PPort* a, const PPort* b) const
{
    // Two ports without a type fail this test, since isType matches nothing against null, but
    // compareBytes then finds two empty texts and still answers 0.
    if (a->isType(b->getType()))
        return 0;
    return compareBytes(a->getType(), b->getType());
}

std::int32_t PPortSubTypeComparer::compare(const PPort* a, const PPort* b) const
{
    if (a->isSubType(b->getSubType()))
        return 0;
    const std::int32_t rankA = subTypeRank(a->getSubType());
    const std::int32_t rankB = subTypeRank(b->getSubType());
    // The ranks cannot be equal here, because sub-types that match the same list entry have
    // already passed as equal above. "Virtual" (1) against "proxy" (2) gives -1.
    if (rankA >= 0 && rankB >= 0)
        return rankA < rankB ? -1 : 1;
    return compareBytes(a->getSubType(), b->getSubType());
}

std::int32_t PDeviceOrderComparer::compare(const PPort* a, const PPort* b) const
{
    PDevice* deviceA = PDevice::cast(a->getOwner());
    PDevice* deviceB = PDevice::cast(b->getOwner());
    if (!deviceA || !deviceB || deviceA == deviceB)
        return 0;
    return compareNumbers(deviceA->indexInParent(), deviceB->indexInParent());
}

std::int32_t PPortIndexComparer::compare(const PPort* a, const PPort* b) const
{
    if (!a->getOwner() || a->getOwner() != b->getOwner())
        return 0;
    // Each place counts within the list of the port's own side, so the first sink port and the
    // first source port of an owner compare as equal.
    return compareNumbers(placeInOwner(a), placeInOwner(b));
}
