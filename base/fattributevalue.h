#pragma once

// FAttributeValue: one typed value with ownership rules, the element of the
// attribute lists (fattributelist.h) that messages, views, defaults groups
// and attribute trees keep their named properties in. The keyed kinds are
// FStringIDAttribute (a case-sensitive name) and FIntIDAttribute (a 32-bit
// id, usually a four-character code).
//
// A value holds one of: a 64-bit integer, a double, a text (owned characters
// or a pointer to the caller's terminated text), a framework object, a
// foreign interface or a raw pointer. The flags word tells which, how the
// value holds it, and carries two marks that the list operations set when a
// keyed value is created and that every later assignment keeps.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/sharedblock.h"

#include <cstddef>
#include <cstdint>

class CmString;

class FAttributeValue : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FAttributeValue, CmObject)

    // Types.
    static constexpr std::uint16_t kInteger = 0x0001;
    static constexpr std::uint16_t kObject = 0x0002;
    static constexpr std::uint16_t kFloat = 0x0004;
    static constexpr std::uint16_t kText = 0x0008;
    static constexpr std::uint16_t kInterface = 0x0100;
    static constexpr std::uint16_t kPointer = 0x0200;
    // With kText: the text is 16-bit.
    static constexpr std::uint16_t kWide = 0x0400;
    // Ownership. Objects and interfaces: kShared holds a counted reference
    // (added when set), kOwned took over the caller's reference; both are
    // released when the value is cleared; neither is a plain pointer. Texts:
    // kReferenced points at the caller's text, which is never freed.
    static constexpr std::uint16_t kShared = 0x0010;
    static constexpr std::uint16_t kReferenced = 0x0010;
    static constexpr std::uint16_t kOwned = 0x0020;
    // Marks: transient values are left out of stored messages and attribute
    // copies; local values are left out when a list is copied.
    static constexpr std::uint16_t kTransient = 0x0040;
    static constexpr std::uint16_t kLocal = 0x0080;
    static constexpr std::uint16_t kMarks = kTransient | kLocal;
    // The type as persistence looks at it: without width, ownership and marks.
    static constexpr std::uint16_t kTypeMask = 0x030F;

    explicit FAttributeValue(std::uint16_t marks = 0) : flags(marks & kMarks) {}
    // Copies by the ownership rules: an owned object is cloned, an owned
    // interface copied through ICopyable (or shared when it offers none), an
    // owned text copied; everything else keeps pointer and ownership (a
    // shared one adds its reference).
    FAttributeValue(const FAttributeValue& other);
    FAttributeValue& operator=(const FAttributeValue&) = delete;
    ~FAttributeValue() override { clear(); }

    std::uint16_t getFlags() const { return flags; }
    std::uint16_t getType() const { return flags & kTypeMask; }
    bool isTransient() const { return (flags & kTransient) != 0; }
    bool isLocal() const { return (flags & kLocal) != 0; }

    // Releases an owned or shared object or interface and an owned text and
    // sets the payload to 0. The flags stay: a cleared value reports its old
    // type until the next setter.
    void clear();

    void setInt64(std::int64_t value);
    void setDouble(double value);
    // ownership is kOwned, kShared or 0 (plain pointer). False, with nothing
    // changed, when the value holds this very object already; the caller
    // then keeps any reference it meant to hand over.
    bool setObject(CmObject* object, std::uint16_t ownership);
    bool setUnknown(FUnknown* object, std::uint16_t ownership);
    // A copy (an owned CmString, reused when the value holds one) or, with
    // byReference, the caller's pointer, which must outlive the value.
    void setString(const char* text, bool byReference);
    void setWideString(const char16_t* text, bool byReference);
    // Takes over the characters of text (which becomes empty) as an owned
    // text of its width; readers hand over what they read without a copy.
    void takeString(String& text);
    // A pointer the value never frees and never stores.
    void setPointer(void* pointer);
    void* getPointer() const;

    // Turns a referenced text into an owned copy of the same width.
    void makeOwned();
    // The text in one width; an owned text (or a CmString object) converts
    // in place, and a referenced text of the other width is copied first.
    // Null for values that hold no text.
    const char* text8();
    const char16_t* text16();
    bool isWideString() const;
    // The text as the value holds it now, without converting it: its
    // characters in the width it has (an empty owned text is "", a value
    // holding no text has none, 8-bit). Writers take it in one call where
    // isWideString with text8 or text16 would ask three times.
    struct StoredText
    {
        const void* chars = nullptr;
        bool wide = false;

        const char* text8() const { return static_cast<const char*>(chars); }
        const char16_t* text16() const { return static_cast<const char16_t*>(chars); }
    };
    StoredText storedText() const;

    // Integers as they are, texts parsed (leading characters that are not
    // part of a number skipped); 0 otherwise. Floats never give integers and
    // integers never give floats here.
    std::int64_t getInt64();
    double getDouble();
    // The object, or the framework object behind an interface. Borrowed.
    CmObject* getCmObject() const;
    // The interface, or the object as an interface. Borrowed.
    FUnknown* getUnknown() const;

    // The binary form: the flags word (int16), then the payload by type: an
    // int64, a double, an object or the owned text through the archive's
    // object writer, or an interface stored by its class ID and state.
    // Referenced texts, raw pointers and values without a type cannot be
    // written. Reading keeps the flags as stored, except that an object or
    // interface stored as a plain pointer comes back owned: the reader made
    // it, and nothing else would release it.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;

    CmObject* clone() const override { return new FAttributeValue(*this); }

private:
    union Payload
    {
        std::int64_t integer;
        double real;
        void* pointer;
    };

    // An owned text held as a CmString (written to or read from an object
    // archive), or as its characters alone (see fattributevalue.cpp).
    CmString* ownedString() const;
    void* ownedChars() const;
    bool ownedCharsWide() const;
    void holdChars(void* chars, bool wide);
    // A heap block with the owned characters: their own, or a copy of
    // those that lie inside the value's block.
    void* charsBlock() const;
    // Owned characters into the width asked for, in place.
    void convertChars(bool toWide);
    CmString* stringObject() const;
    // Clears and sets a new type, keeping the marks.
    void assignType(std::uint16_t type);

    // The flags come first: they fill the room behind the object's count,
    // which keeps every value 8 bytes smaller.
    std::uint16_t flags;

protected:
    // Beside the flags: the value shares its heap block with an object
    // behind it (FStringIDAttribute::withObjectRoom). Never copied.
    bool inSharedBlock = false;

private:
    Payload payload{0};

protected:
    // Makes the terminated text at chars, which lies in this value's own
    // block, the owned text: it is left there when the value changes.
    void holdCharsInside(void* chars, bool wide);
};

// A value keyed by a name, compared case-sensitively byte by byte (unsigned).
class FStringIDAttribute : public FAttributeValue
{
public:
    DECLARE_CMOBJECT_CLASS(FStringIDAttribute, FAttributeValue)

    explicit FStringIDAttribute(const char* name = nullptr, std::uint16_t marks = 0);
    // Takes over the characters of name (which becomes empty) in the width
    // it has: a reader that holds the name already copies nothing.
    explicit FStringIDAttribute(String& name, std::uint16_t marks = 0);
    FStringIDAttribute(const FStringIDAttribute& other) = default;

    // A new value of the name whose block has room behind it for a text of
    // textBytes bytes, terminator included, so that the name, the value and
    // its text take one block: readers write the text into textRoom and
    // make it the value's text with holdTextRoom. The name as the
    // constructors take it.
    static FStringIDAttribute* withTextRoom(const char* name, std::size_t textBytes);
    static FStringIDAttribute* withTextRoom(String& name, std::size_t textBytes);
    // Only for a value made by withTextRoom.
    char* textRoom() { return reinterpret_cast<char*>(this + 1); }
    void holdTextRoom(bool wide) { holdCharsInside(textRoom(), wide); }

    // A new value of the name whose block holds, behind the value, the
    // count of a SharedBlock and room for one counted object of objectBytes
    // bytes, 8-byte aligned: a reader makes the object it owns there, so
    // that both take one block. The object joins objectBlock() when made
    // and leaves it when it ends; the block goes with the last of the two.
    static FStringIDAttribute* withObjectRoom(const char* name, std::size_t objectBytes);
    static FStringIDAttribute* withObjectRoom(String& name, std::size_t objectBytes);
    // Only for a value made by withObjectRoom.
    SharedBlock* objectBlock() { return reinterpret_cast<SharedBlock*>(this + 1); }

    // Values live in blocks of the general heap, with room or without.
    struct TextRoom
    {
        std::size_t bytes;
    };
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, TextRoom room);
    static void operator delete(void* block);
    static void operator delete(void* block, TextRoom room);

    // Names of at most this many 8-bit characters lie in the value itself.
    static constexpr std::int32_t kLongestNameInside = 19;

    // Read-only: the characters of a short name lie in the value itself.
    const FString& getName() const { return name; }

    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    // The name in the string binary form, then the value's own form.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    CmObject* clone() const override { return new FStringIDAttribute(*this); }

protected:
    // A value made by withObjectRoom leaves its block instead of freeing it.
    void deleteAtLastRelease() override;

private:
    // other is an FStringIDAttribute or of a class derived from it.
    static bool isNameKeyed(const CmObject* other);

    // The name. Nearly every name is a few 8-bit characters: those lie in
    // the value itself, so that a value read or made costs one block and
    // not two. A longer or 16-bit name has a block of its own. A reading
    // in the other width (text16, getChar16) first moves the characters of
    // a name held inside to a block, which the conversion then replaces.
    class Name : public FString
    {
    public:
        static constexpr std::int32_t kInsideBytes = kLongestNameInside + 1;

        Name() { setWide(false); }
        explicit Name(const char* text);
        Name(const Name& other);
        Name& operator=(const Name&) = delete;
        ~Name() override;

        // other's characters in its width; other becomes empty.
        void takeFrom(String& other);

        const char16_t* text16() const override;
        char16_t getChar16(std::int32_t index) const override;

    private:
        bool isInside() const { return data == inside; }
        // count 8-bit characters, count < kInsideBytes, inside.
        void holdInside(const char* text, std::int32_t count);
        // Drops the characters without freeing those held inside.
        void forget();
        void moveToBlock() const;

        char inside[kInsideBytes];
    };

    Name name;
};

// A value keyed by a 32-bit id, ordered as unsigned.
class FIntIDAttribute : public FAttributeValue
{
public:
    DECLARE_CMOBJECT_CLASS(FIntIDAttribute, FAttributeValue)

    explicit FIntIDAttribute(std::int32_t id = 0, std::uint16_t marks = 0) : FAttributeValue(marks), id(id) {}
    FIntIDAttribute(const FIntIDAttribute& other) = default;

    std::int32_t getID() const { return id; }

    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    // The id as int32, then the value's own form.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    CmObject* clone() const override { return new FIntIDAttribute(*this); }

private:
    std::int32_t id;
};
