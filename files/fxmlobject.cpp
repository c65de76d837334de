#include "files/fxmlobject.h"

#include "base/classfactory.h"
#include "files/fattributes.h"

CmObject* FXmlObject::resolve(CmObject* item)
{
    if (auto* record = dynamic_cast<FXmlObject*>(item))
        return record->getObject();
    return item;
}

FXmlInstance::FXmlInstance(std::int64_t id, const char* className, FAttributes* attributes)
    : FXmlObject(id), attributes(attributes), storedClassName(className)
{
}

FXmlInstance::FXmlInstance(const FXmlInstance& other)
    : FXmlObject(other), object(other.object), attributes(other.attributes), storedClassName(other.storedClassName)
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
    if (!storedClassName.isEmpty())
    {
        ClassFactory* factory = ClassFactory::instance();
        FUnknown* created = factory ? factory->createByName(storedClassName.text8()) : nullptr;
        if (CmObject* made = unknownToCmObject(created))
        {
            if (made->restoreAttributes(attributes))
                object = made;
            else
                made->release();
        }
        else if (created)
            created->release();
    }
    // Creation is tried once.
    attributes->release();
    attributes = nullptr;
    return object;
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
