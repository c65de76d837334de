#pragma once

// The text-conversion delegate of a value: a value asks its delegate first
// whenever it formats or parses its text, and does it itself only when the
// delegate answers other than 0.

#include "base/funknown.h"

#include <cstdint>

class IString;
class IValue2;

class IStringRepresentation : public FUnknown
{
public:
    // Both answer 0 when they did the conversion.
    virtual std::int32_t toString(IValue2* value, IString* result) = 0;
    virtual std::int32_t fromString(IValue2* value, const char16_t* text) = 0;
};

// What a value offers to take a delegate.
class IStringRepresentationTarget : public FUnknown
{
public:
    // The value keeps the delegate with a reference.
    virtual void setStringRepresentation(IStringRepresentation* representation) = 0;
    // Borrowed: no reference is taken for the caller.
    virtual IStringRepresentation* getStringRepresentation() = 0;

    static constexpr FUID iid{0x12DEC1ED, 0x2E634D77, 0x976DD55B, 0x472A38FF};
};
