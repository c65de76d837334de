#pragma once

// FPluginWrapper: a record that adapts freshly made plug-in objects before
// they are handed out: for the components of one category (by name), or for
// the objects that offer one interface. Its function is given the generic
// wrapper of the object and the component's description (null when an
// object is wrapped outside the registry) and answers the adapted object, or
// null; it adds a reference of its own to the wrapper when it keeps it.
//
// All records are in one list of the program, in the order of registration.
//
// Threads: main thread.

#include "base/cmobject.h"

#include <string>
#include <vector>

class FComponentDescription;

class FPluginWrapper : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FPluginWrapper, CmObject)

    using CreateFunction = FUnknown* (*)(FUnknown* wrapper, FComponentDescription* description);

    static void registerByName(const char* category, CreateFunction create);
    static void registerByInterface(const FUID& interfaceID, CreateFunction create);
    // Borrowed; in the order of registration.
    static const std::vector<FPluginWrapper*>& all();
    // Empties the list (for tests and the end of a run).
    static void removeAll();

    const std::string& getName() const { return name; }
    const FUID& getInterfaceID() const { return interfaceID; }
    FUnknown* wrap(FUnknown* wrapper, FComponentDescription* description) const
    {
        return create ? create(wrapper, description) : nullptr;
    }

private:
    FPluginWrapper(const char* name, const FUID& interfaceID, CreateFunction create);

    static std::vector<FPluginWrapper*>& list();

    std::string name;
    FUID interfaceID;
    CreateFunction create;
};
