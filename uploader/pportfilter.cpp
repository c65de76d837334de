/*
 * Decides whether a port meets all the criteria set in the filter, splitting the sub-type lists at
 * "|" as it tests them.
 */
#include "uploader/pportfilter.h"

#include "uploader/pport.h"

PPortFilter::PPortFilter(std::int16_t direction, const char* type) : direction(direction), type(type) {}

bool PPortFilter::hasOneOfSubTypes(const PPort* port, const FString& names)
{
    const char* text = names.text8();
    std::int32_t start = 0;
    const std::int32_t length = names.length();
    // For "proxy|side" (length 10) the bar at 5 gives "proxy"; from 6 no bar is found, so the end
    // becomes 10 and gives "side"; start is then 11 and the loop ends.
    while (start <= length)
    {
        std::int32_t end = names.findFirstChar8(start, '|');
        if (end < 0)
            end = length;
        const String part(text + start, end - start);
        if (port->isSubType(part.text8()))
            return true;
        start = end + 1;
    }
    return false;
}

bool PPortFilter::accepts(const PPort* port) const
{
    if (!port)
        return false;
    // With kHiddenOnly the right side is false, so only ports that are not visible get through.
    if (visibility != kAnyVisibility && port->isVisible() != (visibility == kVisibleOnly))
        return false;
    switch (connectionState)
    {
    case kConnectedOnly:
        if (!port->isConnected())
            return false;
        break;
    case kUnconnectedOnly:
        if (port->isConnected())
            return false;
        break;
    case kNotExclusivelyConnected:
        if (PPort::hasExclusiveConnection(port))
            return false;
        break;
    default:
        break;
    }
    if (direction != kBothDirections && port->isSourcePort() != (direction == kSourcePorts))
        return false;
    if (!type.isEmpty() && !port->isType(type.text8()))
        return false;
    if (!excludedSubTypes.isEmpty() && hasOneOfSubTypes(port, excludedSubTypes))
        return false;
    // A port without a sub-type matches no name, so it passes the exclusion above but fails any
    // required list.
    if (!requiredSubTypes.isEmpty() && !hasOneOfSubTypes(port, requiredSubTypes))
        return false;
    if (owner && port->getOwner() != owner)
        return false;
    return !excludedPorts.contains(port);
}
