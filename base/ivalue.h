#pragma once

// The interfaces through which controls, hosts and plug-in components reach
// a value (UValue and its kinds): IParameter, extended by IValue, extended
// by IValue2, which carries every operation. The integer forms act on the
// integer view of a value; float arguments are truncated toward zero where
// a kind holds integers.

#include "base/funknown.h"

#include <cstdint>

class IParameter : public FUnknown
{
public:
    static constexpr FUID iid{0xF9EAE1EF, 0x63734416, 0x856041B3, 0x8BF8BB15};
};

class IValue : public IParameter
{
public:
    static constexpr FUID iid{0x2E61B9C2, 0xAB2F47C9, 0x9CFB458B, 0xDB6E4E1F};
};

class IValue2 : public IValue
{
public:
    // Writes at most 127 characters of the value's text and a terminator.
    virtual void getString(char16_t buffer[128]) = 0;
    // Parses the text and sets the value as an edit.
    virtual void setString(const char16_t* text) = 0;
    virtual std::int32_t getIntValue() = 0;
    // Sets the value and reports an edit.
    virtual void editIntValue(std::int32_t value) = 0;
    virtual std::int32_t getIntMin() = 0;
    virtual std::int32_t getIntMax() = 0;
    // Makes an outside listener (IPlugValueListener) the value's target.
    virtual void setPlugTarget(FUnknown* listener, std::int32_t tag) = 0;
    // 0 switch and other kinds, 1 integer kinds, 2 float kinds, 3 text.
    virtual std::int32_t getValueType() = 0;
    virtual std::int32_t getTag() = 0;
    virtual void enableNotify(bool on) = 0;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() = 0;
    // true begins an edit gesture, false ends it (reporting the edit).
    virtual void editGesture(bool start) = 0;
    virtual bool isEditing() = 0;
    // With a buffer and a size: at most size - 1 characters and a
    // terminator; with a buffer alone: the whole text; with a size alone:
    // stores the text's length + 1 in it.
    virtual void getText(char16_t* buffer, std::int32_t* size) = 0;
    // setString; with tellTarget false the target hears nothing of it.
    virtual void setText(const char16_t* text, bool tellTarget) = 0;
    virtual void setIntValue(std::int32_t value, bool edited) = 0;
    virtual void setIntMin(std::int32_t value) = 0;
    virtual void setIntMax(std::int32_t value) = 0;
    virtual float getFloatValue() = 0;
    virtual void setFloatValue(float value, bool edited) = 0;
    virtual float getFloatMin() = 0;
    virtual float getFloatMax() = 0;
    virtual void setFloatMin(float value) = 0;
    virtual void setFloatMax(float value) = 0;
    // The position of the value in its range, 0 to 1.
    virtual float getNormalized() = 0;
    virtual void setNormalizedValue(float position, bool edited) = 0;
    virtual std::uint32_t getFlags() = 0;
    // False when the value has no default.
    virtual bool resetToDefault() = 0;
    virtual void setDefaultValue(float value) = 0;
    virtual bool getDefaultValue(float* value) = 0;
    // Options: 1 edit gestures, 2, 4 and 8 kept for hosts, 16 wrapping.
    virtual bool getOption(std::int32_t code) = 0;
    virtual void setOption(std::int32_t code, bool on) = 0;

    static constexpr FUID iid{0xA009BE6E, 0xDD754DCA, 0xB927D8C8, 0x4A9E5AB5};
};
