#include "base/fobjectarchive.h"

#include "base/cmobject.h"
#include "base/fstream.h"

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
