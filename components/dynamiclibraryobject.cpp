/*
 * Wraps one dynamic library in a reference-counted object that is created through the class record
 * registered here. loadLibrary must succeed before the handle or a symbol can be had, and the
 * library is held until the object is destroyed.
 */
#include "components/dynamiclibraryobject.h"

#include "base/fdynlibrary.h"
#include "base/metaclass.h"
#include "base/sharedref.h"
#include "files/ipath.h"

namespace
{
constexpr std::int32_t kPathSize = 1024;

FUnknown* createLibraryObject()
{
    return static_cast<IDynamicLibrary*>(new DynamicLibraryObject);
}

MetaClass libraryRecord(nullptr, createLibraryObject, &IDynamicLibrary::iid);
} // namespace

DynamicLibraryObject::~DynamicLibraryObject()
{
    if (library)
        library->release();
}

std::int32_t DynamicLibraryObject::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IDynamicLibrary::iid)
    {
        addRef();
        *obj = static_cast<IDynamicLibrary*>(this);
        return S_OK;
    }
    return FObject::queryInterface(iid, obj);
}

std::int32_t DynamicLibraryObject::loadLibrary(FUnknown* pathObject)
{
    if (library)
        return E_FAIL;
    QueryPtr<IPath> path(pathObject);
    if (!path)
        return E_INVALIDARG;
    char16_t text[kPathSize] = {};
    if (path->getFullPath(text, kPathSize) != S_OK)
        return 1;
    // Ends the text even if the path filled the whole buffer.
    text[kPathSize - 1] = 0;
    library = new FDynLibrary(text, false);
    if (library->isLoaded())
        return S_OK;
    // Clearing the pointer lets a later call try another path; left set, it would make that call
    // return E_FAIL.
    library->release();
    library = nullptr;
    return 1;
}

HMODULE DynamicLibraryObject::getHandle()
{
    return library ? library->getHandle() : nullptr;
}

void* DynamicLibraryObject::getProcAddress(const char* name)
{
    return library ? library->getProcAddress(name) : nullptr;
}
