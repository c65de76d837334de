/*
 * Wraps a Windows module handle that load acquires, getProcAddress searches and the destructor
 * gives back.
 */
#include "base/fdynlibrary.h"

#include <string>

FDynLibrary::FDynLibrary(const char16_t* path, bool addSuffix)
{
    if (path)
        load(path, addSuffix);
}

FDynLibrary::~FDynLibrary()
{
    if (loaded)
        FreeLibrary(module);
}

bool FDynLibrary::load(const char16_t* path, bool addSuffix)
{
    // The first library loaded stays: another path is ignored and still gives true. After a failed
    // load, a new try is possible.
    if (loaded)
        return true;
    if (!path)
        return false;
    std::u16string fileName(path);
    if (addSuffix)
        fileName += u".dll";
    module = LoadLibraryW(fileName.c_str());
    loaded = module != nullptr;
    return loaded;
}

void* FDynLibrary::getProcAddress(const char* name) const
{
    return loaded ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}
