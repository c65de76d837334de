#pragma once

// IMessageData: the face of a message (FMessage) for components outside the
// object model. Names are terminated 8-bit texts. Setters answer 0; the
// number getters answer 0 when the attribute is present and 1 (with the value
// 0) when it is missing; the other getters answer null when it is missing.

#include "base/funknown.h"

#include <cstdint>

class IMessageData : public FUnknown
{
public:
    // Case-sensitive equality with the message name.
    virtual bool isNamed(const char* name) = 0;
    virtual const char* getName() = 0;
    virtual std::int32_t setName(const char* name) = 0;
    virtual std::int32_t setInt(const char* name, std::int64_t value) = 0;
    virtual std::int32_t getInt(const char* name, std::int64_t* value) = 0;
    virtual std::int32_t setFloat(const char* name, double value) = 0;
    virtual std::int32_t getFloat(const char* name, double* value) = 0;
    // The text is copied.
    virtual std::int32_t setString8(const char* name, const char* text) = 0;
    virtual const char* getString8(const char* name) = 0;
    // The message holds a reference of its own, given up with the attribute.
    virtual std::int32_t setUnknown(const char* name, FUnknown* object) = 0;
    // The interface, or the object, of the attribute. Borrowed.
    virtual FUnknown* getUnknown(const char* name) = 0;
    virtual std::int32_t setString16(const char* name, const char16_t* text) = 0;
    // An 8-bit value is converted.
    virtual const char16_t* getString16(const char* name) = 0;
    virtual std::int32_t setString(const char* name, const char16_t* text) = 0;
    virtual const char16_t* getString(const char* name) = 0;

    // Either ID leads to this interface.
    static constexpr FUID iid{0x9B3554AA, 0x04E94449, 0x9034D05B, 0x61F454F0};
    static constexpr FUID otherIID{0xBA8586DE, 0xFC4A4737, 0x9BAD0542, 0xC8E6B953};
};
