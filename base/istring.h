#pragma once

// Interfaces through which texts cross object boundaries: a receiver of one
// 8-bit text, and a full string of either character width.

#include "base/funknown.h"

// Receives a text, e.g. a class name asked of the class registry.
class IStringResult : public FUnknown
{
public:
    virtual void setText(const char* text) = 0;

    static constexpr FUID iid{0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8};
};

// A string object of 8-bit or 16-bit characters.
class IString : public FUnknown
{
public:
    virtual void setText8(const char* text) = 0;
    virtual void setText16(const char16_t* text) = 0;
    // Both convert the held text in place when it has the other width.
    virtual const char* getText8() = 0;
    virtual const char16_t* getText16() = 0;
    // Takes ownership of a terminated text allocated with malloc.
    virtual void take(void* buffer, bool wide) = 0;
    virtual bool isWideString() = 0;

    static constexpr FUID iid{0xF99DB7A3, 0x0FC14821, 0x800B0CF9, 0x8E348EDF};
};
