#pragma once

// CmString: a string that is also a framework object: reference counted,
// comparable, hashable and able to hand its text across interfaces. It is
// the element of string lists and the key of string dictionaries.
//
// Through IStringResult and IString other objects set and read its text in
// either width; reading it in the other width converts it in place, as for
// every String.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "base/istring.h"

#include <cstdint>

class CmString : public CmObject, public FString, public IStringResult, public IString
{
public:
    DECLARE_CMOBJECT_CLASS(CmString, CmObject)

    // Each with a count of 1; the text as the FString constructors take it.
    CmString() = default;
    CmString(const CmString& other) = default;
    CmString(const char* text, std::int32_t count = -1, bool isTerminated = true);
    CmString(const char16_t* text, std::int32_t count = -1, bool isTerminated = true);
    CmString(const ConstString& other, std::int32_t count = -1);
    explicit CmString(const FVariant& value);

    // The object and its two string faces count on the same object.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    // Two strings are equal and ordered by their texts (case-sensitive,
    // mixed widths compared in 16 bits); against other objects the CmObject
    // rules (identity, address) hold.
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    // hashText8 or hashText16 of the text, by its width.
    std::int32_t hash(std::int32_t tableSize) const override;
    // A copy of the text in the same width.
    CmObject* clone() const override;

    // The string binary form (see ConstString::write) on the archive's
    // stream: the text in its own width, read back as String::read does.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // The text under "s", in its own width. Restoring leaves the text as it
    // is and answers false when there is no text of that name.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // IStringResult and IString: set and read the text; getText8 and
    // getText16 convert the held text in place when it has the other width;
    // take adopts a terminated text allocated with malloc.
    void setText(const char* text) override;
    void setText8(const char* text) override;
    void setText16(const char16_t* text) override;
    const char* getText8() override;
    const char16_t* getText16() override;
    void take(void* buffer, bool wide) override;
    bool isWideString() override;

    // The names the declarations above would hide: the string's own binary
    // form on a bare streamer, its comparison and its width.
    using ConstString::compare;
    using ConstString::isWideString;
    using String::readBinary;
    using String::take;
    using String::writeBinary;
};
