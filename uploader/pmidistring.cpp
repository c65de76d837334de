/*
 * Hangs a linked list on the event's payload pointer and reads it back through list(), which casts
 * that pointer. A null payload counts as an empty string: count gives 0, at gives null and append
 * refuses.
 */
#include "uploader/pmidistring.h"

#include "base/cmlinkedlist.h"

MetaClass PMidiStringBase::metaClassRecord("PMidiStringBase", nullptr, nullptr, &PMidiEvent::metaClassRecord);
MetaClass PMidiString::metaClassRecord("PMidiString", createObject<PMidiString>, nullptr,
                                       &PMidiStringBase::metaClassRecord);

// The event must fit a pool block, so a member that makes it too large stops the build here.
static_assert(sizeof(PMidiString) <= PMidiEvent::kPoolBlockSize);

PMidiString::PMidiString()
{
    auto* elements = new CmLinkedList;
    elements->setOwnership(CmContainer::kOwning);
    payload = elements;
}

PMidiString::~PMidiString()
{
    if (CmLinkedList* elements = list())
    {
        elements->setOwnership(CmContainer::kOwning);
        elements->removeAll();
        elements->release();
    }
}

CmLinkedList* PMidiString::list() const
{
    return static_cast<CmLinkedList*>(payload);
}

CmObject* PMidiString::clone() const
{
    auto* copy = new PMidiString;
    if (!copy)
        return nullptr;
    for (std::int32_t i = 0; i < count(); ++i)
    {
        // Null elements are skipped, and the new clone's reference passes to the copy's list.
        if (CmObject* element = at(i))
            copy->append(element->clone());
    }
    return copy;
}

std::int32_t PMidiString::count() const
{
    return list() ? list()->count() : 0;
}

CmObject* PMidiString::at(std::int32_t index) const
{
    return list() ? list()->at(index) : nullptr;
}

bool PMidiString::append(CmObject* object)
{
    return object && list() && list()->append(object);
}
