#pragma once

// CmVariant: a framework object holding one value of a small set of types
// (a 64-bit integer, a double, an 8-bit or 16-bit text, or an object) that
// converts between them on request. Template variables of the view builder
// live in variants; FVariant (fvariant.h) is the plain record in which
// values cross interfaces, and CmVariant converts to and from it.
//
// A text or object is either owned (the variant frees the text, or releases
// the object, when it is cleared or destroyed) or only pointed to, in which
// case its creator keeps it alive. Every setter clears first. Copies own
// what they hold.
//
// Conversions never fail: unreadable texts read as 0.
//
// Not thread-safe: the owner of a variant locks.

#include "base/cmobject.h"

#include <cstdint>

class FUnknown;
class FVariant;
class String;

class CmVariant : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmVariant, CmObject)

    enum Type : std::uint16_t
    {
        kEmpty = 0,
        kInteger = 0x1,
        kObject = 0x2,
        kFloat = 0x4,
        kString8 = 0x8,
        kString16 = 0x10,
        kOwned = 0x20, // flag: the variant frees the text or releases the object
    };

    CmVariant() = default;
    // Sign-extended.
    explicit CmVariant(std::int32_t value);
    explicit CmVariant(double value);
    // Points to the text, which the caller keeps alive.
    explicit CmVariant(const char16_t* text);
    // A deep copy (assign).
    CmVariant(const CmVariant& other);
    CmVariant& operator=(const CmVariant& other);
    ~CmVariant() override;

    CmObject* clone() const override { return new CmVariant(*this); }

    // The type code without the owned flag, and with it.
    std::uint16_t getType() const { return type & ~kOwned; }
    std::uint16_t getTypeWord() const { return type; }
    bool isEmpty() const { return getType() == kEmpty; }
    bool isOwned() const { return (type & kOwned) != 0; }

    // Frees an owned text or releases an owned object; then empty.
    void clear();
    void setOwned(bool owned);
    void setInt64(std::int64_t value);
    void setFloat(double value);
    // With copy an owned copy of the text; otherwise the pointer itself.
    // A null text with copy leaves the variant pointing at nothing.
    void setString8(const char* text, bool copy);
    void setString16(const char16_t* text, bool copy);
    // Replaces an unowned text by an owned copy; other states stay.
    void makeOwned();
    // Holds the framework object behind the interface (not owned); any
    // other interface is wrapped in a new CmDelegatingUnknown (which takes a
    // reference to it) that the variant owns.
    void setObject(FUnknown* object);
    // Takes over the caller's reference to the object.
    void adoptObject(CmObject* object);

    // Borrowed; null unless the variant holds an object of that class (or a
    // class derived from it). A null name accepts any object.
    CmObject* getObject(const char* className = nullptr) const;
    // The raw text pointers; null for other types.
    const char* getString8() const;
    const char16_t* getString16() const;

    // Integers as they are, doubles truncated toward zero, texts read as
    // decimal integers (0 when nothing reads); 0 for other types.
    std::int64_t getInt64() const;
    // Doubles as they are, integers converted, texts read as numbers.
    double getFloat() const;
    // Texts as they are, integers in decimal, doubles with two decimals, a
    // CmString's text, a CmTime's date and time; false, string unchanged,
    // for empty variants and other objects.
    bool toString(String& string) const;

    // Writes the variant into a value (anything answering IValue2) without
    // telling the value's target: an integer through its integer setter; a
    // double as a float when the value is a float value, else truncated to
    // an integer; texts, and the toString text of the other types, through
    // its text setter. False, nothing written, when the object is not a
    // value or the variant has no text form.
    bool applyTo(FUnknown* value) const;

    // Deep copy: texts copied and objects cloned, both owned.
    void assign(const CmVariant& other);

    // FVariant's kinds to the variant's: texts are copied (owned); an object
    // is held as setObject holds it, and owned when the record owned it.
    void fromFVariant(const FVariant& value);
    // The value as a record that points at the variant's texts; an owned
    // object is handed out with a reference that the record owns.
    void toFVariant(FVariant& value) const;
    // The same, but a target that is marked owned gets copies of the texts
    // and a reference to the object, so that it owns what it holds.
    void copyToFVariant(FVariant& target) const;
    // -1, 0 or 1: by type code first (the owner flag ignored), then by
    // value; texts ignore case, and a missing text or object is smaller.
    static std::int32_t compareFVariants(const FVariant& a, const FVariant& b);

    // Against another variant: an empty one equals only an empty one;
    // texts of either width compare as texts, other mixed types as numbers;
    // the same types by value (objects by their isEqual). Otherwise identity.
    bool isEqual(const CmObject* other) const override;
    // Positive when this one is greater: texts as texts (case-sensitive),
    // objects by their compare, everything else as numbers.
    std::int32_t compare(const CmObject* other) const override;

    // "type" (the type word with the owned flag), then by type "obj",
    // "fValue", "str" (8-bit or 16-bit) or "lValue". True.
    bool storeAttributes(FAttributes* attributes) override;
    // Clears, then reads that form back; texts and the object are owned.
    // False when "type" is missing.
    bool restoreAttributes(FAttributes* attributes) override;

private:
    // Both texts present: byte by byte, unsigned, -1/0/1.
    static std::int32_t compareText8(const char* a, const char* b);

    std::uint16_t type = kEmpty;
    union
    {
        std::int64_t integer;
        double number;
        const char* string8;
        const char16_t* string16;
        CmObject* object;
    } value = {0};
};
