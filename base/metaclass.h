#pragma once

// MetaClass: the static record that describes one class to the class
// registry (ClassFactory). Constructing a record registers it, so every
// creatable class defines its record as a global of its source file; the
// registrations all happen in the static initialisers, before main.
//
// A record with neither a create function nor a parent is not registered at
// all. Records are never unregistered; they must outlive the registry, which
// is released with the singletons at exit.

#include "base/fobject.h"
#include "base/fuid.h"

#include <cstdint>

class MetaClass
{
public:
    // Answers a new object with a count of 1.
    using CreateFunction = FUnknown* (*)();

    MetaClass(const char* className, CreateFunction createFunction, const FUID* classID = nullptr,
              const MetaClass* parent = nullptr, std::uint16_t version = 0);

    // An alias: a second name under which objects of an existing class are
    // created, and which becomes the name they are written under (the
    // existing record's persistent name). Define it after the existing record
    // in the same source file, so that record is filled first.
    MetaClass(MetaClass& existing, const char* aliasName);

    MetaClass(const MetaClass&) = delete;
    MetaClass& operator=(const MetaClass&) = delete;

    // True when this record or one up its parent chain has that class name.
    bool isKindOf(const char* name) const;

    const char* className;
    const char* persistentName;
    FUID classID;
    CreateFunction createFunction;
    const MetaClass* parent;
    std::uint16_t version;

private:
    void registerRecord();
};

// The create function of a class made by its default constructor.
template <class T> FUnknown* createObject()
{
    FObject* object = new T;
    return object;
}
