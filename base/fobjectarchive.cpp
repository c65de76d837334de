#include "base/fobjectarchive.h"

#include "base/cmobject.h"
#include "base/fstream.h"
#include "base/metaclass.h"

std::int32_t FObjectArchive::status()
{
    if (statusCode == kOk && stream && !stream->isValid())
        statusCode = kStreamInvalid;
    return statusCode;
}

bool FObjectArchive::readObjectData(CmObject* object)
{
    const bool contained = readingContained;
    readingContained = false;
    if (nesting >= kMaxNesting)
        return false;
    openObjects[nesting].object = object;
    openObjects[nesting].contained = contained;
    ++nesting;
    const bool read = object->readBinary(*this);
    --nesting;
    return read;
}

CmObject* FObjectArchive::readContainedObject(const char* expectedClass)
{
    readingContained = true;
    CmObject* object = readObject(expectedClass, true);
    readingContained = false;
    if (object && wouldContainItself(object))
    {
        object->release();
        return fail(kEntryUnreadable), nullptr;
    }
    return object;
}

bool FObjectArchive::wouldContainItself(const CmObject* object) const
{
    // A finished object cannot come to hold the one being read now, so only
    // the open ones matter, and only as far as each is a part of the next
    // outer one: above an object that is merely pointed to, the chain of
    // parts breaks.
    for (int level = nesting - 1; level >= 0; --level)
    {
        if (openObjects[level].object == object)
            return true;
        if (!openObjects[level].contained)
            return false;
    }
    return false;
}

CmObject* FObjectArchive::createObjectOf(const MetaClass* metaClass, const char* expectedClass)
{
    FUnknown* created = metaClass->createFunction ? metaClass->createFunction() : nullptr;
    CmObject* object = unknownToCmObject(created);
    if (!object)
    {
        if (created)
            created->release();
        return fail(kEntryUnreadable), nullptr;
    }
    if (expectedClass && !object->isTypeOf(expectedClass, true))
    {
        object->release();
        return fail(kWrongClass), nullptr;
    }
    return object;
}
