#pragma once

// ObjectIdentity: the host service that tells whether two interface
// pointers denote one object, and orders framework objects. One static
// object, made by its class ID (IObjectIdentity::iid); not counted.
//
// Threads: any; it keeps no state.

#include "base/funknown.h"

#include <cstdint>

class IObjectIdentity : public FUnknown
{
public:
    // 0 when both denote the same object, 1 otherwise.
    virtual std::int32_t isSameObject(FUnknown* a, FUnknown* b) = 0;
    // 0 with -1, 0 or 1 in result for two framework objects (their compare);
    // E_INVALIDARG for anything else or a null result.
    virtual std::int32_t compareObjects(FUnknown* a, FUnknown* b, std::int32_t* result) = 0;

    static constexpr FUID iid{0x0407EB04, 0x37134E28, 0x9A8234AB, 0x4877B109};
};

class ObjectIdentity : public IObjectIdentity
{
public:
    static ObjectIdentity& instance();

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    std::int32_t isSameObject(FUnknown* a, FUnknown* b) override;
    std::int32_t compareObjects(FUnknown* a, FUnknown* b, std::int32_t* result) override;
};
