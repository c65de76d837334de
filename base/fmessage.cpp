/*
 * Builds a message from a name and an attribute list: setters write into the list, and getters
 * look the key up there and turn a missing one into a zero, a null or an error code. Components
 * create a message through either registered interface class and see it as IMessageData;
 * castToFMessage leads back to the object. Storing and reading go argument by argument, so a
 * failure part way can leave a partly written stream or a partly filled message.
 */
#include "base/fmessage.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"

namespace
{

// Components ask the class registry for a new message by either interface ID.
FUnknown* createMessageData()
{
    // The cast fixes which base the returned pointer addresses: the caller asked by an
    // IMessageData ID and will use it as that interface.
    return static_cast<IMessageData*>(new FMessage);
}

MetaClass messageDataClass(nullptr, createMessageData, &IMessageData::iid);
MetaClass otherMessageDataClass(nullptr, createMessageData, &IMessageData::otherIID);

// Arguments that are stored with the message.
bool isStored(const FAttributeValue* value)
{
    return !value->isTransient() && value->getType() != FAttributeValue::kPointer;
}

} // namespace

MetaClass FMessage::metaClassRecord("FMessage", createObject<FMessage>, nullptr, &CmObject::metaClassRecord);

FMessage::FMessage() : name("") {}

FMessage::FMessage(const char* name) : name(name) {}

FMessage::FMessage(const FMessage& other) : CmObject(other), name(other.name), attributes(other.attributes) {}

std::int32_t FMessage::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IMessageData::iid || iid == IMessageData::otherIID)
    {
        addRef();
        *obj = static_cast<IMessageData*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

bool FMessage::isNamed(const char* text)
{
    return text && name.equals8(text);
}

const char* FMessage::getName()
{
    return name.text8();
}

std::int32_t FMessage::setName(const char* text)
{
    name.assign8(text);
    return 0;
}

std::int32_t FMessage::setInt(const char* key, std::int64_t value)
{
    attributes.setInt(key, value);
    return 0;
}

std::int64_t FMessage::getInt(const char* key)
{
    FStringIDAttribute* value = attributes.find(key);
    return value ? value->getInt64() : 0;
}

// The return value tells a stored 0 from a missing key: both put 0 in out, but the answer is 0
// when the key exists and 1 when it does not. With a null out the call is a plain test for the
// key.
std::int32_t FMessage::getInt(const char* key, std::int64_t* out)
{
    FStringIDAttribute* value = attributes.find(key);
    if (out)
        *out = value ? value->getInt64() : 0;
    return value ? 0 : 1;
}

std::int32_t FMessage::setFloat(const char* key, double value)
{
    attributes.setFloat(key, value);
    return 0;
}

double FMessage::getFloat(const char* key)
{
    FStringIDAttribute* value = attributes.find(key);
    return value ? value->getDouble() : 0.0;
}

// Answers like the integer form: 0 for found, 1 for missing, with 0.0 written for a missing key.
std::int32_t FMessage::getFloat(const char* key, double* out)
{
    FStringIDAttribute* value = attributes.find(key);
    if (out)
        *out = value ? value->getDouble() : 0.0;
    return value ? 0 : 1;
}

std::int32_t FMessage::setString8(const char* key, const char* text)
{
    attributes.setString(key, text, 0);
    return 0;
}

const char* FMessage::getString8(const char* key)
{
    FStringIDAttribute* value = attributes.find(key);
    return value ? value->text8() : nullptr;
}

std::int32_t FMessage::setString16(const char* key, const char16_t* text)
{
    attributes.setWideString(key, text, 0);
    return 0;
}

const char16_t* FMessage::getString16(const char* key)
{
    FStringIDAttribute* value = attributes.find(key);
    return value ? value->text16() : nullptr;
}

std::int32_t FMessage::setString(const char* key, const char16_t* text)
{
    return setString16(key, text);
}

const char16_t* FMessage::getString(const char* key)
{
    return getString16(key);
}

std::int32_t FMessage::setUnknown(const char* key, FUnknown* object)
{
    attributes.setUnknown(key, object, FAttributeList::kShared);
    return 0;
}

FUnknown* FMessage::getUnknown(const char* key)
{
    FStringIDAttribute* value = attributes.find(key);
    return value ? value->getUnknown() : nullptr;
}

std::int32_t FMessage::setObject(const char* key, CmObject* object, bool owned)
{
    attributes.setObject(key, object, owned ? FAttributeList::kOwned : 0);
    return 0;
}

CmObject* FMessage::getObject(const char* key)
{
    return attributes.getObject(key);
}

std::int32_t FMessage::setPointer(const char* key, void* pointer)
{
    attributes.setPointer(key, pointer);
    return 0;
}

void* FMessage::getPointer(const char* key)
{
    FStringIDAttribute* value = attributes.find(key);
    return value ? value->getPointer() : nullptr;
}

bool FMessage::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !name.write(*stream))
        return false;
    // The count goes before the arguments, so they are tallied first. Both loops must apply
    // isStored alike, or a reader would expect the wrong number: of five arguments, one transient
    // and one a pointer, 3 is written and three follow.
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < attributes.count(); ++i)
        if (isStored(attributes.at(i)))
            ++count;
    if (!stream->writeInt32(count))
        return false;
    for (std::int32_t i = 0; i < attributes.count(); ++i)
        if (FStringIDAttribute* value = attributes.at(i); isStored(value) && !value->writeBinary(archive))
            return false;
    return true;
}

bool FMessage::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t count = 0;
    if (!stream || !name.read(*stream) || !stream->readInt32(count))
        return false;
    if (count <= 0)
        return true;
    // Runs only once the name and count have been read, so an earlier failure keeps the old
    // arguments, though the name may already have changed.
    attributes.removeAll();
    // Every argument consumes stream bytes or ends the read, so a damaged
    // count cannot make this loop run on without data.
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* value = new FStringIDAttribute;
        if (value->readBinary(archive))
        {
            // The list takes over the new value's reference; the failure path below has to release
            // it instead.
            attributes.add(value);
            continue;
        }
        value->release();
        const std::int32_t status = archive.status();
        // These two states cost one argument, not the message: with a count of 3 and a second
        // argument of an unknown class, two arguments remain and the read still succeeds.
        if (status != FObjectArchive::kEntryUnreadable && status != FObjectArchive::kObjectUnreadable)
            return false;
        archive.resetStatus();
    }
    return true;
}

FMessage* castToFMessage(FUnknown* unknown)
{
    CmObject* object = unknownToCmObject(unknown);
    // The class test must come before the cast, because static_cast checks nothing itself.
    return object && object->isTypeOf("FMessage", true) ? static_cast<FMessage*>(object) : nullptr;
}
