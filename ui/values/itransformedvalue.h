#pragma once

// A float value whose position in its range follows a transform that the
// caller supplies (a logarithmic scale, for instance).

#include "base/funknown.h"

class IValueTransform : public FUnknown
{
public:
    virtual float toNormalized(float value) = 0;
    virtual float fromNormalized(float position) = 0;

    static constexpr FUID iid{0x3C41D6A2, 0x5E0B4F19, 0x9A7D2C18, 0x66B0E4F3};
};

class ITransformedValue : public FUnknown
{
public:
    // Borrowed.
    virtual IValueTransform* getTransform() = 0;
    // The value keeps the transform with a reference.
    virtual void setTransform(IValueTransform* transform) = 0;

    static constexpr FUID iid{0xACA107D0, 0xC45E49F8, 0xA7D3B51B, 0xAB303194};
};
