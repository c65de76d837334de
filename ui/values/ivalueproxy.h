#pragma once

// A value that stands in for another value, its source.

#include "base/funknown.h"

class IValue2;

class IValueProxy : public FUnknown
{
public:
    // Any interface of a framework value, or null for none.
    virtual void setSource(FUnknown* value) = 0;
    // Borrowed; null without a source.
    virtual IValue2* getSource() = 0;
    // The first value down a chain of proxies that is not a proxy. Borrowed.
    virtual IValue2* getFinalSource() = 0;

    static constexpr FUID iid{0x24D943E2, 0x14504302, 0x9D43C313, 0x0C41CC2A};
};
