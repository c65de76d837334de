#pragma once

// What a parameter snapshot of device nodes (PDeviceNode::storeSnapshot)
// takes from a filter: the nodes it covers and, per node, the parameters to
// store, each a ParameterTagState with its tag and, when set, the value to
// store in place of the parameter's current one.
//
// Threads: main thread, like the nodes.

#include "base/cmobject.h"

#include <cstdint>

class CmContainer;
class PDeviceNode;

class ParameterTagState : public CmObject
{
public:
    DECLARE_CLASS_NAMES(ParameterTagState, CmObject)

    ParameterTagState(std::int32_t tag, float value, bool valueSet)
        : tag(tag), value(value), valueSet(valueSet)
    {
    }

    std::int32_t tag;
    // A position 0 to 1.
    float value;
    bool valueSet;
};

class PSnapshotFilter
{
public:
    virtual bool contains(const PDeviceNode* node) = 0;
    virtual std::int32_t count(const PDeviceNode* node) = 0;
    // Appends the node's entries; the container's ownership decides about
    // references.
    virtual void fill(const PDeviceNode* node, CmContainer& entries) = 0;

protected:
    ~PSnapshotFilter() = default;
};
