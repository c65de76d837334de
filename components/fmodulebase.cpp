/*
 * Ties a library's lifetime to a use count. A library passes InitDll and then onLoaded before it
 * counts as ready, and unload takes it through onUnloading, ExitDll and FreeLibrary in that order.
 * Adding a use only counts and does not load. Methods call each other with the lock held, as
 * releaseUse does with unload, so the lock must be re-entrant.
 */
#include "components/fmodulebase.h"

#include "base/lockscope.h"
#include "components/imodulefactory.h"
#include "files/fnpath.h"

MetaClass FModuleBase::metaClassRecord("FModuleBase", createObject<FModuleBase>, nullptr,
                                       &CmObject::metaClassRecord);

FModuleBase::FModuleBase(const FNPath* path) : path(path ? static_cast<FNPath*>(path->clone()) : nullptr) {}

FModuleBase::FModuleBase(const FModuleBase& other)
    : CmObject(other), ComponentOwner(other),
      path(other.path ? static_cast<FNPath*>(other.path->clone()) : nullptr), flags(other.flags)
{
}

FModuleBase::~FModuleBase()
{
    // Subclasses are gone by now; what they kept of the library went with
    // them, so only the library itself is left to free.
    if (library)
    {
        if (auto exit = reinterpret_cast<ExitDllProc>(GetProcAddress(library, "ExitDll")))
            exit();
        FreeLibrary(library);
    }
    if (path)
        path->release();
}

std::int32_t FModuleBase::addUse(FUnknown*)
{
    LockScope guard(lock);
    return ++useCount;
}

std::int32_t FModuleBase::releaseUse(FUnknown*)
{
    LockScope guard(lock);
    --useCount;
    // A count of 2 drops to 1 and returns here; the next release reaches 0 and unloads, unless the
    // library is kept loaded.
    if (useCount > 0 || (flags & kKeepLoaded))
        return useCount;
    unload();
    return 0;
}

void FModuleBase::getName(String& out) const
{
    if (!path || !path->getBaseName(out, false))
        out.assign16(u"");
}

bool FModuleBase::load()
{
    LockScope guard(lock);
    if (library)
        return true;
    char16_t native[FNPath::kNativeSize];
    if (!path || !path->toNative(native))
        return false;
    library = LoadLibraryW(reinterpret_cast<LPCWSTR>(native));
    if (library)
    {
        auto init = reinterpret_cast<InitDllProc>(GetProcAddress(library, "InitDll"));
        // A library without InitDll is accepted. After a refusal the handle is cleared, so the
        // unload below returns at once and ExitDll is not run.
        if (init && !init())
        {
            FreeLibrary(library);
            library = nullptr;
        }
    }
    if (library && onLoaded())
        return true;
    unload();
    return false;
}

void FModuleBase::unload()
{
    LockScope guard(lock);
    if (!library)
        return;
    // Has to precede FreeLibrary, since a subclass may still call into the library here, as
    // FModule does to release its factory.
    onUnloading();
    if (auto exit = reinterpret_cast<ExitDllProc>(GetProcAddress(library, "ExitDll")))
        exit();
    FreeLibrary(library);
    library = nullptr;
    useCount = 0;
}

void* FModuleBase::getProcAddress(const char* name)
{
    LockScope guard(lock);
    return library ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
}

bool FModuleBase::isLoaded()
{
    LockScope guard(lock);
    return library != nullptr;
}

std::int32_t FModuleBase::getUseCount()
{
    LockScope guard(lock);
    return useCount;
}

void FModuleBase::setKeepLoaded(bool keep)
{
    LockScope guard(lock);
    // Clearing the flag does not unload; a later releaseUse that leaves no users does.
    flags = keep ? (flags | kKeepLoaded) : (flags & ~kKeepLoaded);
}

bool FModuleBase::isKeptLoaded()
{
    LockScope guard(lock);
    return (flags & kKeepLoaded) != 0;
}

bool FModuleBase::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FModuleBase", true))
        return CmObject::isEqual(other);
    const FNPath* otherPath = static_cast<const FModuleBase*>(other)->path;
    return path && otherPath ? path->isEqual(otherPath) : other == this;
}
