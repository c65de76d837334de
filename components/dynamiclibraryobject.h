#pragma once

// DynamicLibraryObject: the host service through which a component loads a
// library of its own choice (IDynamicLibrary); made by its class ID. The
// library is freed with the object. A component runs in the program's
// process and could load any library itself; the service only spares it
// the platform's calls.
//
// Threads: one thread at a time.

#include "base/fobject.h"
#include "platform/win32.h"

#include <cstdint>

class FDynLibrary;

class IDynamicLibrary : public FUnknown
{
public:
    // The path object must offer IPath. 0 when the library was loaded, 1
    // when it could not be; E_FAIL once one is loaded, E_INVALIDARG for a
    // path object that is no path.
    virtual std::int32_t loadLibrary(FUnknown* path) = 0;
    // Null while nothing is loaded.
    virtual HMODULE getHandle() = 0;
    virtual void* getProcAddress(const char* name) = 0;

    static constexpr FUID iid{0x77A13DE6, 0x5D2A4653, 0x9C0E58C1, 0xE1102A6A};
};

class DynamicLibraryObject : public FObject, public IDynamicLibrary
{
public:
    DECLARE_CLASS_NAMES(DynamicLibraryObject, FObject)

    DynamicLibraryObject() = default;
    DynamicLibraryObject(const DynamicLibraryObject&) = delete;
    DynamicLibraryObject& operator=(const DynamicLibraryObject&) = delete;
    ~DynamicLibraryObject() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    std::int32_t loadLibrary(FUnknown* path) override;
    HMODULE getHandle() override;
    void* getProcAddress(const char* name) override;

private:
    FDynLibrary* library = nullptr;
};
