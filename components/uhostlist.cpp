/*
 * Keeps a counted list of interface pointers, in the order they were added. Each path that puts a
 * pointer into the vector takes a reference, and each that drops one releases it, so changes to
 * the vector must keep that pairing.
 */
#include "components/uhostlist.h"

#include "platform/win32/wintypes.h"

#include <algorithm>

namespace
{
FUnknown* createHostList()
{
    return static_cast<IHostList*>(new UHostList);
}

MetaClass hostListByID(nullptr, createHostList, &IHostList::iid);
} // namespace

MetaClass UHostList::metaClassRecord("UHostList", createObject<UHostList>, nullptr,
                                     &CmObject::metaClassRecord);

UHostList::UHostList(const UHostList& other) : CmObject(other), IHostList(other), elements(other.elements)
{
    // Copying the vector copied only the pointers; without these references both lists would
    // release the same one.
    for (FUnknown* element : elements)
        element->addRef();
}

UHostList::~UHostList()
{
    for (FUnknown* element : elements)
        element->release();
}

std::int32_t UHostList::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IHostList::iid)
    {
        addRef();
        *obj = static_cast<IHostList*>(this);
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t UHostList::getCount()
{
    return static_cast<std::int32_t>(elements.size());
}

FUnknown* UHostList::getAt(std::int32_t index)
{
    return index >= 0 && index < getCount() ? elements[static_cast<std::size_t>(index)] : nullptr;
}

void UHostList::add(FUnknown* object)
{
    if (!object)
        return;
    object->addRef();
    // Duplicates are allowed: an object added twice has two elements and two references, and
    // remove takes out the first only.
    elements.push_back(object);
}

void UHostList::remove(FUnknown* object)
{
    auto found = std::find(elements.begin(), elements.end(), object);
    if (found == elements.end())
        return;
    // Erased before the release, which may destroy the object: by then the list no longer holds
    // its pointer.
    elements.erase(found);
    object->release();
}
