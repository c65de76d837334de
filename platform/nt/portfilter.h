#pragma once

// How a miniport describes its filter to the port driver: pins, topology
// nodes, the connections between them, and automation tables whose property
// items the port driver routes requests to.

#include "platform/nt/portks.h"
#include "platform/win32/com.h"

struct IRP;
struct PCPROPERTY_REQUEST;
using PPCPROPERTY_REQUEST = PCPROPERTY_REQUEST*;

using PCPFNPROPERTY_HANDLER = NTSTATUS (*)(PPCPROPERTY_REQUEST request);

// Access a property item supports (the verbs it is registered for).
constexpr ULONG PCPROPERTY_ITEM_FLAG_GET = KSPROPERTY_TYPE_GET;
constexpr ULONG PCPROPERTY_ITEM_FLAG_SET = KSPROPERTY_TYPE_SET;
constexpr ULONG PCPROPERTY_ITEM_FLAG_BASICSUPPORT = KSPROPERTY_TYPE_BASICSUPPORT;

struct PCPROPERTY_ITEM
{
    const GUID* Set;
    ULONG Id;
    ULONG Flags;
    PCPFNPROPERTY_HANDLER Handler;
};
using PPCPROPERTY_ITEM = PCPROPERTY_ITEM*;

// The property items of a filter, pin or node.
struct PCAUTOMATION_TABLE
{
    ULONG PropertyItemSize;
    ULONG PropertyCount;
    const PCPROPERTY_ITEM* Properties;
};
using PPCAUTOMATION_TABLE = PCAUTOMATION_TABLE*;

#define DEFINE_PCAUTOMATION_TABLE_PROP(name, items)                                                          \
    const PCAUTOMATION_TABLE name = {sizeof((items)[0]), sizeof(items) / sizeof((items)[0]), (items)}

// One request as the port driver hands it to a property handler.
// MajorTarget is the miniport, MinorTarget the stream when the request was made
// on an open pin (else null). Node is the topology node or PCFILTER_NODE.
// ValueSize is the size of Value on entry; the handler sets the size of its
// answer. Irp is the request packet (its RequestorMode says who asks, its
// UserBuffer is the caller's own value buffer).
struct PCPROPERTY_REQUEST
{
    PUNKNOWN MajorTarget;
    PUNKNOWN MinorTarget;
    ULONG Node;
    const PCPROPERTY_ITEM* PropertyItem;
    ULONG Verb;
    ULONG InstanceSize;
    PVOID Instance;
    ULONG ValueSize;
    PVOID Value;
    IRP* Irp;
};

struct PCPIN_DESCRIPTOR
{
    ULONG MaxGlobalInstanceCount;
    ULONG MaxFilterInstanceCount;
    ULONG MinFilterInstanceCount;
    const PCAUTOMATION_TABLE* AutomationTable;
    KSPIN_DESCRIPTOR KsPinDescriptor;
};
using PPCPIN_DESCRIPTOR = PCPIN_DESCRIPTOR*;

struct PCNODE_DESCRIPTOR
{
    ULONG Flags;
    const PCAUTOMATION_TABLE* AutomationTable;
    const GUID* Type;
    const GUID* Name;
};
using PPCNODE_DESCRIPTOR = PCNODE_DESCRIPTOR*;

// In a connection, PCFILTER_NODE as node means a pin of the filter itself.
constexpr ULONG PCFILTER_NODE = 0xFFFFFFFFu;

struct PCCONNECTION_DESCRIPTOR
{
    ULONG FromNode;
    ULONG FromNodePin;
    ULONG ToNode;
    ULONG ToNodePin;
};
using PPCCONNECTION_DESCRIPTOR = PCCONNECTION_DESCRIPTOR*;

struct PCFILTER_DESCRIPTOR
{
    ULONG Version;
    const PCAUTOMATION_TABLE* AutomationTable;
    ULONG PinSize;
    ULONG PinCount;
    const PCPIN_DESCRIPTOR* Pins;
    ULONG NodeSize;
    ULONG NodeCount;
    const PCNODE_DESCRIPTOR* Nodes;
    ULONG ConnectionCount;
    const PCCONNECTION_DESCRIPTOR* Connections;
    ULONG CategoryCount;
    const GUID* Categories;
};
using PPCFILTER_DESCRIPTOR = PCFILTER_DESCRIPTOR*;
