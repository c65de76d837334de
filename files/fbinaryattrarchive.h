#pragma once

// FBinaryAttrArchive: the binary attribute format, the compact byte form of
// an attribute tree (FAttributes) with the objects it holds. Trees inside
// object archives, wrapped components and remote calls travel in it.
//
// A set is an int32 count and that many attributes; an attribute is its
// name (string binary form), an int16 type (1 integer, 4 double, 8 text,
// 2 object; other types carry no payload) and the payload. Objects carry an
// int16 code: 6 a nested set, 2/3/4/5 integer, double, text and set lists,
// 7 a binary block, 201 an object list, 20 an object record (class name,
// int64 id, set) and 21 a further mention of a recorded object by its id.
// Codes 1 and 8 (objects in the form of the enclosing object archive) and
// 41, 101 and 108 are read but never written. The tree holds the objects of
// codes 1 and 8 as its parts, so one that would come to contain the tree
// (the archive refuses it) is left out like any unreadable object. A tree
// whose records hold themselves once mentions are resolved (a record
// mentioning its own id inside itself, records mentioning each other) does
// not read, and no mention is resolved: the records would never be freed
// (recordringfinder.h). Numbers follow the stream's byte order
// (little-endian unless it swaps).
//
// One archive serves one write or one read on the calling thread; the two
// lists of its base are not used by this format.

#include "base/fstring.h"
#include "files/blockreader.h"
#include "files/fattrarchive.h"
#include "files/recordringfinder.h"
#include "files/typememo.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class BlockWriter;
class CmObject;
class ConstString;
class FObjectList;
class FStringIDAttribute;
class FAttributes;
class FObjectArchive;
class FXmlInstance;
class FXmlReference;

class FBinaryAttrArchive : public FAttrArchive
{
public:
    // Sets nest at most this deep when read, so that a damaged or hostile
    // stream cannot exhaust the stack.
    static constexpr std::int32_t kMaxDepth = 256;

    // objectArchive may be null; only the object codes 1 and 8 need it.
    FBinaryAttrArchive(FStream* stream, std::int32_t mode, FObjectArchive* objectArchive = nullptr)
        : FAttrArchive(stream, mode), objectArchive(objectArchive)
    {
    }

    // False when an object could not be stored (its storeAttributes failed,
    // or it is a record whose object could not be made) or the stream took
    // less than it was given.
    [[nodiscard]] bool write(FAttributes* set);
    // Reads one set into target, then resolves the further mentions; false
    // on damaged data or a mention of an id that no record carries (what was
    // read stays in target).
    [[nodiscard]] bool read(FAttributes* target);

    // Decides which classes a read may name (an object record or a named
    // object); the archive objects of codes 1 and 8 are refused whenever a
    // filter is set. A class it refuses fails the whole read, before any
    // object of that class is made. For readers of data from outside that
    // expects only a few classes (remote calls).
    using ClassFilter = bool (*)(const char* className);
    void setClassFilter(ClassFilter filter) { classFilter = filter; }

private:
    [[nodiscard]] bool writeAttributes(FAttributes* set);
    // A name in the string binary form.
    [[nodiscard]] bool writeName(const ConstString& name);
    // A text of either width in the string binary form.
    [[nodiscard]] bool writeText8(const char* text);
    [[nodiscard]] bool writeText16(const char16_t* text);
    // An object code with the count of what follows.
    void writeCode(std::int16_t code, std::int32_t count);
    // What an object value is written as.
    enum class ObjectKind : std::uint8_t
    {
        Set,
        Block,
        Integers,
        Doubles,
        Texts,
        Sets,
        Objects,
        // A list of another kind: written as an object.
        OtherList,
        Mention,
        Object,
    };
    static ObjectKind classify(const CmObject* object);
    [[nodiscard]] bool writeObjectValue(CmObject* object);
    void writeMention(std::int64_t id);
    // Code 21 and the id for an object written before (or an unresolved
    // mention), else code 20 and the record.
    [[nodiscard]] bool writeObjectOrMention(CmObject* object);
    [[nodiscard]] bool writeRecord(CmObject* object, std::int64_t id);

    // An attribute's name as read: a view of the stream's bytes (a plain
    // 8-bit name read from memory) or the text read, made 8-bit.
    struct ReadName
    {
        const char* view = nullptr;
        String text;

        // A new value of the name; one made from the text takes over its
        // characters.
        FStringIDAttribute* makeValue();
        // One with room for a text of textBytes bytes (withTextRoom).
        FStringIDAttribute* makeValue(std::size_t textBytes);
        // One with room for an object of objectBytes bytes (withObjectRoom).
        FStringIDAttribute* makeValueWithObjectRoom(std::size_t objectBytes);
        const char* key();
    };

    [[nodiscard]] bool readName(ReadName& name);
    [[nodiscard]] bool readAttributes(FAttributes* target, std::int32_t depth);
    // The values of a set after their count.
    [[nodiscard]] bool readValues(FAttributes* target, std::int32_t count, std::int32_t depth);
    // Room for how many of count values a set is made with at once.
    std::int32_t roomToMake(std::int32_t count) const;
    // A new value of the name with the text seen, held in its own block;
    // null for an empty text, and for bytes that are not UTF-8 where the
    // text says it is.
    FStringIDAttribute* readTextInPlace(ReadName& name, const BlockReader::TextView& seen);
    // The readers of object values take the name as read.
    [[nodiscard]] bool readObjectValue(FAttributes* target, ReadName& name, std::int32_t depth);
    // The object owned under the name, without a lookup; false (the object
    // released) when the list cannot grow.
    static bool appendObject(FAttributes* target, ReadName& name, CmObject* object);
    [[nodiscard]] FAttributes* readSet(std::int32_t depth);
    [[nodiscard]] FXmlInstance* readRecord(std::int32_t depth);
    [[nodiscard]] FXmlReference* readMention();
    [[nodiscard]] bool readStringList(FAttributes* target, ReadName& name, bool utf8);
    [[nodiscard]] bool readBlock(FAttributes* target, ReadName& name);
    [[nodiscard]] bool readArchivedObjects(FAttributes* target, ReadName& name);
    [[nodiscard]] bool readArchivedItems(FObjectList* items, std::int32_t count);
    [[nodiscard]] bool readArchivedObject(FAttributes* target, const char* name);
    [[nodiscard]] bool readNamedObjects(FAttributes* target, ReadName& name, std::int32_t depth);
    [[nodiscard]] bool readNamedObject(FAttributes* target, ReadName& name, std::int32_t depth);
    [[nodiscard]] CmObject* readNamedClassObject(std::int32_t depth, bool& classRead);

    FObjectArchive* objectArchive;
    ClassFilter classFilter = nullptr;
    // A read met a class the filter refuses.
    bool refusedClass = false;
    // Writing: the block the values go into and what the objects met are
    // written as, while write runs.
    BlockWriter* out = nullptr;
    TypeMemo<ObjectKind>* kinds = nullptr;
    // Writing: the objects written so far, with their ids.
    std::unordered_map<const CmObject*, std::int64_t> written;
    // Reading: the values' source while read runs.
    BlockReader* in = nullptr;
    // Reading: the records by id, the mentions waiting for them, and which
    // records hold which.
    std::unordered_map<std::int64_t, FXmlInstance*> records;
    std::vector<FXmlReference*> pending;
    RecordRingFinder rings;
};
