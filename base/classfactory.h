#pragma once

// ClassFactory: the class registry. It keeps the MetaClass records by class
// name and by class ID and creates objects from either. All records register
// before main; afterwards the tables are only read, so lookups take no lock.
// No duplicates are refused: lookups walk a bucket from its head, so the
// earliest registration of a name or ID wins.

#include "base/fobject.h"
#include "base/metaclass.h"
#include "base/thashtable.h"

class IStringResult;

namespace MetaClasses
{

// Table elements: a record and the key it is found by.
struct SorterByName
{
    const char* name = nullptr;
    MetaClass* metaClass = nullptr;

    // Names compare byte for byte; elements without a name never match.
    bool operator==(const SorterByName& other) const;
    // (h * 64 + byte) mod bucketCount over the bytes taken as signed values.
    static std::int32_t hash(const SorterByName* element, std::int32_t bucketCount);
};

struct SorterByCID
{
    const FUID* classID = nullptr;
    MetaClass* metaClass = nullptr;

    bool operator==(const SorterByCID& other) const;
    // The sum of the ID's four words, mod bucketCount.
    static std::int32_t hash(const SorterByCID* element, std::int32_t bucketCount);
};

} // namespace MetaClasses

class ClassFactory : public FObject
{
public:
    DECLARE_CLASS_NAMES(ClassFactory, FObject)

    // The registry, created on first use; null after the singletons were
    // deleted at exit.
    static ClassFactory* instance(bool create = true);

    MetaClass* findByName(const char* name);
    MetaClass* findByClassID(const FUID& classID);

    // A new object of the named class, or null. A name that no class has is
    // also tried as a class ID in the 32-hex-digit form.
    FUnknown* createByName(const char* name);
    FUnknown* createByClassID(const FUID& classID);

    // Hands the receiver the text under which the object's class is known:
    // an FObject's class name (with usePersistentName the name its objects
    // are written under), or the class ID, as 32 hex digits, of an object that
    // answers IPersistentState (with usePersistentName only when a class is
    // registered under that ID). False when neither applies.
    bool writeClassIdentity(FUnknown* object, IStringResult* receiver, bool usePersistentName);

private:
    friend class MetaClass;
    friend class FObject;

    static constexpr std::int32_t kBucketCount = 10;

    ClassFactory() = default;
    void registerClass(MetaClass* metaClass);

    THashTable<MetaClasses::SorterByName> names{MetaClasses::SorterByName::hash, kBucketCount};
    THashTable<MetaClasses::SorterByCID> classIDs{MetaClasses::SorterByCID::hash, kBucketCount};
};
