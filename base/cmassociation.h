#pragma once

// CmAssociation: a key object paired with a value object, the entry of the
// dictionaries (CmDictionary, CmHashDictionary, CmBTreeDictionary). It
// compares, tests equality and hashes by its key alone.
//
// An association does not count references to its key and value: it only
// points to them, and the dictionary that holds it manages their references.
// Copies, however, clone the key and the value, and the copy's clones are
// then managed by whoever holds the copy.
//
// One made again from a stored form (readBinary, restoreAttributes) is
// handed a reference to its key and to its value, and holds them until a
// dictionary that counts its entries takes it in (handOverParts): a restored
// association that stays on its own, or that a dictionary refuses, releases
// them when it goes.

#include "base/cmobject.h"

class CmAssociation : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmAssociation, CmObject)

    CmAssociation(CmObject* key = nullptr, CmObject* value = nullptr) : key(key), value(value) {}
    CmAssociation(const CmAssociation& other);
    // The parts it holds are released before the other's are cloned.
    CmAssociation& operator=(const CmAssociation& other);
    ~CmAssociation() override;

    CmObject* getKey() const { return key; }
    CmObject* getValue() const { return value; }
    // While the association holds its parts, the one replaced is released
    // and the caller's reference to the new one is taken over.
    void setKey(CmObject* object) { replacePart(key, object); }
    void setValue(CmObject* object) { replacePart(value, object); }
    // The references a restore handed the association go to the caller (a
    // dictionary that releases its keys and values); afterwards it only
    // points to its parts, as any other association.
    void handOverParts() { holdsParts = false; }

    // The key's hash; without a key, the association's own.
    std::int32_t hash(std::int32_t tableSize) const override;
    // True for another association whose key is equal to this one's; an
    // association without a key is equal to nothing.
    bool isEqual(const CmObject* other) const override;
    // The keys' comparison; -1 without a key or for an object that is no
    // association.
    std::int32_t compare(const CmObject* other) const override;
    // The key, then the value, as shared objects of the archive.
    bool writeBinary(FObjectArchive& archive) override;
    // Reads the key and the value, and holds them. True when a key came back
    // and the archive read without failure; a value written as null reads
    // back as null.
    bool readBinary(FObjectArchive& archive) override;
    // The key as the object attribute "Key", the value as "Obj". Restoring
    // holds the references the tree hands out, as reading does. True.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    CmObject* clone() const override { return new CmAssociation(*this); }

private:
    static const CmAssociation* asAssociation(const CmObject* object);
    void replacePart(CmObject*& part, CmObject* object);
    // Releases the parts when it holds them; it holds none afterwards.
    void dropParts();

    CmObject* key;
    CmObject* value;
    bool holdsParts = false;
};
