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
        key = cloneOf(other.key);
        value = cloneOf(other.value);
    }
    return *this;
}

const CmAssociation* CmAssociation::asAssociation(const CmObject* object)
{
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
    // association. It counts no references of its own: the ones the archive
    // hands out here go to the dictionary that holds it, which releases them
    // when it owns or shares its entries; anywhere else they stay unreleased.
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
    key = access->getObject(attributes, "Key", nullptr);
    value = access->getObject(attributes, "Obj", nullptr);
    return true;
}
