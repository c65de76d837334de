#pragma once

// CmObject: the framework object that can be compared, hashed, copied,
// stored (in binary and as attributes) and sent messages. The defaults here
// treat every object as distinct (identity by address) and store nothing;
// classes override what they support.

#include "base/fobject.h"
#include "base/metaclass.h"

#include <cstdint>

class FAttributes;
class FMessage;
class FObjectArchive;

class CmObject : public FObject
{
public:
    DECLARE_CLASS_NAMES(CmObject, FObject)

    // Casts the changed object to a CmObject and hands it to updateFrom.
    void notifyChanged(FUnknown* changed, std::int32_t message) override;

    virtual bool isEqual(const CmObject* other) const { return other == this; }
    // 0 for the same object, 1 when the other lies at a lower address, else -1.
    virtual std::int32_t compare(const CmObject* other) const;
    // A bucket index 0 .. tableSize - 1 derived from the object's address.
    virtual std::int32_t hash(std::int32_t tableSize) const;
    // Copies state from a changed object this one depends on.
    virtual void updateFrom(CmObject* changed, std::int32_t message);
    virtual bool readBinary(FObjectArchive& archive);
    virtual bool writeBinary(FObjectArchive& archive);
    virtual bool storeAttributes(FAttributes* attributes);
    virtual bool restoreAttributes(FAttributes* attributes);
    // 1 handled, 0 not handled, -1 refused.
    virtual std::int32_t receiveMessage(FMessage* message);
    virtual const MetaClass* metaClass() const { return &metaClassRecord; }
    // A new object with a count of 1: a copy of this one in subclasses.
    virtual CmObject* clone() const { return new CmObject; }

    static MetaClass metaClassRecord;
};

// The class record and naming operations of a class derived from CmObject,
// for its public part. The source file defines the record:
//   MetaClass UPoint::metaClassRecord("UPoint", createObject<UPoint>, nullptr, &CmObject::metaClassRecord);
#define DECLARE_CMOBJECT_CLASS(ClassName, ParentName)                                                        \
    DECLARE_CLASS_NAMES(ClassName, ParentName)                                                               \
    const MetaClass* metaClass() const override                                                              \
    {                                                                                                        \
        return &metaClassRecord;                                                                             \
    }                                                                                                        \
    static MetaClass metaClassRecord;

// The object as a CmObject, or null when it is null or not a CmObject.
CmObject* castToCmObject(FObject* object);
// The same for an interface pointer of any object. The answer is borrowed:
// the caller's own reference keeps the object alive.
CmObject* unknownToCmObject(FUnknown* unknown);

// Adds a reference to the object and answers its interface part of the given
// type, as create functions of classes known by class ID only do.
template <class Interface, class Object> Interface* retainFirstInterface(Object* object)
{
    if (!object)
        return nullptr;
    object->addRef();
    return static_cast<Interface*>(object);
}
