/*
 * Holds one attribute value, a tagged payload of integer, float, text, object, interface or raw
 * pointer, and its two keyed forms, named by a string or by a 32-bit id. The flags word decides
 * how the payload is read, copied, released and stored, so each setter goes through assignType(),
 * which releases the old payload while the old flags still describe it. Text moves between several
 * holdings (borrowed, heap characters, characters behind the value, CmString) and changes width
 * when it is read in the other one. The keyed classes add the ordering that sorted lists search
 * by, and write their key ahead of the value.
 */
#include "base/fattributevalue.h"

#include "base/cmdelegatingunknown.h"
#include "base/cmstring.h"
#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "base/icopyable.h"
#include "base/sharedref.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

MetaClass FAttributeValue::metaClassRecord("FAttributeValue", createObject<FAttributeValue>, nullptr,
                                           &CmObject::metaClassRecord);
MetaClass FStringIDAttribute::metaClassRecord("FStringIDAttribute", createObject<FStringIDAttribute>, nullptr,
                                              &FAttributeValue::metaClassRecord);
MetaClass FIntIDAttribute::metaClassRecord("FIntIDAttribute", createObject<FIntIDAttribute>, nullptr,
                                           &FAttributeValue::metaClassRecord);

namespace
{

// With neither bit set, an object or interface is a plain pointer: it is never given a reference
// here and never released.
constexpr std::uint16_t kOwnershipBits = FAttributeValue::kShared | FAttributeValue::kOwned;

bool holdsCountedPointer(std::uint16_t flags)
{
    return (flags & (FAttributeValue::kObject | FAttributeValue::kInterface)) != 0 &&
           (flags & kOwnershipBits) != 0;
}

bool holdsOwnedText(std::uint16_t flags)
{
    return (flags & FAttributeValue::kText) != 0 && (flags & FAttributeValue::kReferenced) == 0;
}

bool holdsReferencedText(std::uint16_t flags)
{
    return (flags & FAttributeValue::kText) != 0 && (flags & FAttributeValue::kReferenced) != 0;
}

// An owned text is held as its characters alone, a block of the general
// heap as a String's buffer (terminated, never null), its address tagged in
// the lowest bit with its width: a text read or set costs one block, not an
// object and a block. An object archive stores texts as CmString objects and
// knows the objects it wrote by their address, so a text written there, or
// read from there, is held as that CmString (tagged in the second bit) until
// it is next set.
//
// A reader may place the characters in the value's own block, behind the
// value (FStringIDAttribute::withTextRoom); they are tagged in the third bit
// and never freed on their own.
constexpr std::uintptr_t kWideChars = 1;
constexpr std::uintptr_t kStringObject = 2;
constexpr std::uintptr_t kInsideChars = 4;
// The three low bits are free only in addresses that are multiples of 8, so every block tagged
// here must be aligned that way. Wide characters lying behind a value at 0x5008, for example, are
// held as 0x500D (0x5008 | 4 | 1), and masking with ~7 gives 0x5008 back.
constexpr std::uintptr_t kTags = kWideChars | kStringObject | kInsideChars;

void* tagged(const void* block, std::uintptr_t tags)
{
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) | tags);
}

std::uintptr_t tagsOf(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer) & kTags;
}

void* untagged(const void* pointer)
{
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(pointer) & ~kTags);
}

// A block holding a copy of count units of text and a terminator.
void* copyChars(const void* text, std::size_t count, bool wide)
{
    // Three wide characters take (3 + 1) * 2 = 8 bytes: 6 are copied and the last 2 become the
    // terminator.
    const std::size_t unit = wide ? sizeof(char16_t) : sizeof(char);
    auto* block = static_cast<char*>(std::malloc((count + 1) * unit));
    if (!block)
        return nullptr;
    if (count > 0)
        std::memcpy(block, text, count * unit);
    std::memset(block + count * unit, 0, unit);
    return block;
}

std::size_t lengthOf(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// The owned chars of a terminated text of either width (null as empty).
void* ownedCopy(const void* text, bool wide)
{
    // Null gives a block with just a terminator, so an owned text made from null reads back as an
    // empty text and not as null. The answer is null only when the allocation fails.
    if (!text)
        return copyChars(nullptr, 0, wide);
    const std::size_t length =
        wide ? lengthOf(static_cast<const char16_t*>(text)) : std::strlen(static_cast<const char*>(text));
    return copyChars(text, length, wide);
}

} // namespace

// Copies by ownership: an owned object is cloned, an owned interface is copied if it can be, and
// owned text is duplicated. Everything else takes the same payload, with one more reference if the
// pointer is a shared one. Marks come along with the flags.
FAttributeValue::FAttributeValue(const FAttributeValue& other) : CmObject(other), flags(other.flags)
{
    const std::uint16_t type = other.getType();
    if (type == kObject && (other.flags & kOwned))
    {
        auto* object = static_cast<CmObject*>(other.payload.pointer);
        payload.pointer = object ? object->clone() : nullptr;
    }
    else if (type == kInterface && (other.flags & kOwned))
    {
        auto* object = static_cast<FUnknown*>(other.payload.pointer);
        QueryPtr<ICopyable> copyable(object);
        FUnknown* copy = copyable ? copyable->createCopy() : nullptr;
        if (copy)
            payload.pointer = copy;
        else
        {
            // No copy to own: both share the one interface.
            flags = static_cast<std::uint16_t>((flags & ~kOwned) | kShared);
            // The flags had to change from owned to shared along with the added reference, so that
            // a later copy of this value tries no copy of its own but shares again.
            payload.pointer = object;
            if (object)
                object->addRef();
        }
    }
    else if (holdsOwnedText(other.flags))
    {
        // A copy of the characters alone, in the width the text has now.
        const CmString* string = other.ownedString();
        // The characters may lie inside the other value's block, which goes away with that value,
        // so the copy is given a heap block even then.
        const void* chars = string ? string->ConstString::rawData() : other.ownedChars();
        const bool wide = string ? string->ConstString::isWideString() : other.ownedCharsWide();
        if (string || chars)
            holdChars(ownedCopy(chars, wide), wide);
    }
    else
    {
        // Numbers, raw pointers and referenced texts end here as well: a copy of a referenced text
        // points at the same caller's characters.
        payload = other.payload;
        if (holdsCountedPointer(flags) && payload.pointer)
        {
            if (type == kObject)
                static_cast<CmObject*>(payload.pointer)->addRef();
            else
                static_cast<FUnknown*>(payload.pointer)->addRef();
        }
    }
}

// The CmString of an owned text, or null when the text is held as bare characters. This and
// ownedChars() exclude each other, so callers try one and then the other.
CmString* FAttributeValue::ownedString() const
{
    if (!holdsOwnedText(flags) || !(tagsOf(payload.pointer) & kStringObject))
        return nullptr;
    return static_cast<CmString*>(untagged(payload.pointer));
}

void* FAttributeValue::ownedChars() const
{
    if (!holdsOwnedText(flags) || (tagsOf(payload.pointer) & kStringObject))
        return nullptr;
    return untagged(payload.pointer);
}

// Meaningful only while ownedChars() is not null. For owned characters this tag is what counts,
// not the kWide flag: convertChars() changes the tag and leaves the flag as it was set.
bool FAttributeValue::ownedCharsWide() const
{
    return (tagsOf(payload.pointer) & kWideChars) != 0;
}

// Releases nothing: the former payload must already be cleared or handed on. Null stays untagged,
// because a tag on it would make the payload look non-null to clear() and ownedChars().
void FAttributeValue::holdChars(void* chars, bool wide)
{
    payload.pointer = chars ? tagged(chars, wide ? kWideChars : 0) : nullptr;
}

void FAttributeValue::holdCharsInside(void* chars, bool wide)
{
    // The type comes first, since assignType() clears the payload and would wipe a pointer stored
    // before it.
    assignType(static_cast<std::uint16_t>(kText | (wide ? kWide : 0)));
    payload.pointer = tagged(chars, kInsideChars | (wide ? kWideChars : 0));
}

// A heap block that the caller takes over: the held one itself, or a copy when the characters lie
// inside the value's block and cannot be given away. The payload still points at the old
// characters afterwards, so the caller must replace it at once or the block would have two owners.
void* FAttributeValue::charsBlock() const
{
    void* chars = ownedChars();
    if (chars && (tagsOf(payload.pointer) & kInsideChars))
        return ownedCopy(chars, ownedCharsWide());
    return chars;
}

void FAttributeValue::convertChars(bool toWide)
{
    if (!ownedChars() || ownedCharsWide() == toWide)
        return;
    // Converted in place by a String that holds the block for the while.
    String text;
    // The widths differ at this point, so the block's present width is the opposite of the wanted
    // one.
    text.adopt(charsBlock(), !toWide);
    if (toWide)
        text.text16();
    else
        text.text8();
    void* converted = text.detach();
    // A conversion that leaves no buffer becomes an empty text of the wanted width. Storing
    // through holdChars() also drops the inside tag, so the new block is freed on its own later.
    holdChars(converted ? converted : copyChars(nullptr, 0, toWide), toWide);
}

// The CmString behind the value, whether it holds an owned text or an object that happens to be a
// CmString. Through it the text getters also work on object values. No reference is added.
CmString* FAttributeValue::stringObject() const
{
    if (CmString* string = ownedString())
        return string;
    if (getType() == kObject && payload.pointer)
    {
        auto* object = static_cast<CmObject*>(payload.pointer);
        if (object->isTypeOf("CmString", true))
            return static_cast<CmString*>(object);
    }
    return nullptr;
}

// Releases according to the current flags, so it must run before they change. The flags stay as
// they are, and the zeroed payload makes a second call harmless.
void FAttributeValue::clear()
{
    if (payload.pointer)
    {
        if (holdsCountedPointer(flags))
        {
            if (flags & kObject)
                static_cast<CmObject*>(payload.pointer)->release();
            else
                static_cast<FUnknown*>(payload.pointer)->release();
        }
        else if (CmString* string = ownedString())
            string->release();
        else if (holdsOwnedText(flags) && !(tagsOf(payload.pointer) & kInsideChars))
            std::free(untagged(payload.pointer));
    }
    payload.integer = 0;
}

void FAttributeValue::assignType(std::uint16_t type)
{
    clear();
    // Marks survive a change of type, while the old type, ownership and width bits are dropped.
    flags = static_cast<std::uint16_t>(type | (flags & kMarks));
}

void FAttributeValue::setInt64(std::int64_t value)
{
    assignType(kInteger);
    payload.integer = value;
}

void FAttributeValue::setDouble(double value)
{
    assignType(kFloat);
    payload.real = value;
}

// Setting the object already held answers false and changes neither its reference count nor the
// ownership bits. Otherwise the old payload is released first. With kOwned the caller's reference
// is kept as it is, with kShared one is added.
bool FAttributeValue::setObject(CmObject* object, std::uint16_t ownership)
{
    if (getType() == kObject && payload.pointer == object)
        return false;
    assignType(static_cast<std::uint16_t>(kObject | (ownership & kOwnershipBits)));
    payload.pointer = object;
    if (object && (ownership & kShared))
        object->addRef();
    return true;
}

bool FAttributeValue::setUnknown(FUnknown* object, std::uint16_t ownership)
{
    if (getType() == kInterface && payload.pointer == object)
        return false;
    assignType(static_cast<std::uint16_t>(kInterface | (ownership & kOwnershipBits)));
    payload.pointer = object;
    if (object && (ownership & kShared))
        object->addRef();
    return true;
}

void FAttributeValue::setString(const char* text, bool byReference)
{
    // The copy is made first: the text may be this value's own.
    void* copy = byReference ? nullptr : ownedCopy(text, false);
    // A referenced text must stay in place as long as the value points at it. Null differs between
    // the two modes: by reference it reads back as null, as a copy it reads back as an empty text.
    assignType(static_cast<std::uint16_t>(kText | (byReference ? kReferenced : 0)));
    if (byReference)
        payload.pointer = const_cast<char*>(text);
    else
        holdChars(copy, false);
}

void FAttributeValue::setWideString(const char16_t* text, bool byReference)
{
    void* copy = byReference ? nullptr : ownedCopy(text, true);
    assignType(static_cast<std::uint16_t>(kText | kWide | (byReference ? kReferenced : 0)));
    if (byReference)
        payload.pointer = const_cast<char16_t*>(text);
    else
        holdChars(copy, true);
}

// Takes the string's buffer over without copying the characters, in whatever width it has.
void FAttributeValue::takeString(String& text)
{
    const bool wide = text.isWideString();
    // The width is asked before this, while the string still has its buffer. A string without a
    // buffer becomes an empty text below.
    void* chars = text.detach();
    assignType(static_cast<std::uint16_t>(kText | (wide ? kWide : 0)));
    holdChars(chars ? chars : copyChars(nullptr, 0, wide), wide);
}

void FAttributeValue::setPointer(void* pointer)
{
    assignType(kPointer);
    payload.pointer = pointer;
}

void* FAttributeValue::getPointer() const
{
    return getType() == kPointer ? payload.pointer : nullptr;
}

void FAttributeValue::makeOwned()
{
    if (!holdsReferencedText(flags))
        return;
    const bool wide = (flags & kWide) != 0;
    void* copy = ownedCopy(payload.pointer, wide);
    // The pointer is overwritten without a release, since a referenced text belongs to the caller.
    // Dropping this bit is what makes clear() free the new copy later.
    flags = static_cast<std::uint16_t>(flags & ~kReferenced);
    holdChars(copy, wide);
}

// Answers the text as 8-bit characters, converting the held text itself when it is wide. The
// pointer is borrowed: a later text16(), getInt64() or getDouble() can convert the text back and a
// setter releases it, so it must not be kept across those calls. Null for a value that has no
// text.
const char* FAttributeValue::text8()
{
    if (holdsReferencedText(flags))
    {
        if (!(flags & kWide))
            return static_cast<const char*>(payload.pointer);
        // Wide text that belongs to the caller is copied before the conversion, which would
        // otherwise work on the caller's characters.
        makeOwned();
    }
    if (ownedChars())
    {
        convertChars(false);
        return static_cast<const char*>(ownedChars());
    }
    CmString* string = stringObject();
    return string ? string->String::text8() : nullptr;
}

const char16_t* FAttributeValue::text16()
{
    if (holdsReferencedText(flags))
    {
        if (flags & kWide)
            return static_cast<const char16_t*>(payload.pointer);
        makeOwned();
    }
    if (ownedChars())
    {
        convertChars(true);
        return static_cast<const char16_t*>(ownedChars());
    }
    CmString* string = stringObject();
    return string ? string->String::text16() : nullptr;
}

bool FAttributeValue::isWideString() const
{
    if (holdsReferencedText(flags))
        return (flags & kWide) != 0;
    if (ownedChars())
        return ownedCharsWide();
    CmString* string = stringObject();
    return string && string->ConstString::isWideString();
}

// The text in the width it has now, without converting or copying anything, so unlike text8() and
// text16() it leaves the value unchanged. A value with no text gives an empty result. The pointer
// is borrowed.
FAttributeValue::StoredText FAttributeValue::storedText() const
{
    if (holdsReferencedText(flags))
        return {payload.pointer, (flags & kWide) != 0};
    if (const void* chars = ownedChars())
        return {chars, ownedCharsWide()};
    const CmString* string = stringObject();
    if (!string)
        return {};
    if (string->ConstString::isWideString())
        return {string->ConstString::text16(), true};
    return {string->ConstString::text8(), false};
}

// An integer is answered directly, and any text is parsed. Parsing goes through text16(), so a
// narrow owned text is held wide from then on. Values with neither an integer nor a text, and
// texts that do not scan, answer 0.
std::int64_t FAttributeValue::getInt64()
{
    if (getType() == kInteger)
        return payload.integer;
    std::int64_t value = 0;
    if (const char16_t* text = text16(); !text || !ConstString(text).scanInt64(value, 0, true))
        return 0;
    return value;
}

double FAttributeValue::getDouble()
{
    if (getType() == kFloat)
        return payload.real;
    double value = 0;
    if (const char16_t* text = text16(); !text || !ConstString(text).scanFloat(value, 0, true))
        return 0;
    return value;
}

CmObject* FAttributeValue::getCmObject() const
{
    if (getType() == kObject)
        return static_cast<CmObject*>(payload.pointer);
    if (getType() == kInterface)
        return unknownToCmObject(static_cast<FUnknown*>(payload.pointer));
    return nullptr;
}

// Borrowed: no reference is added for the caller.
FUnknown* FAttributeValue::getUnknown() const
{
    if (getType() == kObject)
        return static_cast<CmObject*>(payload.pointer);
    if (getType() == kInterface)
        return static_cast<FUnknown*>(payload.pointer);
    return nullptr;
}

// Writes the flags and then the payload, the order in which readBinary() takes them. Raw pointers
// and referenced texts have no stored form and answer false.
bool FAttributeValue::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream || archive.status() != FObjectArchive::kOk)
        return false;
    const std::uint16_t type = getType();
    bool written = stream->writeInt16(flags);
    if (!written)
        return false;
    switch (type)
    {
    case kInteger:
        written = stream->writeInt64(payload.integer);
        break;
    case kFloat:
        written = stream->writeDouble(payload.real);
        break;
    case kObject:
        written = archive.writeObject(static_cast<CmObject*>(payload.pointer));
        break;
    case kText:
        if (ownedChars())
        {
            // Written as the CmString the stored form holds, which the value
            // keeps: the archive knows what it wrote by its address.
            auto* string = new CmString;
            // charsBlock() hands the heap block to the string, or a copy if the characters lie
            // behind the value. The payload is replaced right after, so the block has one owner
            // again.
            string->adopt(charsBlock(), ownedCharsWide());
            payload.pointer = tagged(string, kStringObject);
        }
        written = ownedString() && archive.writeObject(ownedString());
        break;
    case kInterface:
    {
        SharedRef<CmDelegatingUnknown> wrapper(
            new CmDelegatingUnknown(static_cast<FUnknown*>(payload.pointer)));
        // An interface is stored through a temporary wrapper, which readBinary() mirrors with an
        // empty wrapper that it fills from the archive.
        written = wrapper->writeBinary(archive);
        break;
    }
    default:
        written = false;
        break;
    }
    return written && archive.status() == FObjectArchive::kOk;
}

bool FAttributeValue::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::uint16_t stored = 0;
    if (!stream || !stream->readInt16(stored))
        return false;
    // The old payload is released while the old flags still describe it. From here on the payload
    // is empty, so a read that fails below leaves nothing that clear() could wrongly release.
    clear();
    flags = stored;
    if (archive.status() != FObjectArchive::kOk)
        return false;
    // A plain pointer would leave what the reader made unreleased.
    if ((flags & (kObject | kInterface)) && !(flags & kOwnershipBits))
        flags |= kOwned;
    switch (getType())
    {
    case kInteger:
        return stream->readInt64(payload.integer) && archive.status() == FObjectArchive::kOk;
    case kFloat:
        return stream->readDouble(payload.real) && archive.status() == FObjectArchive::kOk;
    case kObject:
        payload.pointer = archive.readContainedObject("CmObject");
        return archive.status() == FObjectArchive::kOk;
    case kText:
        // A referenced text is never stored; its pointer must not come from a stream.
        if (flags & kReferenced)
            return false;
        // The address is converted to CmString before it is tagged, because ownedString() casts
        // the bare address straight back to that type.
        if (CmObject* string = archive.readObject("CmString"))
            payload.pointer = tagged(static_cast<CmString*>(string), kStringObject);
        return archive.status() == FObjectArchive::kOk;
    case kInterface:
    {
        SharedRef<CmDelegatingUnknown> wrapper(new CmDelegatingUnknown);
        if (!wrapper->readBinary(archive) || archive.status() != FObjectArchive::kOk)
            return false;
        void* object = nullptr;
        // The reference that queryInterface() hands out outlives the wrapper and becomes the
        // value's own. One of the ownership bits is set by now, so clear() will release it.
        if (wrapper->queryInterface(FUnknown::iid, &object) != S_OK)
            return false;
        payload.pointer = static_cast<FUnknown*>(object);
        return true;
    }
    default:
        return false;
    }
}

bool FStringIDAttribute::isNameKeyed(const CmObject* other)
{
    // Lists compare their values on every insert and search, and nearly all
    // of them are exactly of this class: that is answered without walking
    // the class names.
    return other && (typeid(*other) == typeid(FStringIDAttribute) || other->isTypeOf("FStringIDAttribute", true));
}

// A value with the characters of its name inside takes 64 bytes. More of
// them would not cost a value alone a larger heap chunk, but would cost one
// whose text lies behind it (withTextRoom), as most texts read do, 8 bytes.
static_assert(sizeof(FStringIDAttribute) <= 64, "a name held inside makes the value larger than intended");

// Allocates the value with textBytes more bytes behind it in the same block. Only the room is made
// here; the text is set once its characters are there, through holdCharsInside().
FStringIDAttribute* FStringIDAttribute::withTextRoom(const char* name, std::size_t textBytes)
{
    return new (TextRoom{textBytes}) FStringIDAttribute(name);
}

FStringIDAttribute* FStringIDAttribute::withTextRoom(String& name, std::size_t textBytes)
{
    return new (TextRoom{textBytes}) FStringIDAttribute(name);
}

// Makes room behind the value for a SharedBlock header and an object of objectBytes, so that both
// take one allocation. The header is built at once, and inSharedBlock tells deleteAtLastRelease()
// that this memory must not be freed directly.
FStringIDAttribute* FStringIDAttribute::withObjectRoom(const char* name, std::size_t objectBytes)
{
    auto* value = new (TextRoom{SharedBlock::kRoom + objectBytes}) FStringIDAttribute(name);
    ::new (value->objectBlock()) SharedBlock(sizeof(FStringIDAttribute));
    value->inSharedBlock = true;
    return value;
}

FStringIDAttribute* FStringIDAttribute::withObjectRoom(String& name, std::size_t objectBytes)
{
    auto* value = new (TextRoom{SharedBlock::kRoom + objectBytes}) FStringIDAttribute(name);
    ::new (value->objectBlock()) SharedBlock(sizeof(FStringIDAttribute));
    value->inSharedBlock = true;
    return value;
}

static_assert(sizeof(FStringIDAttribute) % 8 == 0, "the room behind a value must stay 8-byte aligned");

void FStringIDAttribute::deleteAtLastRelease()
{
    if (!inSharedBlock)
    {
        delete this;
        return;
    }
    // The destructor releases the object behind the value, which may leave
    // the block first.
    SharedBlock* block = objectBlock();
    // Only the destructor runs here. Freeing the memory as well would pull it from under an object
    // behind the value that others still reference, so the value just leaves the block. The
    // block's address was fetched beforehand because the value's members are gone after this line.
    this->~FStringIDAttribute();
    block->leave();
}

void* FStringIDAttribute::operator new(std::size_t size)
{
    return operator new(size, TextRoom{0});
}

// Takes the room for the value and what follows it from malloc, which is why both forms of
// operator delete use free.
void* FStringIDAttribute::operator new(std::size_t size, TextRoom room)
{
    if (void* block = std::malloc(size + room.bytes))
        return block;
    throw std::bad_alloc();
}

void FStringIDAttribute::operator delete(void* block)
{
    std::free(block);
}

// Called by the language only when a constructor throws after the allocation with room; an
// ordinary delete uses the form above.
void FStringIDAttribute::operator delete(void* block, TextRoom)
{
    std::free(block);
}

FStringIDAttribute::Name::Name(const char* text)
{
    setWide(false);
    if (!text)
        return;
    const std::size_t count = std::strlen(text);
    // The comparison is strict to leave a byte for the terminator: a name of kInsideBytes - 1
    // characters is the longest that fits.
    if (count > 0 && count < kInsideBytes)
    {
        // A new name holds nothing yet: the characters and their terminator
        // go straight inside.
        std::memcpy(inside, text, count + 1);
        data = inside;
        setLength(static_cast<std::int32_t>(count));
    }
    else
        assign8(text);
}

// The base starts empty and is not copied, because the other name's data may point into its own
// inside array. Short characters go into this name's array, and longer names are assigned.
FStringIDAttribute::Name::Name(const Name& other) : FString()
{
    setWide(false);
    if (other.isInside())
        holdInside(other.inside, other.length());
    else
        assign(other);
}

FStringIDAttribute::Name::~Name()
{
    // String's destructor frees a block, never what lies inside.
    if (isInside())
        data = nullptr;
}

// Leaves an empty narrow name. Characters inside are only let go of, as they are no heap block
// that resize() could work on.
void FStringIDAttribute::Name::forget()
{
    if (isInside())
    {
        data = nullptr;
        setLength(0);
    }
    else if (data)
        resize(0, false, false);
    setWide(false);
}

// The text needs no terminator, but count must be below kInsideBytes, and text must not be this
// name's own characters, since forget() runs first and memcpy allows no overlap.
void FStringIDAttribute::Name::holdInside(const char* text, std::int32_t count)
{
    forget();
    std::memcpy(inside, text, static_cast<std::size_t>(count));
    inside[count] = 0;
    data = inside;
    setLength(count);
    setWide(false);
}

// Moves the name out of other. A short narrow one is copied inside and other is emptied by hand; a
// wide, long or empty one goes through take(), after forget() has made sure that data no longer
// points inside.
void FStringIDAttribute::Name::takeFrom(String& other)
{
    const std::int32_t count = other.length();
    if (!other.isWideString() && count > 0 && count < kInsideBytes)
    {
        holdInside(static_cast<const char*>(other.rawData()), count);
        other.resize(0, false, false);
        return;
    }
    forget();
    take(other);
}

// The inherited String code treats data as a heap block it may resize, so functions that can
// convert the text first move it to one. It is const because the name's characters stay the same;
// only their place changes.
void FStringIDAttribute::Name::moveToBlock() const
{
    if (!isInside())
        return;
    auto* self = const_cast<Name*>(this);
    const std::int32_t count = length();
    // After detaching, data no longer points at the inside array, so assign8() makes a block of
    // its own. The characters are still in the array to be copied from, and their count was read
    // beforehand.
    self->detach();
    self->assign8(inside, count);
}

const char16_t* FStringIDAttribute::Name::text16() const
{
    moveToBlock();
    return FString::text16();
}

char16_t FStringIDAttribute::Name::getChar16(std::int32_t index) const
{
    moveToBlock();
    return FString::getChar16(index);
}

FStringIDAttribute::FStringIDAttribute(const char* name, std::uint16_t marks) : FAttributeValue(marks), name(name)
{
}

// Moves the name out of the caller's string, which must not be relied on to hold it afterwards.
FStringIDAttribute::FStringIDAttribute(String& name, std::uint16_t marks) : FAttributeValue(marks)
{
    this->name.takeFrom(name);
}

// Two values are equal when their names are, whatever they hold: this compares keys, not contents.
bool FStringIDAttribute::isEqual(const CmObject* other) const
{
    if (!isNameKeyed(other))
        return CmObject::isEqual(other);
    return name.equals(static_cast<const FStringIDAttribute*>(other)->name);
}

// Defines the order of a name-keyed list, so the name must not change while the value is in one.
std::int32_t FStringIDAttribute::compare(const CmObject* other) const
{
    if (!isNameKeyed(other))
        return CmObject::compare(other);
    return name.compare(0, static_cast<const FStringIDAttribute*>(other)->name);
}

bool FStringIDAttribute::writeBinary(FObjectArchive& archive)
{
    return archive.stream && name.write(*archive.stream) && FAttributeValue::writeBinary(archive);
}

// Replaces the name as well as the value, so it has to run before the value is inserted into a
// sorted list.
bool FStringIDAttribute::readBinary(FObjectArchive& archive)
{
    return archive.stream && name.read(*archive.stream) && FAttributeValue::readBinary(archive);
}

bool FIntIDAttribute::isEqual(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FIntIDAttribute", true))
        return CmObject::isEqual(other);
    return id == static_cast<const FIntIDAttribute*>(other)->id;
}

std::int32_t FIntIDAttribute::compare(const CmObject* other) const
{
    if (!other || !other->isTypeOf("FIntIDAttribute", true))
        return CmObject::compare(other);
    // Compared as unsigned, so an id of -1 (0xFFFFFFFF) sorts after 1, and a code whose first byte
    // is 0x80 or more comes after the ASCII ones. Comparing avoids a subtraction, whose result
    // could not carry the sign for distant ids.
    const auto mine = static_cast<std::uint32_t>(id);
    const auto theirs = static_cast<std::uint32_t>(static_cast<const FIntIDAttribute*>(other)->id);
    return mine > theirs ? 1 : (mine == theirs ? 0 : -1);
}

bool FIntIDAttribute::writeBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->writeInt32(id) && FAttributeValue::writeBinary(archive);
}

// The id comes before the value, as writeBinary() stores it, and a failed id read leaves the value
// untouched.
bool FIntIDAttribute::readBinary(FObjectArchive& archive)
{
    return archive.stream && archive.stream->readInt32(id) && FAttributeValue::readBinary(archive);
}
