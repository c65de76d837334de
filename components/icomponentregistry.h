#pragma once

// IComponentRegistry: the component registry as plug-ins and other class-ID
// clients reach it (made by its class ID, which equals the interface ID).
// The interface is not counted: addRef and release answer 1.

#include "base/funknown.h"

#include <cstdint>

class IComponentRegistry : public FUnknown
{
public:
    virtual std::int32_t countCategory(const char* category) = 0;
    // The name in the system's 8-bit code page, owned by the registry; null
    // when the category has no such entry.
    virtual const char* getName(const char* category, std::int32_t index) = 0;
    // The raw object of a component, by category and name, or by class ID
    // when the category is "UID" and the name the ID's 32 hex digits. Give
    // it back with releaseObject.
    virtual FUnknown* getObject(const char* category, const char* name) = 0;
    // Gives back an object from getObject (releases it and the module's use
    // held for it); any other object is just released.
    virtual void releaseObject(FUnknown* object) = 0;
    // Registers the classes of a factory that belongs to a listed module;
    // E_INVALIDARG for any other factory. The path provider may be null.
    virtual std::int32_t registerFactory(FUnknown* factory, FUnknown* pathProvider) = 0;

    static constexpr FUID iid{0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185};
};
