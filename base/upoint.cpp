/*
 * Carries a point's coordinates to and from an archive stream, where position identifies them, and
 * an attribute set, where names do.
 */
#include "base/upoint.h"

#include "base/attributeaccess.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

MetaClass UPoint::metaClassRecord("UPoint", createObject<UPoint>, nullptr, &CmObject::metaClassRecord);

bool UPoint::readBinary(FObjectArchive& archive)
{
    // Stops at the first failure: if reading y fails, the result is false but x already holds the
    // new value.
    return archive.stream && archive.stream->readInt32(x) && archive.stream->readInt32(y);
}

bool UPoint::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeInt32(x) && archive.stream->writeInt32(y);
}

bool UPoint::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    return access && attributes && access->setInt64(attributes, "H", x) &&
           access->setInt64(attributes, "V", y);
}

bool UPoint::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    std::int64_t value = 0;
    // Narrowing keeps the low 32 bits, so stored coordinates return unchanged, while 4294967297
    // would become 1.
    if (access->getInt64(attributes, "H", value))
        x = static_cast<std::int32_t>(value);
    if (access->getInt64(attributes, "V", value))
        y = static_cast<std::int32_t>(value);
    return true;
}
