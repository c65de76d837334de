/*
 * Fills class records, enters them in the class factory and answers kinship by walking the parent
 * links from a record upwards.
 */
#include "base/metaclass.h"

#include "base/classfactory.h"
#include "base/fobject.h"

MetaClass::MetaClass(const char* className, CreateFunction createFunction, const FUID* classID,
                     const MetaClass* parent, std::uint16_t version)
    : className(className), persistentName(className), classID(classID ? *classID : FUID()),
      createFunction(createFunction), parent(parent), version(version)
{
    registerRecord();
}

// The alias gets no parent and an empty class ID, so isKindOf on it matches the alias name alone.
MetaClass::MetaClass(MetaClass& existing, const char* aliasName)
    : className(aliasName), persistentName(aliasName), createFunction(existing.createFunction),
      parent(nullptr), version(0)
{
    existing.persistentName = aliasName;
    registerRecord();
}

bool MetaClass::isKindOf(const char* name) const
{
    for (const MetaClass* record = this; record; record = record->parent)
        if (FObject::isSameName(name, record->className))
            return true;
    return false;
}

void MetaClass::registerRecord()
{
    // An alias of a record without a create function also stops here.
    if (!createFunction && !parent)
        return;
    if (ClassFactory* factory = ClassFactory::instance(true))
        factory->registerClass(this);
}
