#pragma once

// A device node with integer parameters 0 to 127 under the tags it is
// given, for the tests of snapshots and presets.

#include "ui/values/uintvalue.h"
#include "uploader/pdevicenode.h"

#include <cstdint>
#include <vector>

// A node with integer parameters 0 to 127 under the tags it is given.
class ParameterNode : public PDeviceNode
{
public:
    ParameterNode(const char* name, std::vector<std::int32_t> tags)
        : PDeviceNode(name, nullptr, nullptr), tags(tags)
    {
        for (std::size_t i = 0; i < tags.size(); ++i)
            values.push_back(new UIntValue(0, 127));
    }
    ~ParameterNode() override
    {
        for (UValue* value : values)
            value->release();
    }
    std::intptr_t query(std::int32_t kind, std::int32_t indexOrTag, const char*) override
    {
        switch (kind)
        {
        case kCountParameters:
            return static_cast<std::intptr_t>(tags.size());
        case kParameterTagAt:
            return indexOrTag >= 0 && indexOrTag < static_cast<std::int32_t>(tags.size()) ? tags[indexOrTag]
                                                                                          : -1;
        case kParameterValue:
            return reinterpret_cast<std::intptr_t>(find(indexOrTag));
        case kHasParameter:
            return find(indexOrTag) != nullptr;
        default:
            return 0;
        }
    }
    UValue* find(std::int32_t tag) const
    {
        for (std::size_t i = 0; i < tags.size(); ++i)
            if (tags[i] == tag)
                return values[i];
        return nullptr;
    }
    std::vector<std::int32_t> tags;
    std::vector<UValue*> values;
};
