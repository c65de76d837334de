#pragma once

// The list kinds that an attribute tree (FAttributes) holds as object values:
// integers, doubles, texts, objects and nested attribute sets appended under
// one name, each with a cursor for reading item by item, and FAttrBuffer, a
// binary block that points at bytes owned by someone else.
//
// None of these classes is known to the class registry: they exist only
// inside attribute trees. Copies copy the content.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/tarray.h"

#include <cstdint>

class FAttributes;

class FAttrList : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FAttrList, CmObject)

    virtual std::int32_t count() const = 0;

    // The index of the item the next read returns.
    std::int32_t getCursor() const { return cursor; }
    void rewind() { cursor = 0; }
    // The index of the item to read now, advancing the cursor; -1 at the
    // end, which puts the cursor back to the first item.
    std::int32_t takeCursor();

protected:
    // The lists double when full: a list read from a large document gets
    // one item at a time, and a fixed step would copy it over and over.
    static constexpr std::int32_t kGrowth = -1;

private:
    std::int32_t cursor = 0;
};

class FIntList : public FAttrList
{
public:
    DECLARE_CLASS_NAMES(FIntList, FAttrList)

    FIntList() : items(0, kGrowth) {}
    FIntList(const FIntList& other) = default;
    CmObject* clone() const override { return new FIntList(*this); }

    std::int32_t count() const override { return items.count(); }
    bool append(std::int64_t value) { return items.add(value); }
    std::int64_t at(std::int32_t index) { return *items.at(index); }

private:
    TArray<std::int64_t> items;
};

class FFloatList : public FAttrList
{
public:
    DECLARE_CLASS_NAMES(FFloatList, FAttrList)

    FFloatList() : items(0, kGrowth) {}
    FFloatList(const FFloatList& other) = default;
    CmObject* clone() const override { return new FFloatList(*this); }

    std::int32_t count() const override { return items.count(); }
    bool append(double value) { return items.add(value); }
    double at(std::int32_t index) { return *items.at(index); }

private:
    TArray<double> items;
};

// Texts of 16-bit characters. An owning list holds its own copies and frees
// them with the list; any other list points at its callers' texts, which
// must outlive it.
class FStringList : public FAttrList
{
public:
    DECLARE_CLASS_NAMES(FStringList, FAttrList)

    explicit FStringList(bool owning) : items(0, kGrowth), owning(owning) {}
    // An owning list gives the copy its own copies of the texts.
    FStringList(const FStringList& other);
    FStringList& operator=(const FStringList&) = delete;
    ~FStringList() override;
    CmObject* clone() const override { return new FStringList(*this); }

    std::int32_t count() const override { return items.count(); }
    bool isOwning() const { return owning; }
    // Appends a copy (owning list) or the pointer; false for a null text or
    // when memory runs out.
    bool append(const char16_t* text);
    const char16_t* at(std::int32_t index) { return *items.at(index); }
    // Replaces every text by an owned copy; the list owns its texts after.
    bool makeOwning();

private:
    TArray<const char16_t*> items;
    bool owning;
};

// Framework objects. An owning list takes over the reference handed to
// append and releases its items; any other list never touches their counts.
class FObjectList : public FAttrList
{
public:
    DECLARE_CLASS_NAMES(FObjectList, FAttrList)

    explicit FObjectList(bool owning);
    FObjectList(const FObjectList& other) = default;
    CmObject* clone() const override { return new FObjectList(*this); }

    std::int32_t count() const override { return objects.count(); }
    bool isOwning() const { return objects.getOwnership() == CmContainer::kOwning; }
    // False when the array cannot grow; an owning list then releases the
    // object.
    bool append(CmObject* object);
    CmObject* at(std::int32_t index) const { return objects.at(index); }

private:
    CmArray objects;
};

// Nested attribute sets; the list owns a reference to each.
class FSubList : public FAttrList
{
public:
    DECLARE_CLASS_NAMES(FSubList, FAttrList)

    FSubList();
    FSubList(const FSubList& other) = default;
    CmObject* clone() const override { return new FSubList(*this); }

    std::int32_t count() const override { return sets.count(); }
    // Takes over the caller's reference (released when the array cannot
    // grow).
    bool append(FAttributes* set);
    FAttributes* at(std::int32_t index) const;

private:
    CmArray sets;
};

// A binary block over bytes owned by someone else, which must outlive it; it
// never frees them, and its copies point at the same bytes.
class FAttrBuffer : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FAttrBuffer, CmObject)

    FAttrBuffer(const void* data, std::uint32_t size) : data(data), size(size) {}
    FAttrBuffer(const FAttrBuffer& other) = default;
    CmObject* clone() const override { return new FAttrBuffer(*this); }

    const void* getData() const { return data; }
    std::uint32_t getSize() const { return size; }

private:
    const void* data;
    std::uint32_t size;
};
