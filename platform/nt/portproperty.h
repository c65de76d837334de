#pragma once

// Routing of property requests: port class finds the property item for the
// set and ID in the automation table of the addressed node (or pin, or the
// filter itself) and calls the item's handler with a PCPROPERTY_REQUEST.
// Requests from user mode work on kernel copies of the caller's instance and
// value, so a handler never touches more of the caller's memory than the
// caller handed over; the request packet tells who asks (RequestorMode) and
// holds the caller's own value buffer (UserBuffer).

#include "platform/nt/portfilter.h"

namespace portcls
{
// Instance and value sizes a request may carry.
constexpr ULONG maxPropertyDataSize = 0x10000;

// Pin number of a request to the filter rather than to a pin.
constexpr ULONG filterPin = 0xFFFFFFFFu;

struct PropertyTarget
{
    const PCFILTER_DESCRIPTOR* filter;
    PUNKNOWN miniport; // major target
    PUNKNOWN stream;   // minor target: the pin's stream, or null
    ULONG pin;         // filterPin for the filter
    ULONG node;        // PCFILTER_NODE for the pin or filter itself
};

// value may be null (a size query); on return valueSize holds the size of
// the handler's answer, of which at most the given size was copied back.
NTSTATUS routeProperty(const PropertyTarget& target, const GUID& set, ULONG id, ULONG verb,
                       const void* instance, ULONG instanceSize, void* value, ULONG* valueSize,
                       KPROCESSOR_MODE requestorMode);
} // namespace portcls
