/*
 * Enters each class record in two hash tables, one keyed by name and one by class ID, and creates
 * objects by finding a record and calling its create function. The keys point into the records
 * instead of copying the ID, so a record must stay in place while it is registered. The same
 * tables also decide which name or ID text identifies an existing object.
 */
#include "base/classfactory.h"

#include "base/ipersistentstate.h"
#include "base/istring.h"
#include "base/sharedref.h"
#include "base/textfunctions.h"

namespace
{

// Initialised as a constant, so it is already null when constructors of static records in other
// files ask for the registry before main.
FObject* theFactory = nullptr;

} // namespace

namespace MetaClasses
{

bool SorterByName::operator==(const SorterByName& other) const
{
    return FObject::isSameName(name, other.name);
}

std::int32_t SorterByName::hash(const SorterByName* element, std::int32_t bucketCount)
{
    return hashText8(element->name, bucketCount);
}

bool SorterByCID::operator==(const SorterByCID& other) const
{
    return classID && other.classID && *classID == *other.classID;
}

std::int32_t SorterByCID::hash(const SorterByCID* element, std::int32_t bucketCount)
{
    if (!element->classID)
        return 0;
    const FUID& id = *element->classID;
    // Added and reduced as unsigned words, so a sum that wraps still gives a bucket from 0 to
    // bucketCount - 1.
    const std::uint32_t sum = id.getLong1() + id.getLong2() + id.getLong3() + id.getLong4();
    return static_cast<std::int32_t>(sum % static_cast<std::uint32_t>(bucketCount));
}

} // namespace MetaClasses

ClassFactory* ClassFactory::instance(bool create)
{
    return singletonInstance<ClassFactory>(theFactory, create);
}

void ClassFactory::registerClass(MetaClass* metaClass)
{
    if (metaClass->className)
        names.add({metaClass->className, metaClass});
    if (metaClass->classID.isValid())
        classIDs.add({&metaClass->classID, metaClass});
}

MetaClass* ClassFactory::findByName(const char* name)
{
    if (!name)
        return nullptr;
    // The result is used unchecked: this relies on lookup returning an element for a miss too,
    // with a null metaClass.
    return names.lookup({name, nullptr})->metaClass;
}

MetaClass* ClassFactory::findByClassID(const FUID& classID)
{
    return classIDs.lookup({&classID, nullptr})->metaClass;
}

FUnknown* ClassFactory::createByName(const char* name)
{
    MetaClass* metaClass = findByName(name);
    if (!metaClass)
    {
        // Tried only after the name lookup fails, so a registered name that looks like an ID still
        // wins.
        FUID classID;
        if (classID.fromString(name) && classID.isValid())
            metaClass = findByClassID(classID);
    }
    return metaClass && metaClass->createFunction ? metaClass->createFunction() : nullptr;
}

FUnknown* ClassFactory::createByClassID(const FUID& classID)
{
    MetaClass* metaClass = findByClassID(classID);
    return metaClass && metaClass->createFunction ? metaClass->createFunction() : nullptr;
}

bool ClassFactory::writeClassIdentity(FUnknown* object, IStringResult* receiver, bool usePersistentName)
{
    if (!object || !receiver)
        return false;
    if (QueryPtr<FObject> fobject(object); fobject)
    {
        const char* name = fobject->className();
        // A class without a record keeps its plain class name.
        if (usePersistentName)
            if (MetaClass* metaClass = findByName(name))
                name = metaClass->persistentName;
        receiver->setText(name);
        return true;
    }
    if (QueryPtr<IPersistentState> persistent(object); persistent)
    {
        FUID classID;
        if (persistent->getClassID(classID) != S_OK)
            return false;
        if (usePersistentName && !findByClassID(classID))
            return false;
        char text[FUID::kStringSize];
        classID.toString(text);
        receiver->setText(text);
        return true;
    }
    return false;
}
