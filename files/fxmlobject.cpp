#include "files/fxmlobject.h"

#include "base/classfactory.h"
#include "files/fattributes.h"

#include <cstring>

CmObject* FXmlObject::resolve(CmObject* item)
{
    if (auto* record = dynamic_cast<FXmlObject*>(item))
        return record->getObject();
    return item;
}

std::int64_t FXmlObject::idOf(const CmObject* object)
{
    if (const auto* record = dynamic_cast<const FXmlObject*>(object))
        return record->getID();
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(object));
}

const char* FXmlObject::storedClassNameOf(const CmObject* object)
{
    // A class without a record of its own answers its base's record; stored
    // under the base's name it would come back as a base object, so it is
    // stored under its own name.
    const MetaClass* record = object->metaClass();
    if (record && record->persistentName && record->className &&
        std::strcmp(record->className, object->className()) == 0)
        return record->persistentName;
    return object->className();
}

bool FXmlObject::isEqual(const CmObject* other) const
{
    const auto* record = dynamic_cast<const FXmlObject*>(other);
    return record && record->id == id;
}

std::int32_t FXmlObject::compare(const CmObject* other) const
{
    const auto* record = dynamic_cast<const FXmlObject*>(other);
    if (!record)
        return CmObject::compare(other);
    // The low 32 bits of the ids, subtracted with wrap-around.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) - static_cast<std::uint32_t>(record->id));
}

std::int32_t FXmlObject::hash(std::int32_t tableSize) const
{
    if (tableSize < 1)
        return 0;
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(id) >> 4) %
                                     static_cast<std::uint64_t>(tableSize));
}

FXmlInstance::FXmlInstance(std::int64_t id, const char* className, FAttributes* attributes)
    : FXmlObject(id), attributes(attributes), storedClassName(className)
{
}

FXmlInstance::FXmlInstance(const FXmlInstance& other)
    : FXmlObject(other), object(other.object), attributes(other.attributes),
      storedClassName(other.storedClassName)
{
    if (object)
        object->addRef();
    if (attributes)
        attributes->addRef();
}

FXmlInstance::~FXmlInstance()
{
    if (attributes)
        attributes->release();
    if (object)
        object->release();
}

CmObject* FXmlInstance::getObject()
{
    if (object || !attributes)
        return object;
    // Creation is tried once. The state is taken off the record before the
    // object restores from it: a state that mentions this record asks for
    // the object again from inside restoreAttributes, and gets none instead
    // of starting another creation without end.
    FAttributes* state = attributes;
    attributes = nullptr;
    if (!storedClassName.isEmpty())
    {
        ClassFactory* factory = ClassFactory::instance();
        FUnknown* created = factory ? factory->createByName(storedClassName.text8()) : nullptr;
        if (CmObject* made = unknownToCmObject(created))
        {
            if (made->restoreAttributes(state))
                object = made;
            else
                made->release();
        }
        else if (created)
            created->release();
    }
    state->release();
    return object;
}

FXmlReference::FXmlReference(FXmlObject* record) : FXmlObject(record ? record->getID() : 0)
{
    setTarget(record);
}

FXmlReference::FXmlReference(const FXmlReference& other) : FXmlObject(other), target(other.target)
{
    if (target)
        target->addRef();
}

FXmlReference::~FXmlReference()
{
    if (target)
        target->release();
}

void FXmlReference::setTarget(FXmlObject* record)
{
    if (record)
        record->addRef();
    if (target)
        target->release();
    target = record;
}
