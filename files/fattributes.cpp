/*
 * Holds a tree of named integers, floats, texts and objects in a keyed list, and offers it to C++
 * callers directly and to components through the IAttributes face. Setters write into the list;
 * getters find the value by name and convert between kinds where that makes sense. The append
 * methods create a typed list object under a name on first use, and the next methods walk it with
 * a cursor kept in that list, so a second pass needs a rewind. Nested sets are FAttributes stored
 * as objects. The face translates variants to and from these methods and answers 0 for success and
 * 1 for failure.
 */
#include "files/fattributes.h"

#include "base/cmbuffer.h"
#include "base/cmdelegatingunknown.h"
#include "base/cmstring.h"
#include "base/fobjectarchive.h"
#include "base/fvariant.h"
#include "files/fattrlist.h"
#include "files/fbinaryattrarchive.h"
#include "files/fmemorystream.h"
#include "files/fxmlobject.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <typeinfo>

MetaClass FAttributes::metaClassRecord("FAttributes", createObject<FAttributes>, nullptr,
                                       &CmObject::metaClassRecord);

namespace
{

// Trees are written under the alias.
MetaClass attributesAlias(FAttributes::metaClassRecord, "Attributes");

// Components make a tree by the interface's ID and get the interface.
FUnknown* createAttributesInterface()
{
    // The new tree's first reference goes to the caller along with the interface pointer.
    return (new FAttributes)->asInterface();
}

MetaClass attributesByInterfaceID(nullptr, createAttributesInterface, &IAttributes::iid);

// The variant's kind without the owner flag.
std::uint16_t kindOf(const FVariant& value)
{
    // Without the mask an owning object variant would match no case in the switches of Face::set
    // and Face::append.
    return value.getType() & ~FVariant::kOwner;
}

// Gives the variant an owned reference to the object (its copy adds one).
void setOwnedObject(FVariant& value, CmObject* object)
{
    FVariant borrowed;
    borrowed.setObject(object);
    value = borrowed;
}

} // namespace

// The face is bound to the new tree rather than copied, so that the copy's interface works on the
// copy and not on the original.
FAttributes::FAttributes(const FAttributes& other) : CmObject(other), face(*this), list(other.list) {}

// Makes a tree and the array for count values in a single block: the tree comes first and
// roomFor(count) bytes follow it. The array therefore lives exactly as long as the tree's block
// and is never freed by itself.
FAttributes* FAttributes::withListRoom(std::int32_t count)
{
    const std::size_t bytes = FKeyedAttributeList::roomFor(count);
    auto* tree = new (ListRoom{bytes}) FAttributes;
    // The room lies behind the tree, at the tree's own alignment.
    tree->list.placeArray(tree + 1, count);
    return tree;
}

void* FAttributes::operator new(std::size_t size)
{
    // Plain new takes the same way with no extra bytes, so every tree comes from malloc and one
    // operator delete fits both kinds.
    return operator new(size, ListRoom{0});
}

void* FAttributes::operator new(std::size_t size, ListRoom room)
{
    if (void* block = std::malloc(size + room.bytes))
        return block;
    // A throwing operator new may not answer null, since the constructor would then run on a null
    // address.
    throw std::bad_alloc();
}

void FAttributes::operator delete(void* block)
{
    // Frees the tree together with any list room behind it, as both are one malloc block.
    std::free(block);
}

// The counterpart of the ListRoom form of new. The language calls it only when the constructor
// throws after that allocation; ordinary deletes use the form above.
void FAttributes::operator delete(void* block, ListRoom)
{
    std::free(block);
}

std::int32_t FAttributes::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IAttributes::iid)
    {
        // The face is a part of the tree and has no life of its own, so the reference is counted
        // on the tree.
        addRef();
        *obj = &face;
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

bool FAttributes::readBinary(FObjectArchive& archive)
{
    return FBinaryAttrArchive(archive.stream, FBinaryAttrArchive::kReading, &archive).read(this);
}

bool FAttributes::writeBinary(FObjectArchive& archive)
{
    return FBinaryAttrArchive(archive.stream, FBinaryAttrArchive::kWriting).write(this);
}

// Hands over the whole list through shareArrayOf instead of setting value after value.
// restoreAttributes does the same in the opposite direction.
bool FAttributes::storeAttributes(FAttributes* target)
{
    if (!target)
        return false;
    target->list.shareArrayOf(list);
    return true;
}

bool FAttributes::restoreAttributes(FAttributes* source)
{
    if (!source)
        return false;
    list.shareArrayOf(source->list);
    return true;
}

// ---- Setters ----

bool FAttributes::setInt64(const char* name, std::int64_t value)
{
    return list.setInt(name, value);
}

bool FAttributes::setDouble(const char* name, double value)
{
    return list.setFloat(name, value);
}

// The text keeps its width: wide text is stored wide, other text as 8-bit. The list's flag is the
// reverse of copy, so copy false becomes 1, and the caller's characters must then outlive the
// value.
bool FAttributes::setString(const char* name, const ConstString& text, bool copy)
{
    if (text.isWideString())
        return list.setWideString(name, text.text16(), copy ? 0 : 1);
    return list.setString(name, text.text8(), copy ? 0 : 1);
}

bool FAttributes::setWideText(const char* name, const char16_t* text, bool copy)
{
    // Null text removes the stored value and answers false, so false here does not mean that the
    // old value is still there.
    if (!text)
        return list.remove(name), false;
    return list.setWideString(name, text, copy ? 0 : 1);
}

bool FAttributes::setAnsiText(const char* name, const char* text, bool copy)
{
    if (!text)
        return list.remove(name), false;
    return list.setString(name, text, copy ? 0 : 1);
}

// With owned true the caller's reference passes to the tree; otherwise the tree only borrows the
// object, which must outlive the value. A null object answers true and leaves the stored value
// alone; replaceObject is the call that removes it.
bool FAttributes::setObject(const char* name, CmObject* object, bool owned)
{
    if (!object)
        return true;
    // Storing the object a value already holds: the value would refuse it,
    // so an owned reference handed over here must not be lost.
    if (FStringIDAttribute* value = find(name);
        value && value->getType() == FAttributeValue::kObject && value->getCmObject() == object)
    {
        // Nothing was handed over, so the value keeps the object with whatever ownership it had.
        if (!owned)
            return true;
        // The value already holds a reference, so the one handed over is surplus. With one held by
        // the value and one by the caller, the count goes from 2 to 1 and the object lives on.
        if (value->getFlags() & (FAttributeValue::kOwned | FAttributeValue::kShared))
            object->release();
        else
        {
            // The value only borrowed the object until now. It is emptied and set again as owned,
            // so that the reference handed over becomes the value's.
            value->clear();
            value->setObject(object, FAttributeValue::kOwned);
        }
        return true;
    }
    return list.setObject(name, object, owned ? FAttributeList::kOwned : 0);
}

bool FAttributes::replaceObject(const char* name, CmObject* object, bool owned)
{
    // Null means remove here, and the answer is true whether or not a value of that name existed.
    if (!object)
        return list.remove(name), true;
    return setObject(name, object, owned);
}

bool FAttributes::setBinary(const char* name, const void* data, std::uint32_t size, bool copyBytes)
{
    // A buffer's size is a signed 32-bit count.
    if ((!data && size > 0) || size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    // Both kinds of block are understood by binaryBlockOf. The size test above keeps this cast in
    // range: 2147483647 bytes pass, while 2147483648 would turn negative.
    CmObject* block = copyBytes ? static_cast<CmObject*>(new CmBuffer(data, static_cast<std::int32_t>(size)))
                                : new FAttrBuffer(data, size);
    // Owned, because the tree takes over the only reference to the block just made.
    return setObject(name, block, true);
}

// Lets the object write its state into a fresh set, then stores that set under the name or appends
// it to the name's list of sets. The set is filled before the tree is touched, so an object that
// fails to store itself leaves the tree as it was.
bool FAttributes::storeFilled(const char* name, CmObject* object, bool append, bool flatten)
{
    if (!object)
        return false;
    auto* set = new FAttributes;
    if (!object->storeAttributes(set))
    {
        set->release();
        return false;
    }
    if (flatten)
        set->flattenObjects();
    // setObject takes over the set's reference, so there is nothing to release afterwards.
    if (!append)
        return setObject(name, set, true);
    // A successful append passes the reference to the list. If the name already holds something
    // other than a list of sets, the append fails and the set is still ours to release.
    if (appendSubAttributes(name, set))
        return true;
    set->release();
    return false;
}

bool FAttributes::storeObject(const char* name, CmObject* object)
{
    return storeFilled(name, object, false, false);
}

// Each call adds one set to the list under the name, so three calls for "item" leave three sets
// that restoreNext reads back in the same order.
bool FAttributes::storeList(const char* name, CmObject* object, bool flatten)
{
    return storeFilled(name, object, true, flatten);
}

// ---- Getters ----

bool FAttributes::getInt64(const char* name, std::int64_t& out)
{
    FStringIDAttribute* value = find(name);
    if (!value)
        return false;
    switch (value->getType())
    {
    case FAttributeValue::kInteger:
        out = value->getInt64();
        return true;
    case FAttributeValue::kFloat:
    {
        // Truncated toward zero; doubles beyond the range saturate instead
        // of being undefined.
        const double number = value->getDouble();
        // Only a NaN differs from itself. It has no integer value, so the call fails and out keeps
        // its old content.
        if (number != number)
            return false;
        // The constant is not representable as a double and rounds up to 9223372036854775808, the
        // first value that no longer fits, hence the >=. The largest double below it,
        // 9223372036854774784, still converts exactly, and -2.7 becomes -2.
        if (number >= 9223372036854775807.0)
            out = std::numeric_limits<std::int64_t>::max();
        else if (number <= -9223372036854775808.0)
            out = std::numeric_limits<std::int64_t>::min();
        else
            out = static_cast<std::int64_t>(number);
        return true;
    }
    case FAttributeValue::kText:
        // Text is parsed anew on each read; the stored value stays text.
        return ConstString(value->text16()).scanInt64(out, 0, true);
    default:
        return false;
    }
}

// Answers 0 for a missing or unreadable value too; callers that must tell this from a stored 0
// need getInt64.
std::int64_t FAttributes::getInt64Value(const char* name)
{
    std::int64_t value = 0;
    return getInt64(name, value) ? value : 0;
}

bool FAttributes::getBool(const char* name, bool& out)
{
    std::int64_t value = 0;
    if (!getInt64(name, value))
        return false;
    // Only positive numbers count as true: -1 gives false, and so does a stored 0.5, because
    // getInt64 has already truncated it to 0.
    out = value > 0;
    return true;
}

bool FAttributes::getDouble(const char* name, double& out)
{
    FStringIDAttribute* value = find(name);
    if (!value)
        return false;
    switch (value->getType())
    {
    case FAttributeValue::kFloat:
        out = value->getDouble();
        return true;
    case FAttributeValue::kInteger:
        // Integers beyond 2^53 may lose their last digits: 9007199254740993 comes out as
        // 9007199254740992.
        out = static_cast<double>(value->getInt64());
        return true;
    case FAttributeValue::kText:
        return ConstString(value->text16()).scanFloat(out, 0, true);
    default:
        return false;
    }
}

bool FAttributes::getFloat(const char* name, float& out)
{
    double value = 0;
    if (!getDouble(name, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool FAttributes::getString(const char* name, String& out)
{
    FStringIDAttribute* value = find(name);
    // Numbers are not formatted as text here; any kind but text fails and leaves out unchanged.
    if (!value || value->getType() != FAttributeValue::kText)
        return false;
    if (value->isWideString())
        out.assign16(value->text16());
    else
        out.assign8(value->text8());
    return true;
}

const char16_t* FAttributes::getWideText(const char* name)
{
    FStringIDAttribute* value = find(name);
    // The characters belong to the value, so the pointer must not be used once the value is
    // replaced or removed.
    return value ? value->text16() : nullptr;
}

const char* FAttributes::getText8(const char* name)
{
    FStringIDAttribute* value = find(name);
    return value ? value->text8() : nullptr;
}

// The class is tested on the object that resolve answers, not on the stored one; a null className
// accepts any class. The result carries an added reference that the caller must release, unlike
// the borrowed pointer from objectValue.
CmObject* FAttributes::getObjectOfClass(const char* name, const char* className)
{
    FStringIDAttribute* value = find(name);
    if (!value)
        return nullptr;
    CmObject* object = FXmlObject::resolve(value->getCmObject());
    if (!object || (className && !object->isTypeOf(className, true)))
        return nullptr;
    object->addRef();
    return object;
}

// Answers the stored object as it is, borrowed and without resolve. Nested sets, lists and binary
// blocks are all reached through here.
CmObject* FAttributes::objectValue(const char* name) const
{
    FStringIDAttribute* value = find(name);
    return value && value->getType() == FAttributeValue::kObject ? value->getCmObject() : nullptr;
}

FAttributes* FAttributes::getAttributes(const char* name) const
{
    // Null also when the name holds an object of another class, as the cast then fails.
    return dynamic_cast<FAttributes*>(objectValue(name));
}

bool FAttributes::restoreObject(const char* name, CmObject* object)
{
    FAttributes* set = getAttributes(name);
    return set && object && object->restoreAttributes(set);
}

bool FAttributes::restoreNext(const char* name, CmObject* object)
{
    FAttributes* set = nextSubAttributes(name);
    if (!set)
        return false;
    // The cursor has already moved on, so after a failed restore the next call reads the following
    // set instead of trying this one again.
    const bool restored = object && object->restoreAttributes(set);
    set->release();
    return restored;
}

// ---- Lists ----

template <class List> List* FAttributes::listOf(const char* name) const
{
    return dynamic_cast<List*>(objectValue(name));
}

// Finds the list under the name or creates it. A value of any other type is not replaced: the
// answer is null and the append fails. The arguments count only on creation, which is why callers
// with an ownership choice compare it with the list afterwards.
template <class List, class... Args> List* FAttributes::listFor(const char* name, Args... args)
{
    if (find(name))
        return listOf<List>(name);
    auto* created = new List(args...);
    // The tree owns the new list; the pointer returned to the caller is borrowed.
    list.setObject(name, created, FAttributeList::kOwned);
    return created;
}

bool FAttributes::appendInt(const char* name, std::int64_t value)
{
    FIntList* items = listFor<FIntList>(name);
    return items && items->append(value);
}

bool FAttributes::appendFloat(const char* name, double value)
{
    FFloatList* items = listFor<FFloatList>(name);
    return items && items->append(value);
}

bool FAttributes::appendString(const char* name, const char16_t* text, bool copy)
{
    if (!text)
        return false;
    FStringList* items = listFor<FStringList>(name, copy);
    // One list cannot mix copied and borrowed texts. If the first append used copy true, a later
    // one with copy false is refused.
    return items && items->isOwning() == copy && items->append(text);
}

// Appending to an owning list passes the caller's reference to it on success; on failure the
// reference stays with the caller.
bool FAttributes::appendObject(const char* name, CmObject* object, bool owning)
{
    if (!object)
        return false;
    FObjectList* items = listFor<FObjectList>(name, owning);
    return items && items->isOwning() == owning && items->append(object);
}

// The list takes over the caller's reference to the set when this succeeds, and only then.
bool FAttributes::appendSubAttributes(const char* name, FAttributes* set)
{
    if (!set)
        return false;
    FSubList* items = listFor<FSubList>(name);
    return items && items->append(set);
}

// False means no list of integers under the name or no items left, and out is then untouched. The
// cursor belongs to the list, so all readers of one name share it.
bool FAttributes::nextInt(const char* name, std::int64_t& out)
{
    FIntList* items = listOf<FIntList>(name);
    const std::int32_t index = items ? items->takeCursor() : -1;
    if (index < 0)
        return false;
    out = items->at(index);
    return true;
}

bool FAttributes::nextFloat(const char* name, double& out)
{
    FFloatList* items = listOf<FFloatList>(name);
    const std::int32_t index = items ? items->takeCursor() : -1;
    if (index < 0)
        return false;
    out = items->at(index);
    return true;
}

bool FAttributes::nextString(const char* name, String& out)
{
    FStringList* items = listOf<FStringList>(name);
    const std::int32_t index = items ? items->takeCursor() : -1;
    if (index < 0)
        return false;
    out.assign16(items->at(index));
    return true;
}

CmObject* FAttributes::nextObject(const char* name, const char* className)
{
    FObjectList* items = listOf<FObjectList>(name);
    const std::int32_t index = items ? items->takeCursor() : -1;
    if (index < 0)
        return nullptr;
    // Null can also come from an item that does not resolve or is of another class, after the
    // cursor has passed it. It is therefore no certain sign of the end; countList gives the number
    // of items.
    CmObject* object = FXmlObject::resolve(items->at(index));
    if (!object || (className && !object->isTypeOf(className, true)))
        return nullptr;
    object->addRef();
    return object;
}

FAttributes* FAttributes::nextSubAttributes(const char* name)
{
    FSubList* items = listOf<FSubList>(name);
    const std::int32_t index = items ? items->takeCursor() : -1;
    if (index < 0)
        return nullptr;
    FAttributes* set = items->at(index);
    // The caller gets a reference of its own, which keeps the set alive even if the list goes;
    // restoreNext releases it after use.
    set->addRef();
    return set;
}

std::int32_t FAttributes::countList(const char* name)
{
    FAttrList* items = listOf<FAttrList>(name);
    return items ? items->count() : 0;
}

bool FAttributes::rewindList(const char* name)
{
    FAttrList* items = listOf<FAttrList>(name);
    if (!items)
        return false;
    items->rewind();
    return true;
}

// Goes down into nested sets and into each set of an FSubList, so one call at the top prepares
// these for reading again. For other lists only their own cursor is set back.
void FAttributes::rewindAll()
{
    for (std::int32_t i = 0; i < list.count(); ++i)
    {
        CmObject* object = list.at(i)->getCmObject();
        if (auto* set = dynamic_cast<FAttributes*>(object))
            set->rewindAll();
        else if (auto* items = dynamic_cast<FAttrList*>(object))
        {
            items->rewind();
            if (auto* sets = dynamic_cast<FSubList*>(items))
                for (std::int32_t j = 0; j < sets->count(); ++j)
                    sets->at(j)->rewindAll();
        }
    }
}

// ---- Binary blocks ----

bool FAttributes::binaryBlockOf(CmObject* object, const void*& data, std::uint32_t& size)
{
    // The writers ask for every block of a tree: the kinds trees hold are
    // recognised by their exact type first, which costs less than a cast
    // that searches the class tree and fails.
    if (object)
    {
        // typeid of a dereferenced null pointer throws, which is why this shortcut sits behind the
        // null test.
        const std::type_info& type = typeid(*object);
        if (type == typeid(CmBuffer))
        {
            const auto* buffer = static_cast<const CmBuffer*>(object);
            data = buffer->getData();
            size = static_cast<std::uint32_t>(buffer->getSize());
            return true;
        }
        if (type == typeid(FMemoryStream))
        {
            auto* stream = static_cast<FMemoryStream*>(object);
            data = stream->getData();
            size = static_cast<std::uint32_t>(stream->getSize());
            return true;
        }
    }
    // Reached by classes derived from the two above, by FAttrBuffer and by null. A null object
    // fails all three casts and ends in false, with data and size untouched.
    if (auto* stream = dynamic_cast<FMemoryStream*>(object))
    {
        data = stream->getData();
        size = static_cast<std::uint32_t>(stream->getSize());
    }
    else if (auto* buffer = dynamic_cast<CmBuffer*>(object))
    {
        data = buffer->getData();
        size = static_cast<std::uint32_t>(buffer->getSize());
    }
    else if (auto* block = dynamic_cast<FAttrBuffer*>(object))
    {
        data = block->getData();
        size = block->getSize();
    }
    else
        return false;
    return true;
}

const void* FAttributes::getBinaryData(const char* name)
{
    const void* data = nullptr;
    std::uint32_t size = 0;
    // The answer can be ignored: on failure data keeps the null set above.
    binaryBlockOf(objectValue(name), data, size);
    return data;
}

std::uint32_t FAttributes::getBinarySize(const char* name)
{
    const void* data = nullptr;
    std::uint32_t size = 0;
    binaryBlockOf(objectValue(name), data, size);
    return size;
}

bool FAttributes::getBinary(const char* name, void* buffer, std::uint32_t size)
{
    const void* data = getBinaryData(name);
    // A longer block is fine, a shorter one is refused before anything is copied. From 16 stored
    // bytes a request for 8 gets the first 8, while a request for 32 fails.
    if (!data || getBinarySize(name) < size || (!buffer && size > 0))
        return false;
    // memcpy must not be given a null pointer, even for zero bytes, and buffer may be null when
    // size is 0.
    if (size > 0)
        std::memcpy(buffer, data, size);
    return true;
}

// ---- Loose attribute lists ----

void FAttributes::storeAttributeList(FAttributes* target, const FAttributeList& source, const char* name)
{
    if (!target)
        return;
    auto* set = new FAttributes;
    // The new set is empty and filled in order, so appending keeps every
    // value, also several of one name.
    constexpr std::int32_t kAppend = FAttributeList::kAppend;
    for (std::int32_t i = 0; i < source.count(); ++i)
    {
        FStringIDAttribute* value = source.at(i);
        // Transient values are left out of the stored set.
        if (value->isTransient())
            continue;
        const char* key = value->getName().text8();
        switch (value->getType())
        {
        case FAttributeValue::kInteger:
            set->list.setInt(key, value->getInt64(), kAppend);
            break;
        case FAttributeValue::kFloat:
            set->list.setFloat(key, value->getDouble(), kAppend);
            break;
        case FAttributeValue::kText:
            // The 1 means the text is not copied, and the objects below are stored without
            // ownership. The set thus leans on the source list, which must stay unchanged while
            // the target uses it.
            if (value->isWideString())
                set->list.setWideString(key, value->text16(), 1, kAppend);
            else
                set->list.setString(key, value->text8(), 1, kAppend);
            break;
        case FAttributeValue::kObject:
            set->list.setObject(key, value->getCmObject(), 0, kAppend);
            break;
        default:
            break;
        }
    }
    // An empty set is not stored at all, so restoring the name later answers false if nothing else
    // is there.
    if (set->list.isEmpty())
    {
        set->release();
        return;
    }
    target->setObject(name ? name : kAdditionalAttributes, set, true);
}

bool FAttributes::restoreAttributeList(const FAttributes* source, FAttributeList& target, const char* name,
                                       bool onlyMissing)
{
    FAttributes* set = source ? source->getAttributes(name ? name : kAdditionalAttributes) : nullptr;
    if (!set)
        return false;
    // Into an empty list nothing needs replacing: values are appended.
    const std::int32_t flags = (target.isEmpty() && !onlyMissing) ? FAttributeList::kAppend : 0;
    for (std::int32_t i = 0; i < set->list.count(); ++i)
    {
        FStringIDAttribute* value = set->list.at(i);
        const char* key = value->getName().text8();
        // Also settles duplicates within the set: with "a" = 1 followed by "a" = 2, onlyMissing
        // takes just the 1, whereas an ordinary restore into an empty list appends both.
        if (onlyMissing && target.indexOf(key) >= 0)
            continue;
        switch (value->getType())
        {
        case FAttributeValue::kInteger:
            target.setInt(key, value->getInt64(), flags);
            break;
        case FAttributeValue::kFloat:
            target.setFloat(key, value->getDouble(), flags);
            break;
        case FAttributeValue::kText:
            // Copied here, unlike in storeAttributeList, because the target list may outlive the
            // set it is read from.
            if (value->isWideString())
                target.setWideString(key, value->text16(), 0, flags);
            else
                target.setString(key, value->text8(), 0, flags);
            break;
        case FAttributeValue::kObject:
            if (CmObject* object = FXmlObject::resolve(value->getCmObject()))
            {
                // The added reference is the one kOwned hands to the target; the set keeps its
                // own.
                object->addRef();
                target.setObject(key, object, FAttributeList::kOwned, flags);
            }
            break;
        default:
            break;
        }
    }
    // True tells that the set was found, even if none of its values were taken.
    return true;
}

// ---- IAttributes ----

std::int32_t FAttributes::Face::set(const char* name, const FVariant& value)
{
    switch (kindOf(value))
    {
    case FVariant::kInteger:
        tree.setInt64(name, value.getInt64());
        return 0;
    case FVariant::kFloat:
        tree.setDouble(name, value.getFloat());
        return 0;
    // A null text removes the value and answers 1, following setAnsiText.
    case FVariant::kString8:
        return tree.setAnsiText(name, value.getString8(), true) ? 0 : 1;
    case FVariant::kString16:
        return tree.setWideText(name, value.getString16(), true) ? 0 : 1;
    case FVariant::kObject:
    {
        FUnknown* unknown = value.getObject();
        if (!unknown)
            return 1;
        if (CmObject* object = unknownToCmObject(unknown))
        {
            // An owning variant keeps its own reference (it is const here):
            // the tree owns one of its own.
            if (value.isOwner())
                object->addRef();
            // For a variant that does not own its object the tree only borrows it too. For an
            // owning one with a single reference the count is now 2, one for the variant and one
            // for the tree.
            tree.setObject(name, object, value.isOwner());
            return 0;
        }
        // An interface with no CmObject behind it is wrapped, so that the tree can hold it like
        // any other object. The tree owns the wrapper.
        tree.setObject(name, new CmDelegatingUnknown(unknown), true);
        return 0;
    }
    default:
        return 1;
    }
}

std::int32_t FAttributes::Face::append(const char* name, const FVariant& value)
{
    switch (kindOf(value))
    {
    case FVariant::kInteger:
        return tree.appendInt(name, value.getInt64()) ? 0 : 1;
    case FVariant::kFloat:
        return tree.appendFloat(name, value.getFloat()) ? 0 : 1;
    case FVariant::kString16:
        return tree.appendString(name, value.getString16(), true) ? 0 : 1;
    case FVariant::kString8:
    {
        if (!value.getString8())
            return 1;
        // Widened with the system code page.
        const String wide(value.getString8());
        // The list must copy the text, since the widened string is gone when this block ends.
        return tree.appendString(name, wide.text16(), true) ? 0 : 1;
    }
    case FVariant::kObject:
    {
        CmObject* object = unknownToCmObject(value.getObject());
        // Unlike set, append wraps nothing: an interface without a CmObject is refused.
        if (!object)
            return 1;
        // Taken in advance for the list. Every way out on which the list does not keep it gives it
        // back.
        object->addRef();
        if (auto* set = dynamic_cast<FAttributes*>(object))
        {
            // Sets go into a list of sets that takes the reference, whether or not the variant
            // owns its object.
            if (tree.appendSubAttributes(name, set))
                return 0;
        }
        // An owning variant's object goes to an owning list; the list holds
        // a reference of its own while the variant keeps its one.
        else if (tree.appendObject(name, object, value.isOwner()))
        {
            // A borrowing list holds no reference, so the one taken in advance is dropped; the
            // object must then outlive the list.
            if (!value.isOwner())
                object->release();
            return 0;
        }
        object->release();
        return 1;
    }
    default:
        return 1;
    }
}

std::int32_t FAttributes::Face::setBinary(const char* name, const void* data, std::uint32_t size,
                                          bool copyBytes)
{
    tree.setBinary(name, data, size, copyBytes);
    return 0;
}

std::int32_t FAttributes::Face::get(const char* name, FVariant& value)
{
    FStringIDAttribute* stored = tree.find(name);
    if (!stored)
        return 1;
    switch (stored->getType())
    {
    case FAttributeValue::kInteger:
        value.setInt(stored->getInt64());
        return 0;
    case FAttributeValue::kFloat:
        value.setFloat(stored->getDouble());
        return 0;
    case FAttributeValue::kText:
        if (stored->isWideString())
            value.setString16(stored->text16());
        else
            value.setString8(stored->text8());
        return 0;
    case FAttributeValue::kObject:
        if (CmObject* object = FXmlObject::resolve(stored->getCmObject()))
        {
            // The variant borrows the object, so it is usable only while the tree holds it.
            // Callers who want to keep it add a reference.
            value.setObject(object);
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

std::int32_t FAttributes::Face::next(const char* name, FVariant& value)
{
    auto* items = dynamic_cast<FAttrList*>(tree.objectValue(name));
    // The cursor moves before the item is examined, so an object that does not resolve answers 1
    // and is skipped by the next call.
    const std::int32_t index = items ? items->takeCursor() : -1;
    if (index < 0)
        return 1;
    if (auto* ints = dynamic_cast<FIntList*>(items))
        value.setInt(ints->at(index));
    else if (auto* floats = dynamic_cast<FFloatList*>(items))
        value.setFloat(floats->at(index));
    else if (auto* texts = dynamic_cast<FStringList*>(items))
        value.setString16(texts->at(index));
    else if (auto* sets = dynamic_cast<FSubList*>(items))
        setOwnedObject(value, sets->at(index));
    else if (auto* objects = dynamic_cast<FObjectList*>(items))
    {
        CmObject* object = FXmlObject::resolve(objects->at(index));
        if (!object)
            return 1;
        if (auto* string = dynamic_cast<CmString*>(object))
        {
            // The characters move into the variant; the string is left empty.
            FVariant borrowed;
            // borrowed only points at the string's characters. The assignment to value makes the
            // copy, so it has to come before the string is emptied.
            if (string->isWideString())
                borrowed.setString16(string->text16());
            else
                borrowed.setString8(string->text8());
            value = borrowed;
            if (string->isWideString())
                string->assign16(nullptr);
            else
                string->assign8(nullptr);
        }
        else
            setOwnedObject(value, object);
    }
    else
        return 1;
    return 0;
}

std::int32_t FAttributes::Face::rewindAll()
{
    tree.rewindAll();
    return 0;
}

std::int32_t FAttributes::Face::getBinary(const char* name, void* buffer, std::uint32_t size)
{
    return tree.getBinary(name, buffer, size) ? 0 : 1;
}
