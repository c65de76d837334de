#pragma once

// What an outside listener, handed to a value with IValue2::setPlugTarget,
// implements to hear of the value's edits, and optionally of its edit
// gestures.

#include "base/funknown.h"

#include <cstdint>

class IValue2;

class IPlugValueListener : public FUnknown
{
public:
    // Not called by the values; kept for the listeners' layout.
    virtual void valueChanged(IValue2* value, std::int32_t tag) = 0;
    virtual void valueEdited(IValue2* value, std::int32_t tag) = 0;
};

class IPlugEditGesture : public FUnknown
{
public:
    virtual void beginEdit(IValue2* value) = 0;
    virtual void endEdit(IValue2* value) = 0;

    static constexpr FUID iid{0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22};
};
