#pragma once

// CmContainer: the abstract base of the object containers (CmLinkedList,
// CmArray and the containers built on them). Elements are CmObjects held by
// pointer; a container never holds null.
//
// What a container does to the reference counts of its elements is set by its
// ownership mode:
//   kNotOwning (0): counts are never touched.
//   kOwning (1):    the container adopts the reference handed to it and
//                   releases it when the element leaves; copies clone.
//   kSharing (2):   a reference is added on entry and released on exit.
// Any other value behaves like kNotOwning. Operations that hand an element out
// (removeFirst, removeLast and the like) give the container's reference to the
// caller. Destroying a container releases its elements by the mode.
//
// The generic algorithms here walk a new iterator; concrete containers
// replace the lookups with direct walks. Containers and iterators are not
// thread-safe: callers that share them lock.

#include "base/cmiterator.h"
#include "base/cmobject.h"
#include "base/cmobjectfilter.h"

#include <cstdint>

class CmLinkedList;
class FStreamer;

class CmContainer : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmContainer, CmObject)

    static constexpr std::int16_t kNotOwning = 0;
    static constexpr std::int16_t kOwning = 1;
    static constexpr std::int16_t kSharing = 2;

    // The mode is set by the container's owner after construction.
    std::int16_t getOwnership() const { return ownership; }
    void setOwnership(std::int16_t mode) { ownership = mode; }

    // Storage size: the element count of lists, the capacity of arrays.
    virtual std::int32_t size() const { return storageSize; }
    virtual std::int32_t count() const { return storageSize; }
    virtual bool isEmpty() const { return storageSize == 0; }

    // False for a null object in every container.
    virtual bool add(CmObject* object) = 0;
    // Removes the element at the iterator's position.
    virtual bool removeCurrent(CmIterator& iterator) = 0;
    // Removes that very object.
    virtual bool remove(CmObject* object) = 0;
    virtual bool removeAt(std::int32_t index) = 0;
    virtual void removeAll() = 0;

    // Null when index < 0 or index >= count.
    virtual CmObject* at(std::int32_t index) const;
    // The first element e for which object->isEqual(e) holds.
    virtual CmObject* findEqual(const CmObject* object) const;
    virtual bool containsEqual(const CmObject* object) const;
    // Whether that very object is held.
    virtual bool contains(const CmObject* object) const;
    virtual std::int32_t countEqual(const CmObject* object) const;
    // The position in iteration order of the first equal element, or -1.
    virtual std::int32_t indexOfEqual(const CmObject* object) const;

    // An iterator on the first element; the caller deletes it.
    virtual CmIterator* newIterator() const = 0;

    // Takes over the other container's ownership mode, then adds its elements
    // in order: clones when the mode is kOwning, else the elements themselves.
    virtual bool copyFrom(const CmContainer& other);

    // Each new container answers a copy of itself.
    CmObject* clone() const override = 0;

    // The binary form: the 16-bit ownership mode, the 32-bit count, then the
    // elements in iteration order as shared objects of the archive. Writing
    // stops at the first element the archive fails to write.
    bool writeBinary(FObjectArchive& archive) override;
    // Reads that form, adding each element; the mode read is set at the end,
    // so the container keeps the reference the archive hands over for each
    // element. Elements that add refuses are released. A missing element ends
    // the read with false, keeping what was read before.
    bool readBinary(FObjectArchive& archive) override;
    // Attribute form: the mode as the integer "ownership" (only when it is
    // not kNotOwning), then every element, in iteration order, in the
    // object list "obj". Storing stops with false at an element the list
    // refuses.
    bool storeAttributes(FAttributes* attributes) override;
    // Adds the objects of "obj" in order (the container keeps the reference
    // each comes with), then sets the mode read (kNotOwning without one).
    // Items that give no object are skipped. A container that read elements
    // under a mode that counts no references (kNotOwning or an unknown
    // value) takes kSharing instead, so that it gives those references
    // back: nothing else holds them.
    bool restoreAttributes(FAttributes* attributes) override;
    // The 16-bit ownership mode alone, for forms with a header of their own.
    bool writeOwnership(FStreamer& stream) const;
    bool readOwnership(FStreamer& stream);

    // The reference handling of the mode, for every element that enters or
    // leaves the container.
    void retainItem(CmObject* object);
    void releaseItem(CmObject* object);

    // Adds the other container's elements (clones when this one owns); the
    // mode stays.
    bool addAll(const CmContainer& other);
    // Adds the other container's elements so that each ends with exactly one
    // more reference than before (addReference) or the same count, whatever
    // the mode.
    bool addAllRetained(const CmContainer& other, bool addReference);
    bool removeAllOf(const CmContainer& other);

    // Calls the filter for the elements in order until it answers false.
    void forEach(CmObjectFilter& filter) const;
    CmObject* findFirst(CmObjectFilter& filter) const;
    CmObject* findLast(CmObjectFilter& filter) const;
    // Adds the matching elements to the target; true when one was added.
    bool collect(CmObjectFilter& filter, CmContainer& target) const;
    // A new list (not owning, the caller's) of the elements e with
    // e->isEqual(object).
    CmLinkedList* selectEqual(const CmObject* object) const;

protected:
    CmContainer() = default;
    // A copy starts empty and in mode kNotOwning; subclasses copy the elements.
    CmContainer(const CmContainer&) : CmObject() {}
    CmContainer& operator=(const CmContainer&) { return *this; }

    std::int32_t storageSize = 0;
    std::int16_t ownership = kNotOwning;
};
