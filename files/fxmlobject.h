#pragma once

// FXmlObject: an object record, standing for an object inside a stored
// attribute tree. The readers of the stored forms make records; the getters
// of FAttributes that hand out objects ask a record for its object, which it
// creates the first time it is asked for.

#include "base/cmobject.h"

#include <cstdint>

class FAttributes;

class FXmlObject : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FXmlObject, CmObject)

    explicit FXmlObject(std::int64_t id) : id(id) {}

    // The object's identity within one stored tree.
    std::int64_t getID() const { return id; }

    // The live object, null when it cannot be made. Borrowed.
    virtual CmObject* getObject() = 0;
    // The stored state, null once the object was made. Borrowed.
    virtual FAttributes* getAttributes() = 0;
    virtual bool hasClass(const char* name) = 0;

    // The object of an item of a tree: a record's object, any other object
    // as it is. Borrowed.
    static CmObject* resolve(CmObject* item);

private:
    std::int64_t id;
};
