#pragma once

// ICopyable: offered by a foreign object that can make a copy of itself, so
// that a container owning it can own a copy of it when it is copied.

#include "base/funknown.h"

class ICopyable : public FUnknown
{
public:
    // A new object with one reference for the caller, or null.
    virtual FUnknown* createCopy() = 0;

    static constexpr FUID iid{0xD45406B9, 0x3A2D4443, 0x9DAD9BA9, 0x85A1454B};
};
