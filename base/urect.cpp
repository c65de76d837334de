/*
 * Carries a rectangle's four edges to and from an archive stream, where only their order tells
 * them apart, and an attribute set, where each has a name.
 */
#include "base/urect.h"

#include "base/attributeaccess.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

MetaClass URect::metaClassRecord("URect", createObject<URect>, nullptr, &CmObject::metaClassRecord);

// The stored order is top, left, bottom, right.
bool URect::readBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->readInt32(top) && archive.stream->readInt32(left) &&
           archive.stream->readInt32(bottom) && archive.stream->readInt32(right);
}

bool URect::writeBinary(FObjectArchive& archive)
{
    // Must keep the same order as readBinary, since the stream holds no labels: left 1, top 2,
    // right 3, bottom 4 is written as 2, 1, 4, 3.
    return archive.stream && archive.stream->writeInt32(top) && archive.stream->writeInt32(left) &&
           archive.stream->writeInt32(bottom) && archive.stream->writeInt32(right);
}

bool URect::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    // A failed call ends the chain, and edges set before it stay in the attributes.
    return access && attributes && access->setInt64(attributes, "L", left) &&
           access->setInt64(attributes, "T", top) && access->setInt64(attributes, "R", right) &&
           access->setInt64(attributes, "B", bottom);
}

bool URect::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    // Reads into a 64-bit local first, so the edge changes only when the name is found.
    const auto restore = [&](const char* name, std::int32_t& edge)
    {
        std::int64_t value = 0;
        if (access->getInt64(attributes, name, value))
            edge = static_cast<std::int32_t>(value);
    };
    restore("L", left);
    restore("T", top);
    restore("R", right);
    restore("B", bottom);
    return true;
}
