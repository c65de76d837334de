#pragma once

// CmKeyedContainer: the dictionary operations shared by CmDictionary,
// CmHashDictionary and CmBTreeDictionary, put on top of the container that
// holds their entries (a doubly linked list, a hash table or a B-tree).
//
// The entries are CmAssociations with distinct keys. Their container
// interface is keyed: containsEqual, findEqual, countEqual and remove take a
// key.
//
// References, by the ownership mode:
// - Keys and values: in kOwning and kSharing the dictionary takes over the
//   caller's reference to the key and to the value of a new entry and
//   releases both when the entry leaves through removeKey, removeAll or
//   destruction; setValue releases the value it replaces. In kNotOwning they
//   are never released.
// - Associations: the one that add(key, value) creates belongs to the
//   dictionary; one handed in whole through add(association) is taken over,
//   and in kSharing given a reference of the dictionary's own. When an entry
//   leaves through removeKey, removeAll or destruction, the dictionary
//   releases one reference to its association in every mode.
// - removeCurrent and removeAt are the container's: they release the
//   association by the mode alone and leave its key and value alone.
// - Restored associations (read or restored whole, on their own or as the
//   dictionary's stored entries) hold their key and value until a dictionary
//   in kOwning or kSharing takes them in; in kNotOwning they keep them.

#include "base/autodelete.h"
#include "base/cmarray.h"
#include "base/cmassociation.h"
#include "base/cmcontainer.h"

#include <cstdint>
#include <new>

template <class Base> class CmKeyedContainer : public Base
{
public:
    CmKeyedContainer() = default;
    // The bucket count of a hash table, the order of a B-tree.
    explicit CmKeyedContainer(std::int32_t size) : Base(size) {}
    // Copies go through copyFrom in the concrete dictionary's constructor,
    // where the dictionary's rules apply.
    CmKeyedContainer(const CmKeyedContainer&) = delete;
    CmKeyedContainer& operator=(const CmKeyedContainer&) = delete;
    ~CmKeyedContainer() override { removeAll(); }

    // A new entry; false for a null key and when an entry with an equal key
    // is present (key and value are then not touched).
    bool add(CmObject* key, CmObject* value)
    {
        if (!key || containsKey(key))
            return false;
        auto* association = new (std::nothrow) CmAssociation(key, value);
        if (!association)
            return false;
        if (!Base::add(association))
        {
            association->release();
            return false;
        }
        // The new association is the dictionary's alone, also when sharing.
        if (this->ownership == CmContainer::kSharing)
            association->release();
        return true;
    }

    // Only an association whose key is not present yet. A dictionary that
    // releases its keys and values takes over those a restored association
    // holds.
    bool add(CmObject* object) override
    {
        if (!object || !object->isTypeOf("CmAssociation", true))
            return false;
        auto* association = static_cast<CmAssociation*>(object);
        if (containsKey(association->getKey()) || !Base::add(object))
            return false;
        if (releasesParts())
            association->handOverParts();
        return true;
    }

    // The associations read come with their keys and values; a dictionary
    // that releases those takes them over once its mode is read.
    bool readBinary(FObjectArchive& archive) override
    {
        const bool complete = Base::readBinary(archive);
        handOverEntryParts();
        return complete;
    }
    bool restoreAttributes(FAttributes* attributes) override
    {
        const bool restored = Base::restoreAttributes(attributes);
        handOverEntryParts();
        return restored;
    }

    CmAssociation* findAssociation(const CmObject* key) const
    {
        if (!key)
            return nullptr;
        CmAssociation probe(const_cast<CmObject*>(key));
        return static_cast<CmAssociation*>(Base::findEqual(&probe));
    }
    bool containsKey(const CmObject* key) const { return findAssociation(key) != nullptr; }
    std::int32_t countKey(const CmObject* key) const
    {
        if (!key)
            return 0;
        CmAssociation probe(const_cast<CmObject*>(key));
        return Base::countEqual(&probe);
    }
    // The stored key equal to the given one.
    CmObject* getKey(const CmObject* key) const
    {
        CmAssociation* association = findAssociation(key);
        return association ? association->getKey() : nullptr;
    }
    CmObject* getValue(const CmObject* key) const
    {
        CmAssociation* association = findAssociation(key);
        return association ? association->getValue() : nullptr;
    }
    // Replaces the value of an entry: the old value is released by the mode,
    // the new one taken over. False when the key is absent.
    bool setValue(const CmObject* key, CmObject* value)
    {
        CmAssociation* association = findAssociation(key);
        if (!association)
            return false;
        CmObject* old = association->getValue();
        association->setValue(value);
        releaseEntryPart(old);
        return true;
    }
    bool removeKey(const CmObject* key)
    {
        CmAssociation* association = findAssociation(key);
        if (!association)
            return false;
        CmObject* entryKey = association->getKey();
        CmObject* value = association->getValue();
        // The container releases the association in kOwning and kSharing;
        // in the other modes the dictionary's one reference goes here.
        Base::remove(association);
        if (this->ownership != CmContainer::kOwning && this->ownership != CmContainer::kSharing)
            association->release();
        releaseEntryPart(entryKey);
        releaseEntryPart(value);
        return true;
    }

    void removeAll() override
    {
        // The entries leave the container first, so that code run by a
        // release sees an empty dictionary.
        CmArray entries(this->count(), CmArray::kDoubling);
        entries.addAll(*this);
        const std::int16_t mode = this->ownership;
        this->ownership = CmContainer::kNotOwning;
        Base::removeAll();
        this->ownership = mode;
        for (std::int32_t i = 0; i < entries.count(); ++i)
        {
            auto* association = static_cast<CmAssociation*>(entries.at(i));
            releaseEntryPart(association->getKey());
            releaseEntryPart(association->getValue());
            association->release();
        }
    }

    bool containsEqual(const CmObject* key) const override { return containsKey(key); }
    CmObject* findEqual(const CmObject* key) const override { return getKey(key); }
    std::int32_t countEqual(const CmObject* key) const override { return countKey(key); }
    bool remove(CmObject* key) override { return removeKey(key); }

    // Takes the other's mode and its entries: clones of the associations
    // (and so of their keys and values) when owning; else the same
    // associations, each with a reference of this dictionary's own, since
    // every dictionary lets go of one reference to each of its associations.
    // When sharing, the keys and values get a reference of its own as well,
    // so that either dictionary can release them.
    bool copyFrom(const CmContainer& other) override
    {
        this->ownership = other.getOwnership();
        AutoDelete<CmIterator> iterator(other.newIterator());
        while (!iterator->isDone())
        {
            CmObject* element = iterator->next();
            if (this->ownership == CmContainer::kOwning)
            {
                CmObject* copy = element->clone();
                if (copy && !add(copy))
                    discard(copy);
                continue;
            }
            if (!add(element))
                continue;
            auto* association = static_cast<CmAssociation*>(element);
            if (this->ownership != CmContainer::kSharing)
                association->addRef(); // when sharing, add took it
            else
            {
                if (association->getKey())
                    association->getKey()->addRef();
                if (association->getValue())
                    association->getValue()->addRef();
            }
        }
        return true;
    }

private:
    bool releasesParts() const
    {
        return this->ownership == CmContainer::kOwning || this->ownership == CmContainer::kSharing;
    }

    void handOverEntryParts()
    {
        if (!releasesParts())
            return;
        AutoDelete<CmIterator> iterator(this->newIterator());
        while (!iterator->isDone())
            static_cast<CmAssociation*>(iterator->next())->handOverParts();
    }

    void releaseEntryPart(CmObject* object)
    {
        if (object)
            this->releaseItem(object);
    }

    // A cloned entry that was refused, with the clones of its key and value.
    static void discard(CmObject* copy)
    {
        if (copy->isTypeOf("CmAssociation", true))
        {
            auto* association = static_cast<CmAssociation*>(copy);
            if (association->getKey())
                association->getKey()->release();
            if (association->getValue())
                association->getValue()->release();
        }
        copy->release();
    }
};
