#pragma once

// What framework code needs of the component registry, which the plug-in
// component layer builds above these libraries: components counted and made
// by category (setup views of devices, device detection, devices made by
// category and name, compression engines) and the host context handed to
// components when they are initialised. Components made by class ID come through ComponentLookup
// (base/componentservices.h).
//
// The registry installs itself when it is built and removes itself (null)
// when it goes. Until then no component exists: counts are 0 and nothing is
// made.
//
// Threads: main thread.

#include "base/funknown.h"

#include <cstdint>

class ComponentCategories
{
public:
    virtual std::int32_t countCategory(const char* category) = 0;
    // A new component with a reference for the caller, or null.
    virtual FUnknown* createByIndex(const char* category, std::int32_t index) = 0;
    // The index-th component of the category that applies to the context
    // object, made with the context and the argument; null when none.
    virtual FUnknown* createInCategory(FUnknown* context, FUnknown* argument, const char* category,
                                       std::int32_t index) = 0;
    virtual FUnknown* createByName(const char* category, const char* name) = 0;
    // Borrowed; null when there is none.
    virtual FUnknown* getHostContext() = 0;

    static ComponentCategories* get();
    static void set(ComponentCategories* registry);

protected:
    ~ComponentCategories() = default;
};
