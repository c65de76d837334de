#include "base/cmcontainer.h"

#include "base/attributeaccess.h"

#include "base/autodelete.h"
#include "base/cmlinkedlist.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"

#include "platform/sanitizers.h"

#if QF_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

MetaClass CmContainer::metaClassRecord("CmContainer", nullptr, nullptr, &CmObject::metaClassRecord);

namespace
{

// A container that counts no references keeps the reference the archive
// handed out for an element, and never gives it back, as the format has it.
// The leak checker is told so: what the element holds is not reported, be it
// made for the container or read before it (an element may be an object
// around the container), while every other leak still is.
void leaveUnreleased([[maybe_unused]] CmObject* element)
{
#if QF_ADDRESS_SANITIZER
    __lsan_ignore_object(element);
#endif
}

} // namespace

CmObject* CmContainer::at(std::int32_t index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    AutoDelete<CmIterator> iterator(newIterator());
    return iterator->advance(index);
}

CmObject* CmContainer::findEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (object->isEqual(element))
            return element;
    }
    return nullptr;
}

bool CmContainer::containsEqual(const CmObject* object) const
{
    return findEqual(object) != nullptr;
}

bool CmContainer::contains(const CmObject* object) const
{
    if (!object)
        return false;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
        if (iterator->next() == object)
            return true;
    return false;
}

std::int32_t CmContainer::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    std::int32_t equal = 0;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
        if (object->isEqual(iterator->next()))
            ++equal;
    return equal;
}

std::int32_t CmContainer::indexOfEqual(const CmObject* object) const
{
    if (!object)
        return -1;
    AutoDelete<CmIterator> iterator(newIterator());
    for (std::int32_t index = 0; !iterator->isDone(); ++index)
        if (object->isEqual(iterator->next()))
            return index;
    return -1;
}

bool CmContainer::copyFrom(const CmContainer& other)
{
    ownership = other.ownership;
    addAll(other);
    return true;
}

bool CmContainer::writeOwnership(FStreamer& stream) const
{
    return stream.writeInt16(ownership);
}

bool CmContainer::readOwnership(FStreamer& stream)
{
    return stream.readInt16(ownership);
}

bool CmContainer::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || !writeOwnership(*stream) || !stream->writeInt32(count()))
        return false;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
        if (!archive.writeObject(iterator->next(), true))
            return false;
    return true;
}

bool CmContainer::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    std::int32_t elements = 0;
    const bool header = readOwnership(*stream) && stream->readInt32(elements);
    const std::int16_t mode = ownership;
    ownership = kNotOwning;
    // Nothing is allocated ahead for the count: every element takes its own
    // bytes of the stream, so a damaged count ends at the stream's end.
    bool complete = header;
    // A container that counts its elements holds them as parts of itself.
    // One that does not merely points to them, so an element may point back
    // at an object around it; and as it never releases anything, the
    // reference the archive hands out for such an element stays unreleased.
    const bool holdsElements = mode == kOwning || mode == kSharing;
    for (std::int32_t i = 0; complete && i < elements; ++i)
    {
        CmObject* element =
            holdsElements ? archive.readContainedObject("CmObject") : archive.readObject("CmObject", true);
        if (!element)
            complete = false;
        else if (!add(element))
            element->release();
        else if (!holdsElements)
            leaveUnreleased(element);
    }
    ownership = mode;
    return complete;
}

void CmContainer::retainItem(CmObject* object)
{
    if (ownership == kSharing)
        object->addRef();
}

void CmContainer::releaseItem(CmObject* object)
{
    if (ownership == kOwning || ownership == kSharing)
        object->release();
}

bool CmContainer::addAll(const CmContainer& other)
{
    AutoDelete<CmIterator> iterator(other.newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (ownership != kOwning)
        {
            add(element);
            continue;
        }
        // The clone's only reference goes to the container; a refused one
        // would otherwise be lost.
        CmObject* copy = element->clone();
        if (copy && !add(copy))
            copy->release();
    }
    return true;
}

bool CmContainer::addAllRetained(const CmContainer& other, bool addReference)
{
    AutoDelete<CmIterator> iterator(other.newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (!add(element))
            continue;
        if (ownership == kSharing)
        {
            if (!addReference)
                element->release();
        }
        else if (addReference)
            element->addRef();
    }
    return true;
}

bool CmContainer::removeAllOf(const CmContainer& other)
{
    AutoDelete<CmIterator> iterator(other.newIterator());
    while (!iterator->isDone())
        remove(iterator->next());
    return true;
}

void CmContainer::forEach(CmObjectFilter& filter) const
{
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
        if (!filter.matches(iterator->next()))
            return;
}

CmObject* CmContainer::findFirst(CmObjectFilter& filter) const
{
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (filter.matches(element))
            return element;
    }
    return nullptr;
}

CmObject* CmContainer::findLast(CmObjectFilter& filter) const
{
    AutoDelete<CmIterator> iterator(newIterator());
    iterator->last();
    while (!iterator->isDone())
    {
        CmObject* element = iterator->previous();
        if (filter.matches(element))
            return element;
    }
    return nullptr;
}

bool CmContainer::collect(CmObjectFilter& filter, CmContainer& target) const
{
    bool added = false;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (filter.matches(element) && target.add(element))
            added = true;
    }
    return added;
}

CmLinkedList* CmContainer::selectEqual(const CmObject* object) const
{
    auto* list = new CmLinkedList;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (element->isEqual(object))
            list->append(element);
    }
    return list;
}

bool CmContainer::storeAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    if (ownership != kNotOwning && !access->setInt64(attributes, "ownership", ownership))
        return false;
    AutoDelete<CmIterator> iterator(newIterator());
    while (!iterator->isDone())
        if (!access->appendObject(attributes, "obj", iterator->next()))
            return false;
    return true;
}

bool CmContainer::restoreAttributes(FAttributes* attributes)
{
    AttributeAccess* access = AttributeAccess::getInstance();
    if (!access || !attributes)
        return false;
    ownership = kNotOwning;
    std::int64_t mode = kNotOwning;
    access->getInt64(attributes, "ownership", mode);
    // While the mode is kNotOwning, add takes no reference of its own: the
    // container keeps the one each object comes with.
    const std::int32_t items = access->countList(attributes, "obj");
    access->rewindList(attributes, "obj");
    bool holdsReferences = false;
    for (std::int32_t i = 0; i < items; ++i)
    {
        CmObject* element = access->nextObject(attributes, "obj");
        if (!element)
            continue;
        if (add(element))
            holdsReferences = true;
        else
            element->release();
    }
    ownership = static_cast<std::int16_t>(mode);
    // Each object read came with a reference that nobody else gives back:
    // objects made from a stored tree are kept alive by that tree only
    // until it goes. A container stored as not counting would never release
    // them, so one that read elements shares them instead: it releases each
    // when it leaves, and for elements added later its counts stay balanced,
    // so a user who adds plain pointers to it loses nothing.
    if (holdsReferences && ownership != kOwning && ownership != kSharing)
        ownership = kSharing;
    return true;
}
