#pragma once

// FAttributes: the attribute tree into which every persistent object stores
// its state (CmObject::storeAttributes) and from which it restores it. It
// keeps a name-keyed FAttributeList; besides integers, doubles and texts its
// values can be nested FAttributes, lists appended under one name
// (fattrlist.h), binary blocks, live objects and object records
// (fxmlobject.h). Getters that hand out objects resolve records first.
// The tree itself is stored in the binary attribute format
// (FBinaryAttrArchive) or as an XML object document (FXmlAttrArchive); the
// readers of both forms keep an empty text as a value, so an object stored
// with one (an empty CmString) is made again from it.
//
// The classes of base/ reach the tree through AttributeAccess
// (base/attributeaccess.h), which this library installs
// (fattributesaccess.cpp) during static initialisation.
//
// Components reach the tree through IAttributes, whose values travel as
// FVariant. The tree's own operations and the interface share several names
// with different results (bool here, 0 for success there), so the interface
// is a face object of the tree that forwards to it.
//
// Registered as "FAttributes", written under its alias "Attributes", and
// made by the class ID of IAttributes, which answers the interface.
//
// Not thread-safe: one thread uses a tree at a time.

#include "base/cmobject.h"
#include "base/fattributelist.h"
#include "base/iattributes.h"

#include <cstddef>
#include <cstdint>

class ConstString;
class FStringIDAttribute;
class String;

class FAttributes : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FAttributes, CmObject)

    // The name under which restoreAttributeList and storeAttributeList keep
    // a loose attribute list by default.
    static constexpr const char* kAdditionalAttributes = "Additional Attributes";

    FAttributes() : face(*this) {}
    // A new empty tree whose block has room behind it for the array of its
    // first count values, so that a tree and its values' array take one
    // block (readers, which know the count).
    static FAttributes* withListRoom(std::int32_t count);

    // Trees live in blocks of the general heap, with room or without.
    struct ListRoom
    {
        std::size_t bytes;
    };
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, ListRoom room);
    static void operator delete(void* block);
    static void operator delete(void* block, ListRoom room);
    // Clones every value without the local mark; owned nested objects are
    // cloned, shared and plain ones shared.
    FAttributes(const FAttributes& other);
    FAttributes& operator=(const FAttributes&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    CmObject* clone() const override { return new FAttributes(*this); }

    // Makes target use this tree's list (and the mirror image): both then
    // hold the same values and see each other's changes. True.
    // The binary attribute format (fbinaryattrarchive.h) on the archive's
    // stream; reading resolves the mentions of recorded objects.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;

    bool storeAttributes(FAttributes* target) override;
    bool restoreAttributes(FAttributes* source) override;

    IAttributes* asInterface() { return &face; }

    // ---- Setters: each replaces an existing value of the name ----

    bool setInt64(const char* name, std::int64_t value);
    bool setDouble(const char* name, double value);
    // The text in its own width; without copy the tree points at the
    // caller's characters, which must outlive the value.
    bool setString(const char* name, const ConstString& text, bool copy);
    // As setString; a null text removes the attribute and answers false.
    bool setWideText(const char* name, const char16_t* text, bool copy);
    bool setAnsiText(const char* name, const char* text, bool copy);
    // Owned: the tree takes over the caller's reference; else a plain
    // pointer. A null object changes nothing and answers true.
    bool setObject(const char* name, CmObject* object, bool owned);
    // The same, but a null object removes the attribute.
    bool replaceObject(const char* name, CmObject* object, bool owned);
    // With copyBytes a copy of the bytes; otherwise a block pointing at the
    // caller's bytes, which must outlive the value. True.
    bool setBinary(const char* name, const void* data, std::uint32_t size, bool copyBytes);
    // A new set filled by the object's storeAttributes, kept under name;
    // false (nothing stored) when that fails.
    bool storeObject(const char* name, CmObject* object);
    // The same, appended to the attribute-set list of the name; with
    // flatten the new set is made a snapshot first (flattenObjects).
    bool storeList(const char* name, CmObject* object, bool flatten = false);

    // ---- Getters ----

    // Integers as they are, floats truncated toward zero, texts parsed as
    // signed decimals (leading characters that are not part of a number
    // skipped); false for texts that do not parse, other types or absence.
    bool getInt64(const char* name, std::int64_t& out);
    // The same, taking the low bits of the 64-bit value.
    template <class Int> bool getInt(const char* name, Int& out)
    {
        std::int64_t value = 0;
        if (!getInt64(name, value))
            return false;
        out = static_cast<Int>(value);
        return true;
    }
    std::int64_t getInt64Value(const char* name);
    // True in out when the value is greater than 0.
    bool getBool(const char* name, bool& out);
    // Floats as they are, integers converted, texts parsed.
    bool getDouble(const char* name, double& out);
    bool getFloat(const char* name, float& out);
    // Texts only, in the value's width; out unchanged otherwise.
    bool getString(const char* name, String& out);
    const char16_t* getWideText(const char* name);
    const char* getText8(const char* name);
    // The object of an object or interface value (a record resolved), of
    // className when given, with a reference added for the caller.
    CmObject* getObjectOfClass(const char* name, const char* className = nullptr);
    // The nested set of the name. Borrowed; records are not resolved.
    FAttributes* getAttributes(const char* name) const;
    // The object's restoreAttributes with the nested set of the name; false
    // when there is none.
    bool restoreObject(const char* name, CmObject* object);
    // The same with the next set of the attribute-set list of the name;
    // false when the list is exhausted.
    bool restoreNext(const char* name, CmObject* object);

    // ---- Lists ----

    bool appendInt(const char* name, std::int64_t value);
    bool appendFloat(const char* name, double value);
    // copy decides whether the list owns its texts; false for a null text
    // or when the existing list decided otherwise.
    bool appendString(const char* name, const char16_t* text, bool copy);
    // owning: the list takes over the caller's reference. False when the
    // existing list's ownership differs.
    bool appendObject(const char* name, CmObject* object, bool owning);
    // The list takes over the caller's reference.
    bool appendSubAttributes(const char* name, FAttributes* set);

    // The item at the cursor, advancing it; at the end false (or null) and
    // the cursor back to the first item.
    bool nextInt(const char* name, std::int64_t& out);
    bool nextFloat(const char* name, double& out);
    bool nextString(const char* name, String& out);
    // With a reference added; null (cursor still advanced) for an item that
    // is not of className when given.
    CmObject* nextObject(const char* name, const char* className = nullptr);
    // With a reference added.
    FAttributes* nextSubAttributes(const char* name);

    std::int32_t countList(const char* name);
    bool rewindList(const char* name);
    // Every list cursor of the tree to 0, nested sets included.
    void rewindAll();

    // ---- Binary blocks ----

    // A memory stream's data, a CmBuffer's memory (its allocated size) or an
    // FAttrBuffer's bytes; null or 0 for anything else.
    const void* getBinaryData(const char* name);
    std::uint32_t getBinarySize(const char* name);
    // The bytes and size of an object that is a binary block, as the two
    // getters above answer them; false for other objects.
    static bool binaryBlockOf(CmObject* object, const void*& data, std::uint32_t& size);
    // Copies size bytes when the block holds at least that many.
    bool getBinary(const char* name, void* buffer, std::uint32_t size);

    // Turns the tree in place into a snapshot that depends on no live object
    // and on no memory it does not own: live objects become object records
    // (an object met twice one record and one mention), borrowed texts,
    // texts of lists and binary blocks become owned copies. False when an
    // object could not be recorded; what was replaced stays replaced.
    bool flattenObjects();

    bool removeAttribute(const char* name) { return list.remove(name); }
    void removeAll() { list.removeAll(); }

    // The values in name order, for the writers of the stored forms.
    const FAttributeList& getList() const { return list; }

    // ---- Loose attribute lists ----

    // Copies the integers, floats, texts and objects of source that are
    // neither transient nor raw pointers into a new set kept owned in target
    // under name (kAdditionalAttributes when null). Texts and objects are
    // referenced, not copied or counted. Nothing is stored when no value
    // qualifies.
    static void storeAttributeList(FAttributes* target, const FAttributeList& source, const char* name);
    // The mirror image: texts copied, objects (records resolved) stored
    // owned with a reference added; with onlyMissing, names that target
    // already holds are skipped. False when source has no such set.
    static bool restoreAttributeList(const FAttributes* source, FAttributeList& target, const char* name,
                                     bool onlyMissing);

private:
    friend class FBinaryAttrArchive;
    friend class XmlObjectReader;

    // The IAttributes face: counts and interfaces are the tree's.
    class Face : public IAttributes
    {
    public:
        explicit Face(FAttributes& tree) : tree(tree) {}

        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return tree.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return tree.addRef(); }
        std::uint32_t release() override { return tree.release(); }

        std::int32_t set(const char* name, const FVariant& value) override;
        std::int32_t append(const char* name, const FVariant& value) override;
        std::int32_t setBinary(const char* name, const void* data, std::uint32_t size,
                               bool copyBytes) override;
        std::int32_t get(const char* name, FVariant& value) override;
        std::int32_t next(const char* name, FVariant& value) override;
        std::int32_t count(const char* name) override { return tree.countList(name); }
        std::int32_t rewindList(const char* name) override { return tree.rewindList(name) ? 0 : 1; }
        std::int32_t rewindAll() override;
        std::int32_t getBinary(const char* name, void* buffer, std::uint32_t size) override;
        std::uint32_t getBinarySize(const char* name) override { return tree.getBinarySize(name); }

    private:
        FAttributes& tree;
    };

    FStringIDAttribute* find(const char* name) const { return list.find(name); }
    // The object value of the name (no records resolved), null otherwise.
    CmObject* objectValue(const char* name) const;
    template <class List> List* listOf(const char* name) const;
    // The list of the name, made and stored owned when there is none; null
    // when another kind of value holds the name.
    template <class List, class... Args> List* listFor(const char* name, Args... args);
    bool storeFilled(const char* name, CmObject* object, bool append, bool flatten);

    Face face;
    FAttributeList list;
};
