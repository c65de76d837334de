/*
 * Pairs a key with a value and answers hash, equality and order from the key. The flag holdsParts
 * decides who releases the two: it is false for pairs built from pointers and for copies, and only
 * the two restoring methods set it. Releases go through replacePart and dropParts, which do
 * nothing to the reference counts while the flag is down.
 */
#include "base/cmassociation.h"

#include "base/attributeaccess.h"

#include "base/fobjectarchive.h"

MetaClass CmAssociation::metaClassRecord("CmAssociation", createObject<CmAssociation>, nullptr,
                                         &CmObject::metaClassRecord);

namespace
{

CmObject* cloneOf(const CmObject* object)
{
    return object ? object->clone() : nullptr;
}

} // namespace

CmAssociation::CmAssociation(const CmAssociation& other)
    : CmObject(other), key(cloneOf(other.key)), value(cloneOf(other.value))
{
}

CmAssociation& CmAssociation::operator=(const CmAssociation& other)
{
    if (&other != this)
    {
        // This also lowers holdsParts, so the clones made next are merely pointed to, even if the
        // old parts were held.
        dropParts();
        key = cloneOf(other.key);
        value = cloneOf(other.value);
    }
    return *this;
}

CmAssociation::~CmAssociation()
{
    dropParts();
}

void CmAssociation::replacePart(CmObject*& part, CmObject* object)
{
    // Setting the same object again must not release it, or the association would go on pointing
    // to a reference it had given up.
    if (holdsParts && part && part != object)
        part->release();
    part = object;
}

void CmAssociation::dropParts()
{
    if (!holdsParts)
        return;
    // Lowered before the releases, so that a nested or later call cannot release the parts twice.
    holdsParts = false;
    if (key)
        key->release();
    if (value)
        value->release();
}

const CmAssociation* CmAssociation::asAssociation(const CmObject* object)
{
    // Null and objects of other types come back as null, which isEqual turns into false and
    // compare into -1.
    if (object && object->isTypeOf("CmAssociation", true))
        return static_cast<const CmAssociation*>(object);
    return nullptr;
}

std::int32_t CmAssociation::hash(std::int32_t tableSize) const
{
    return key ? key->hash(tableSize) : CmObject::hash(tableSize);
}

bool CmAssociation::isEqual(const CmObject* other) const
{
    const CmAssociation* association = asAssociation(other);
    return association && key && key->isEqual(association->key);
}

std::int32_t CmAssociation::compare(const CmObject* other) const
{
    const CmAssociation* association = asAssociation(other);
    if (!association || !key)
        return -1;
    // A keyless association compares as less than everything, from both sides.
    if (!association->key)
        return 1;
    return key->compare(association->key);
}

bool CmAssociation::writeBinary(FObjectArchive& archive)
{
    return archive.writeObject(key, true) && archive.writeObject(value, true);
}

bool CmAssociation::readBinary(FObjectArchive& archive)
{
    // Copies clone the key and the value, so they are parts of the
    // association. It holds the references the archive hands out here until
    // a dictionary that releases its keys and values takes it in.
    dropParts();
    // Set before the reads, so that a key already received is released with the association even
    // when reading the value fails.
    holdsParts = true;
    key = archive.readContainedObject("CmObject");
    value = key ? archive.readContainedObject("CmObject") : nullptr;
    return key && archive.status() == FObjectArchive::kOk;
}

bool CmAssociation::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    access->setObject(attributes, "Key", key);
    access->setObject(attributes, "Obj", value);
    return true;
}

bool CmAssociation::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    // The old parts go only after the checks above, so a false return leaves the association as it
    // was.
    dropParts();
    holdsParts = true;
    key = access->getObject(attributes, "Key", nullptr);
    value = access->getObject(attributes, "Obj", nullptr);
    return true;
}
