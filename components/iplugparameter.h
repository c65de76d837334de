#pragma once

// The interfaces through which the framework reaches a plug-in's parameters
// (UPluginValue, upluginvalue.h). IPlugParameter has the layout of the first
// operations of the framework's own value interface (IValue2), and a
// parameter that answers IValue::iid gives that whole interface, so a
// framework value can serve as a plug-in parameter.

#include "base/funknown.h"

#include <cstdint>

class IPlugParameter : public FUnknown
{
public:
    // Writes at most 127 characters and a terminator.
    virtual void getText(char16_t buffer[128]) = 0;
    virtual void fromString(const char16_t* text) = 0;
    virtual std::int32_t getValue() = 0;
    virtual void setValue(std::int32_t value) = 0;
    virtual std::int32_t getMin() = 0;
    virtual std::int32_t getMax() = 0;
};

// Offered by the value to a parameter that tells its observers.
class IParameterObserver : public FUnknown
{
public:
    // 0 and the parameter when the name is the value's; else 1 and null.
    virtual std::int32_t findParameter(const char* name, IPlugParameter** parameter) = 0;
    virtual std::int32_t parameterChanged(FUnknown* parameter, std::int32_t message) = 0;

    static constexpr FUID iid{0x0466B781, 0xA08611D5, 0xBECC00A0, 0xC9A636BC};
};

class IPlugParameterObservable : public FUnknown
{
public:
    virtual std::int32_t addObserver(IParameterObserver* observer) = 0;
    virtual std::int32_t removeObserver(IParameterObserver* observer) = 0;

    static constexpr FUID iid{0x6A1937C8, 0x5B9B4C5F, 0xBAA6082C, 0xEEAB330F};
};

class IPlugNotifySwitch : public FUnknown
{
public:
    virtual std::int32_t reserved1() = 0;
    virtual std::int32_t reserved2() = 0;
    // Kind 1: the parameter's notifications to the value.
    virtual std::int32_t setNotify(std::int32_t kind, bool enabled) = 0;

    static constexpr FUID iid{0xAF872C18, 0x62314AFF, 0xB5865060, 0x90323835};
};
