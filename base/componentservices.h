#pragma once

// What framework objects need of the plug-in component layer. That layer
// (the component registry and the plug-in modules, in components/) is built
// above this library, so it plugs in here: its module class is the owner
// that wrapped component objects report to, and the global component
// registry installs itself as the source of component instances.

#include "base/funknown.h"

#include <cstdint>

// The owner of wrapped component objects, a plug-in module: every wrapper
// made for it adds one use, and the use is given back when the wrapper goes,
// so the module stays loaded while objects of it are alive. The results are
// the new use counts; wrappers do not look at them.
class ComponentOwner
{
public:
    virtual std::int32_t addUse(FUnknown* user) = 0;
    virtual std::int32_t releaseUse(FUnknown* user) = 0;

protected:
    ~ComponentOwner() = default;
};

// The global component registry as the object model sees it: where a stored
// component object is made again from its class ID.
class ComponentLookup
{
public:
    // A new instance of the component registered under the class ID, with
    // one reference for the caller; null when no component has that ID.
    virtual FUnknown* queryClassInfo(const FUID& classID) = 0;

    // The global component registry; null while there is none. The registry
    // installs itself when it is built and removes itself (null) when it
    // goes, both outside the run of any other thread.
    static ComponentLookup* getRegistry();
    static void setRegistry(ComponentLookup* registry);

protected:
    ~ComponentLookup() = default;
};
