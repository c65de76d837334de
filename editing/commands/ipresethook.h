#pragma once

// IPresetHook: extra commands offered below the presets of a preset list
// value (UPresetListValue::addHook), such as storing or renaming the
// current preset from a menu.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class CmObject;
class IPresetStorage;

class IPresetHook : public FUnknown
{
public:
    virtual std::int32_t getCommandCount() = 0;
    // Null outside the range.
    virtual const char16_t* getCommandTitle(std::int32_t index) = 0;
    // False when the command did nothing.
    virtual bool performCommand(std::int32_t index, CmObject* owner, IPresetStorage* storage) = 0;

    static constexpr FUID iid{0x2B7D4E91, 0x6A3C4F18, 0x9E05B7D2, 0x41C8A36F};
};
