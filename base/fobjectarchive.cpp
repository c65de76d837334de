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
    if (nesting >= kMaxNesting)
        return false;
    ++nesting;
    const bool read = object->readBinary(*this);
    --nesting;
    return read;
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
