#pragma once

// FModuleBase: one library file that is loaded on demand and unloaded when
// its last user goes. Users are counted: every wrapper of an object the
// library made, and every raw object handed out, holds one use; when the
// count falls to 0 the library is unloaded, unless it is to stay loaded.
//
// Loading runs the library's "InitDll" when it exports one (a zero answer
// unloads it again) and then onLoaded; unloading runs onUnloading and the
// library's "ExitDll" before the library is freed. The path reaches only the
// platform's loader (LoadLibraryW), which takes its Windows form and loads
// the host file it names.
//
// Threads: loading, unloading and the use count are under the module's own
// lock, so uses may be added and released on any thread. Everything else is
// for the main thread.

#include "base/cmobject.h"
#include "base/componentservices.h"
#include "base/flock.h"
#include "platform/win32.h"

#include <cstdint>

class FNPath;
class String;

class FModuleBase : public CmObject, public ComponentOwner
{
public:
    DECLARE_CMOBJECT_CLASS(FModuleBase, CmObject)

    // Keep the library loaded although nobody uses it.
    static constexpr std::uint32_t kKeepLoaded = 0x1;

    // A copy of the path is kept; without one the module never loads.
    explicit FModuleBase(const FNPath* path = nullptr);
    // A module of the same file: its own path and lock, unloaded.
    FModuleBase(const FModuleBase& other);
    FModuleBase& operator=(const FModuleBase&) = delete;
    // Unloads first.
    ~FModuleBase() override;

    // The new count.
    std::int32_t addUse(FUnknown* user) override;
    // The remaining count; 0 when it fell to 0 or below, which unloads the
    // library unless it is kept loaded.
    std::int32_t releaseUse(FUnknown* user) override;
    // The file name without its extension; empty without a path.
    virtual void getName(String& out) const;
    // Loads the library (see above); true when it is loaded and ready. A
    // module that is loaded already answers true at once.
    virtual bool load();
    // Frees the library; nothing while it is not loaded.
    virtual void unload();

    // The library's export of that name, or null while unloaded.
    void* getProcAddress(const char* name);
    bool isLoaded();
    std::int32_t getUseCount();
    void setKeepLoaded(bool keep);
    bool isKeptLoaded();
    // Borrowed; null when the module has none.
    const FNPath* getPath() const { return path; }

    // Same file (path equality) against another module.
    bool isEqual(const CmObject* other) const override;
    CmObject* clone() const override { return new FModuleBase(*this); }

protected:
    // After the library was loaded; false unloads it again.
    virtual bool onLoaded() { return true; }
    // Before the library is freed.
    virtual void onUnloading() {}

    // Guards the library handle, the use count and the flags, and what
    // subclasses keep of a loaded library.
    FLock lock;

private:
    FNPath* path = nullptr;
    HMODULE library = nullptr;
    std::int32_t useCount = 0;
    std::uint32_t flags = 0;
};
