/*
 * Stores named values for components by passing each call of IAttributeBag on to one attribute
 * list. Numbers and text become plain values there, while binary data is wrapped in a CmBuffer and
 * kept as an object. Pointers to binary data lead into the bag's own buffer, so they hold only
 * while that value stays in the bag unchanged.
 */
#include "base/fattributebag.h"

#include "base/cmbuffer.h"
#include "base/cmdelegatingunknown.h"

namespace
{

FUnknown* createAttributeBag()
{
    // Hands out the IAttributeBag side of the object, the same one queryInterface answers with.
    return static_cast<IAttributeBag*>(new FAttributeBag);
}

MetaClass attributeBagClass(nullptr, createAttributeBag, &IAttributeBag::iid);
MetaClass otherAttributeBagClass(nullptr, createAttributeBag, &IAttributeBag::otherIID);

} // namespace

std::int32_t FAttributeBag::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IAttributeBag::iid || iid == IAttributeBag::otherIID)
    {
        // The pointer handed out carries a reference that the caller has to release.
        addRef();
        *obj = static_cast<IAttributeBag*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t FAttributeBag::setInt(const char* name, std::int64_t value)
{
    // A value already stored under the name is changed in place, whatever its type was; otherwise
    // a new one is added.
    list.setInt(name, value);
    return 1;
}

bool FAttributeBag::getInt(const char* name, std::int64_t* value)
{
    FStringIDAttribute* found = list.find(name);
    if (!found)
        return false;
    // A null value pointer makes the call a mere test for the name. The stored type is not
    // checked: getInt64 is asked of whatever value is found.
    if (value)
        *value = found->getInt64();
    return true;
}

std::int64_t FAttributeBag::getIntValue(const char* name)
{
    FStringIDAttribute* found = list.find(name);
    // A missing name and a stored 0 look alike here; getInt tells them apart.
    return found ? found->getInt64() : 0;
}

std::int32_t FAttributeBag::setFloat(const char* name, double value)
{
    list.setFloat(name, value);
    return 1;
}

bool FAttributeBag::getFloat(const char* name, double* value)
{
    FStringIDAttribute* found = list.find(name);
    if (!found)
        return false;
    if (value)
        *value = found->getDouble();
    return true;
}

double FAttributeBag::getFloatValue(const char* name)
{
    FStringIDAttribute* found = list.find(name);
    return found ? found->getDouble() : 0.0;
}

std::int32_t FAttributeBag::setString(const char* name, const char16_t* text)
{
    // The 0 turns off storing by reference.
    list.setWideString(name, text, 0);
    return 1;
}

const char16_t* FAttributeBag::getString(const char* name)
{
    FStringIDAttribute* found = list.find(name);
    return found ? found->text16() : nullptr;
}

void FAttributeBag::copyTo(IAttributeBag* target)
{
    if (!target)
        return;
    // Goes through the target's interface, so any implementation can receive the values. What the
    // target holds under other names stays.
    for (std::int32_t i = 0; i < list.count(); ++i)
    {
        FStringIDAttribute* value = list.at(i);
        const char* name = value->getName().text8();
        switch (value->getType())
        {
        case FAttributeValue::kInteger:
            target->setInt(name, value->getInt64());
            break;
        case FAttributeValue::kFloat:
            target->setFloat(name, value->getDouble());
            break;
        case FAttributeValue::kText:
            target->setString(name, value->text16());
            break;
        // Values of other kinds are left out of the copy.
        default:
            break;
        }
    }
}

CmBuffer* FAttributeBag::bufferOf(const char* name) const
{
    // The class name makes the list answer null for an object of another class, which the cast
    // below relies on.
    CmObject* object = list.getObject(name, "CmBuffer");
    return object ? static_cast<CmBuffer*>(object) : nullptr;
}

bool FAttributeBag::setBinary(const char* name, const void* data, std::int32_t size)
{
    if (!name || !data || size <= 0)
        return false;
    auto* buffer = new CmBuffer(data, size);
    // A fill size other than the one asked for means the buffer did not take all the bytes; it is
    // dropped rather than stored incomplete.
    if (buffer->getFillSize() != size)
    {
        buffer->release();
        return false;
    }
    return list.setObject(name, buffer, FAttributeList::kOwned);
}

const void* FAttributeBag::getBinaryData(const char* name, std::uint32_t minimumSize)
{
    CmBuffer* buffer = bufferOf(name);
    // Guarantees the caller at least minimumSize bytes: with 12 stored, a request for 16 gives
    // null and one for 12 gives the data.
    if (!buffer || static_cast<std::uint32_t>(buffer->getFillSize()) < minimumSize)
        return nullptr;
    return buffer->getData();
}

bool FAttributeBag::getBinary(const char* name, const void** data, std::int32_t* size)
{
    // Both outputs are required, and neither is written when the call fails.
    CmBuffer* buffer = data && size ? bufferOf(name) : nullptr;
    if (!buffer)
        return false;
    *data = buffer->getData();
    *size = buffer->getFillSize();
    return true;
}

bool FAttributeBag::setObject(const char* name, FUnknown* object)
{
    if (!object)
    {
        // Storing null means removing the name; that succeeds even if the name was not there.
        list.remove(name);
        return true;
    }
    if (CmObject* framework = unknownToCmObject(object))
        return list.setObject(name, framework, 0);
    // The wrapper holds a reference of its own; the caller's passes to the bag.
    auto* wrapper = new CmDelegatingUnknown(object);
    object->release();
    return list.setObject(name, wrapper, FAttributeList::kOwned);
}
