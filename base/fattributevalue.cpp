#include "base/fattributevalue.h"

#include "base/cmdelegatingunknown.h"
#include "base/cmstring.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/icopyable.h"
#include "base/sharedref.h"

#include <cstring>
#include <typeinfo>

MetaClass FAttributeValue::metaClassRecord("FAttributeValue", createObject<FAttributeValue>, nullptr,
                                           &CmObject::metaClassRecord);
MetaClass FStringIDAttribute::metaClassRecord("FStringIDAttribute", createObject<FStringIDAttribute>, nullptr,
                                              &FAttributeValue::metaClassRecord);
MetaClass FIntIDAttribute::metaClassRecord("FIntIDAttribute", createObject<FIntIDAttribute>, nullptr,
                                           &FAttributeValue::metaClassRecord);

namespace
{

constexpr std::uint16_t kOwnershipBits = FAttributeValue::kShared | FAttributeValue::kOwned;

bool holdsCountedPointer(std::uint16_t flags)
{
    return (flags & (FAttributeValue::kObject | FAttributeValue::kInterface)) != 0 &&
           (flags & kOwnershipBits) != 0;
}

bool holdsOwnedText(std::uint16_t flags)
{
    return (flags & FAttributeValue::kText) != 0 && (flags & FAttributeValue::kReferenced) == 0;
}

bool holdsReferencedText(std::uint16_t flags)
{
    return (flags & FAttributeValue::kText) != 0 && (flags & FAttributeValue::kReferenced) != 0;
}

} // namespace

FAttributeValue::FAttributeValue(const FAttributeValue& other) : CmObject(other), flags(other.flags)
{
    const std::uint16_t type = other.getType();
    if (type == kObject && (other.flags & kOwned))
    {
        auto* object = static_cast<CmObject*>(other.payload.pointer);
        payload.pointer = object ? object->clone() : nullptr;
    }
    else if (type == kInterface && (other.flags & kOwned))
    {
        auto* object = static_cast<FUnknown*>(other.payload.pointer);
        QueryPtr<ICopyable> copyable(object);
        FUnknown* copy = copyable ? copyable->createCopy() : nullptr;
        if (copy)
            payload.pointer = copy;
        else
        {
            // No copy to own: both share the one interface.
            flags = static_cast<std::uint16_t>((flags & ~kOwned) | kShared);
            payload.pointer = object;
            if (object)
                object->addRef();
        }
    }
    else if (holdsOwnedText(other.flags))
        payload.pointer = other.ownedString() ? other.ownedString()->clone() : nullptr;
    else
    {
        payload = other.payload;
        if (holdsCountedPointer(flags) && payload.pointer)
        {
            if (type == kObject)
                static_cast<CmObject*>(payload.pointer)->addRef();
            else
                static_cast<FUnknown*>(payload.pointer)->addRef();
        }
    }
}

CmString* FAttributeValue::ownedString() const
{
    return holdsOwnedText(flags) ? static_cast<CmString*>(payload.pointer) : nullptr;
}

CmString* FAttributeValue::stringObject() const
{
    if (CmString* string = ownedString())
        return string;
    if (getType() == kObject && payload.pointer)
    {
        auto* object = static_cast<CmObject*>(payload.pointer);
        if (object->isTypeOf("CmString", true))
            return static_cast<CmString*>(object);
    }
    return nullptr;
}

void FAttributeValue::clear()
{
    if (payload.pointer)
    {
        if (holdsCountedPointer(flags))
        {
            if (flags & kObject)
                static_cast<CmObject*>(payload.pointer)->release();
            else
                static_cast<FUnknown*>(payload.pointer)->release();
        }
        else if (holdsOwnedText(flags))
            static_cast<CmString*>(payload.pointer)->release();
    }
    payload.integer = 0;
}

void FAttributeValue::assignType(std::uint16_t type)
{
    clear();
    flags = static_cast<std::uint16_t>(type | (flags & kMarks));
}

void FAttributeValue::setInt64(std::int64_t value)
{
    assignType(kInteger);
    payload.integer = value;
}

void FAttributeValue::setDouble(double value)
{
    assignType(kFloat);
    payload.real = value;
}

bool FAttributeValue::setObject(CmObject* object, std::uint16_t ownership)
{
    if (getType() == kObject && payload.pointer == object)
        return false;
    assignType(static_cast<std::uint16_t>(kObject | (ownership & kOwnershipBits)));
    payload.pointer = object;
    if (object && (ownership & kShared))
        object->addRef();
    return true;
}

bool FAttributeValue::setUnknown(FUnknown* object, std::uint16_t ownership)
{
    if (getType() == kInterface && payload.pointer == object)
        return false;
    assignType(static_cast<std::uint16_t>(kInterface | (ownership & kOwnershipBits)));
    payload.pointer = object;
    if (object && (ownership & kShared))
        object->addRef();
    return true;
}

void FAttributeValue::setString(const char* text, bool byReference)
{
    if (!byReference && ownedString())
    {
        ownedString()->assign8(text);
        flags = static_cast<std::uint16_t>(kText | (flags & kMarks));
        return;
    }
    assignType(static_cast<std::uint16_t>(kText | (byReference ? kReferenced : 0)));
    payload.pointer = byReference ? static_cast<void*>(const_cast<char*>(text)) : new CmString(text);
}

void FAttributeValue::setWideString(const char16_t* text, bool byReference)
{
    if (!byReference && ownedString())
    {
        ownedString()->assign16(text);
        flags = static_cast<std::uint16_t>(kText | kWide | (flags & kMarks));
        return;
    }
    assignType(static_cast<std::uint16_t>(kText | kWide | (byReference ? kReferenced : 0)));
    payload.pointer = byReference ? static_cast<void*>(const_cast<char16_t*>(text)) : new CmString(text);
}

void FAttributeValue::takeString(String& text)
{
    const bool wide = text.isWideString();
    CmString* owned = ownedString();
    if (!owned)
        owned = new CmString;
    else
        payload.pointer = nullptr; // kept across assignType's clear
    assignType(static_cast<std::uint16_t>(kText | (wide ? kWide : 0)));
    owned->take(text);
    payload.pointer = owned;
}

void FAttributeValue::setPointer(void* pointer)
{
    assignType(kPointer);
    payload.pointer = pointer;
}

void* FAttributeValue::getPointer() const
{
    return getType() == kPointer ? payload.pointer : nullptr;
}

void FAttributeValue::makeOwned()
{
    if (!holdsReferencedText(flags))
        return;
    CmString* copy = (flags & kWide) ? new CmString(static_cast<const char16_t*>(payload.pointer))
                                     : new CmString(static_cast<const char*>(payload.pointer));
    payload.pointer = copy;
    flags = static_cast<std::uint16_t>(flags & ~kReferenced);
}

const char* FAttributeValue::text8()
{
    if (holdsReferencedText(flags))
    {
        if (!(flags & kWide))
            return static_cast<const char*>(payload.pointer);
        makeOwned();
    }
    CmString* string = stringObject();
    return string ? string->String::text8() : nullptr;
}

const char16_t* FAttributeValue::text16()
{
    if (holdsReferencedText(flags))
    {
        if (flags & kWide)
            return static_cast<const char16_t*>(payload.pointer);
        makeOwned();
    }
    CmString* string = stringObject();
    return string ? string->String::text16() : nullptr;
}

bool FAttributeValue::isWideString() const
{
    if (holdsReferencedText(flags))
        return (flags & kWide) != 0;
    CmString* string = stringObject();
    return string && string->ConstString::isWideString();
}

FAttributeValue::StoredText FAttributeValue::storedText() const
{
    if (holdsReferencedText(flags))
        return {payload.pointer, (flags & kWide) != 0};
    const CmString* string = stringObject();
    if (!string)
        return {};
    if (string->ConstString::isWideString())
        return {string->ConstString::text16(), true};
    return {string->ConstString::text8(), false};
}

std::int64_t FAttributeValue::getInt64()
{
    if (getType() == kInteger)
        return payload.integer;
    std::int64_t value = 0;
    if (const char16_t* text = text16(); !text || !ConstString(text).scanInt64(value, 0, true))
        return 0;
    return value;
}

double FAttributeValue::getDouble()
{
    if (getType() == kFloat)
        return payload.real;
    double value = 0;
    if (const char16_t* text = text16(); !text || !ConstString(text).scanFloat(value, 0, true))
        return 0;
    return value;
}

CmObject* FAttributeValue::getCmObject() const
{
    if (getType() == kObject)
        return static_cast<CmObject*>(payload.pointer);
    if (getType() == kInterface)
        return unknownToCmObject(static_cast<FUnknown*>(payload.pointer));
    return nullptr;
}

FUnknown* FAttributeValue::getUnknown() const
{
    if (getType() == kObject)
        return static_cast<CmObject*>(payload.pointer);
    if (getType() == kInterface)
        return static_cast<FUnknown*>(payload.pointer);
    return nullptr;
}

bool FAttributeValue::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || archive.status() != FObjectArchive::kOk)
        return false;
    const std::uint16_t type = getType();
    bool written = stream->writeInt16(flags);
    if (!written)
        return false;
    switch (type)
    {
    case kInteger:
        written = stream->writeInt64(payload.integer);
        break;
    case kFloat:
        written = stream->writeDouble(payload.real);
        break;
    case kObject:
        written = archive.writeObject(static_cast<CmObject*>(payload.pointer));
        break;
    case kText:
        written = ownedString() && archive.writeObject(ownedString());
        break;
    case kInterface:
    {
        SharedRef<CmDelegatingUnknown> wrapper(
            new CmDelegatingUnknown(static_cast<FUnknown*>(payload.pointer)));
        written = wrapper->writeBinary(archive);
        break;
    }
    default:
        written = false;
        break;
    }
    return written && archive.status() == FObjectArchive::kOk;
}

bool FAttributeValue::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::uint16_t stored = 0;
    if (!stream || !stream->readInt16(stored))
        return false;
    clear();
    flags = stored;
    if (archive.status() != FObjectArchive::kOk)
        return false;
    // A plain pointer would leave what the reader made unreleased.
    if ((flags & (kObject | kInterface)) && !(flags & kOwnershipBits))
        flags |= kOwned;
    switch (getType())
    {
    case kInteger:
        return stream->readInt64(payload.integer) && archive.status() == FObjectArchive::kOk;
    case kFloat:
        return stream->readDouble(payload.real) && archive.status() == FObjectArchive::kOk;
    case kObject:
        payload.pointer = archive.readContainedObject("CmObject");
        return archive.status() == FObjectArchive::kOk;
    case kText:
        // A referenced text is never stored; its pointer must not come from a stream.
        if (flags & kReferenced)
            return false;
        payload.pointer = archive.readObject("CmString");
        return archive.status() == FObjectArchive::kOk;
    case kInterface:
    {
        SharedRef<CmDelegatingUnknown> wrapper(new CmDelegatingUnknown);
        if (!wrapper->readBinary(archive) || archive.status() != FObjectArchive::kOk)
            return false;
        void* object = nullptr;
        if (wrapper->queryInterface(FUnknown::iid, &object) != S_OK)
            return false;
        payload.pointer = static_cast<FUnknown*>(object);
        return true;
    }
    default:
        return false;
    }
}

bool FStringIDAttribute::isNameKeyed(const CmObject* other)
{
    // Lists compare their values on every insert and search, and nearly all
    // of them are exactly of this class: that is answered without walking
    // the class names.
    return other && (typeid(*other) == typeid(FStringIDAttribute) || other->isTypeOf("FStringIDAttribute", true));
}

FStringIDAttribute::Name::Name(const char* text)
{
    setWide(false);
    if (!text)
        return;
    const std::size_t count = std::strlen(text);
    if (count > 0 && count < kInsideBytes)
        holdInside(text, static_cast<std::int32_t>(count));
    else
        assign8(text);
}

FStringIDAttribute::Name::Name(const Name& other) : FString()
{
    setWide(false);
    if (other.isInside())
        holdInside(other.inside, other.length());
    else
        assign(other);
}

FStringIDAttribute::Name::~Name()
{
    forget();
}

void FStringIDAttribute::Name::forget()
{
    if (isInside())
    {
        // String's destructor must not free what lies inside.
        detach();
        setWide(false);
    }
    else
        resize(0, false, false);
}

void FStringIDAttribute::Name::holdInside(const char* text, std::int32_t count)
{
    forget();
    std::memcpy(inside, text, static_cast<std::size_t>(count));
    inside[count] = 0;
    data = inside;
    setLength(count);
    setWide(false);
}

void FStringIDAttribute::Name::takeFrom(String& other)
{
    const std::int32_t count = other.length();
    if (!other.isWideString() && count > 0 && count < kInsideBytes)
    {
        holdInside(static_cast<const char*>(other.rawData()), count);
        other.resize(0, false, false);
        return;
    }
    forget();
    take(other);
}

void FStringIDAttribute::Name::moveToBlock() const
{
    if (!isInside())
        return;
    auto* self = const_cast<Name*>(this);
    const std::int32_t count = length();
    self->detach();
    self->assign8(inside, count);
}

const char16_t* FStringIDAttribute::Name::text16() const
{
    moveToBlock();
    return FString::text16();
}

char16_t FStringIDAttribute::Name::getChar16(std::int32_t index) const
{
    moveToBlock();
    return FString::getChar16(index);
}

FStringIDAttribute::FStringIDAttribute(const char* name, std::uint16_t marks) : FAttributeValue(marks), name(name)
{
}

FStringIDAttribute::FStringIDAttribute(String& name, std::uint16_t marks) : FAttributeValue(marks)
{
    this->name.takeFrom(name);
}

bool FStringIDAttribute::isEqual(const CmObject* other) const
{
    if (!isNameKeyed(other))
        return CmObject::isEqual(other);
    return name.equals(static_cast<const FStringIDAttribute*>(other)->name);
}

std::int32_t FStringIDAttribute::compare(const CmObject* other) const
{
    if (!isNameKeyed(other))
        return CmObject::compare(other);
    return name.compare(0, static_cast<const FStringIDAttribute*>(other)->name);
}

bool FStringIDAttribute::writeBinary(FObjectArchive& archive)
{
    return archive.stream && name.write(*archive.stream) && FAttributeValue::writeBinary(archive);
}

bool FStringIDAttribute::readBinary(FObjectArchive& archive)
{
    return archive.stream && name.read(*archive.stream) && FAttributeValue::readBinary(archive);
}

bool FIntIDAttribute::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FIntIDAttribute", true))
        return CmObject::isEqual(other);
    return id == static_cast<const FIntIDAttribute*>(other)->id;
}

std::int32_t FIntIDAttribute::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FIntIDAttribute", true))
        return CmObject::compare(other);
    const auto mine = static_cast<std::uint32_t>(id);
    const auto theirs = static_cast<std::uint32_t>(static_cast<const FIntIDAttribute*>(other)->id);
    return mine > theirs ? 1 : (mine == theirs ? 0 : -1);
}

bool FIntIDAttribute::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeInt32(id) && FAttributeValue::writeBinary(archive);
}

bool FIntIDAttribute::readBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->readInt32(id) && FAttributeValue::readBinary(archive);
}
