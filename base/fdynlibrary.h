#pragma once

// FDynLibrary: a library loaded at run time, with lookup of its exported
// functions. The library is freed with the object.

#include "base/fobject.h"
#include "platform/win32.h"

class FDynLibrary : public FObject
{
public:
    DECLARE_CLASS_NAMES(FDynLibrary, FObject)

    // Loads at once when a path is given; see load.
    explicit FDynLibrary(const char16_t* path = nullptr, bool addSuffix = false);
    ~FDynLibrary() override;

    // Loads the library, with ".dll" appended to the path when addSuffix is
    // set. True when it is loaded (also when it was before).
    bool load(const char16_t* path, bool addSuffix);
    bool isLoaded() const { return loaded; }
    // The platform's handle of the library; null while none is loaded.
    HMODULE getHandle() const { return module; }

    // The exported function of that name, or null.
    void* getProcAddress(const char* name) const;

private:
    bool loaded = false;
    HMODULE module = nullptr;
};
