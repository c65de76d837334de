#include "base/fobjectarchive.h"

#include "base/fstream.h"

std::int32_t FObjectArchive::status()
{
    if (statusCode == kOk && stream && !stream->isValid())
        statusCode = kStreamInvalid;
    return statusCode;
}
