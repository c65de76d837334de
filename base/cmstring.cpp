/*
 * Joins a framework object and a string. The object operations (equality, order, hash, storage)
 * work on the text held by the FString base, and the IStringResult and IString methods set and
 * read that same text. All faces share one reference count, the one of CmObject.
 */
#include "base/cmstring.h"

#include "base/attributeaccess.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/textfunctions.h"

MetaClass CmString::metaClassRecord("CmString", createObject<CmString>, nullptr, &CmObject::metaClassRecord);

CmString::CmString(const char* text, std::int32_t count, bool isTerminated)
    : FString(text, count, isTerminated)
{
}

CmString::CmString(const char16_t* text, std::int32_t count, bool isTerminated)
    : FString(text, count, isTerminated)
{
}

CmString::CmString(const ConstString& other, std::int32_t count) : FString(other, count) {}

CmString::CmString(const FVariant& value) : FString(value) {}

std::int32_t CmString::queryInterface(const FUID& iid, void** obj)
{
    // Each interface is a base part with its own address, so the cast must name the one asked for
    // before the pointer becomes a void pointer. The added reference is the caller's to release.
    if (iid == IStringResult::iid)
    {
        addRef();
        *obj = static_cast<IStringResult*>(this);
        return S_OK;
    }
    if (iid == IString::iid)
    {
        addRef();
        *obj = static_cast<IString*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

namespace
{
const CmString* asString(const CmObject* object)
{
    // The class test has to precede the static_cast, which checks nothing itself. Objects of
    // derived classes pass too.
    return object && object->isTypeOf("CmString", true) ? static_cast<const CmString*>(object) : nullptr;
}
} // namespace

bool CmString::isEqual(const CmObject* other) const
{
    if (const CmString* string = asString(other))
        return ConstString::compare(0, *string, -1, false) == 0;
    return CmObject::isEqual(other);
}

std::int32_t CmString::compare(const CmObject* other) const
{
    if (const CmString* string = asString(other))
        return ConstString::compare(0, *string, -1, false);
    return CmObject::compare(other);
}

std::int32_t CmString::hash(std::int32_t tableSize) const
{
    // The text is hashed in the width it is held in, so hashing converts nothing.
    if (ConstString::isWideString())
        return hashText16(ConstString::text16(), tableSize);
    return hashText8(ConstString::text8(), tableSize);
}

CmObject* CmString::clone() const
{
    return new CmString(*this);
}

bool CmString::readBinary(FObjectArchive& archive)
{
    return archive.stream && read(*archive.stream);
}

bool CmString::writeBinary(FObjectArchive& archive)
{
    return archive.stream && write(*archive.stream);
}

void CmString::setText(const char* text)
{
    assign8(text, -1, true);
}

void CmString::setText8(const char* text)
{
    assign8(text, -1, true);
}

void CmString::setText16(const char16_t* text)
{
    assign16(text, -1, true);
}

const char* CmString::getText8()
{
    // The conversion changes the held text, so a pointer from getText16 should not be kept across
    // this call.
    return text8();
}

const char16_t* CmString::getText16()
{
    return text16();
}

void CmString::take(void* buffer, bool wide)
{
    adopt(buffer, wide);
}

bool CmString::isWideString()
{
    // The qualified name reaches the string's own method; the plain name would call this method
    // again without end.
    return ConstString::isWideString();
}

bool CmString::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    // restoreAttributes looks for the same name, so the two must change together.
    return access && attributes && access->setString(attributes, "s", *this);
}

bool CmString::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    return access && attributes && access->getString(attributes, "s", *this);
}
