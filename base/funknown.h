#pragma once

// The interface base of the framework. Every interface begins with the three
// operations of FUnknown: objects hand out interface pointers by 16-byte
// interface ID and count the references to themselves.

#include "base/fuid.h"

#include <cstdint>

class FUnknown
{
public:
    // On success stores the interface pointer (with one reference added for
    // the caller) and returns S_OK; otherwise stores null and returns
    // E_NOINTERFACE.
    virtual std::int32_t queryInterface(const FUID& iid, void** obj) = 0;
    // Both return the count after the change; release returns 0 when it
    // deleted the object.
    virtual std::uint32_t addRef() = 0;
    virtual std::uint32_t release() = 0;

    static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

// A dependent hears, through the update handler, of changes of the objects it
// depends on.
class IDependent : public FUnknown
{
public:
    virtual void notifyChanged(FUnknown* changed, std::int32_t message) = 0;

    static constexpr FUID iid{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};
};
