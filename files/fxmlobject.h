#pragma once

// Object records: stand-ins for objects inside a stored attribute tree. The
// readers of the stored forms make them; the getters of FAttributes that
// hand out objects ask a record for its object.
//
// FXmlInstance carries an object's identity, its class name and the
// attributes its storeAttributes produced, and creates the live object the
// first time it is asked for it (once: a class the registry does not know,
// or a failed restore, leaves it failed for good). FXmlReference stands for
// a further mention of an object recorded elsewhere in the same tree.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class FAttributes;

class FXmlObject : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FXmlObject, CmObject)

    explicit FXmlObject(std::int64_t id) : id(id) {}

    // The object's identity within one stored tree.
    std::int64_t getID() const { return id; }

    // Records are found in tables by their ids.
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    std::int32_t hash(std::int32_t tableSize) const override;

    // The live object, null when it cannot be made. Borrowed.
    virtual CmObject* getObject() = 0;
    // The stored state, null once creation was attempted. Borrowed.
    virtual FAttributes* getAttributes() = 0;
    virtual bool hasClass(const char* name) = 0;

    // The object of an item of a tree: a record's object, any other object
    // as it is. Borrowed.
    static CmObject* resolve(CmObject* item);
    // The id an object is stored under in one tree: a record's own, any
    // other object's address (in full, so that ids stay unique with 64-bit
    // addresses).
    static std::int64_t idOf(const CmObject* object);
    // The class name a live object is stored under: the persistent name of
    // its class record, its className when it has none.
    static const char* storedClassNameOf(const CmObject* object);

private:
    std::int64_t id;
};

class FXmlInstance : public FXmlObject
{
public:
    DECLARE_CLASS_NAMES(FXmlInstance, FXmlObject)

    // Takes over the caller's reference to attributes.
    FXmlInstance(std::int64_t id, const char* className, FAttributes* attributes);
    // Shares the object and the attributes with the other record.
    FXmlInstance(const FXmlInstance& other);
    FXmlInstance& operator=(const FXmlInstance&) = delete;
    ~FXmlInstance() override;
    CmObject* clone() const override { return new FXmlInstance(*this); }

    // Creates the object on the first call. Asked again while the object
    // restores itself (its state mentions this record), it answers null.
    CmObject* getObject() override;
    FAttributes* getAttributes() override { return attributes; }
    bool hasClass(const char* name) override { return storedClassName.equals8(name); }
    const FString& getClassName() const { return storedClassName; }
    // True once getObject was tried and gave no object.
    bool hasFailed() const { return !object && !attributes; }

private:
    CmObject* object = nullptr;
    FAttributes* attributes;
    FString storedClassName;
};

class FXmlReference : public FXmlObject
{
public:
    DECLARE_CLASS_NAMES(FXmlReference, FXmlObject)

    // Unresolved; also the key of lookups by id.
    explicit FXmlReference(std::int64_t id) : FXmlObject(id) {}
    // A mention of the record (a reference added); null gives id 0.
    explicit FXmlReference(FXmlObject* record);
    FXmlReference(const FXmlReference& other);
    FXmlReference& operator=(const FXmlReference&) = delete;
    ~FXmlReference() override;
    CmObject* clone() const override { return new FXmlReference(*this); }

    CmObject* getObject() override { return target ? target->getObject() : nullptr; }
    FAttributes* getAttributes() override { return target ? target->getAttributes() : nullptr; }
    bool hasClass(const char* name) override { return target && target->hasClass(name); }

    FXmlObject* getTarget() const { return target; }
    // Adds a reference to the record.
    void setTarget(FXmlObject* record);

private:
    FXmlObject* target = nullptr;
};
