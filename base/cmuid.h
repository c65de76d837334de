#pragma once

// CmUID: a 16-byte class or interface ID as a framework object, so that IDs
// can live in containers, variants and attribute lists and be stored.
//
// Besides the text forms of FUID it has two of its own: the hex form, the 16
// bytes in memory order (the binary form writes it), and the compact form of
// 26 characters.

#include "base/cmobject.h"
#include "base/fuid.h"

#include <cstdint>

class String;

class CmUID : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(CmUID, CmObject)

    // Buffer sizes, terminator included.
    static constexpr int kHexStringSize = 33;     // 32 hex digits
    static constexpr int kCompactStringSize = 27; // 26 characters "0"-"9", "A"-"V"

    // The empty ID.
    CmUID() = default;
    // 16 bytes in FUID's layout; null gives the empty ID.
    explicit CmUID(const std::uint8_t* bytes) : uid(bytes) {}
    // The four words of FUID.
    CmUID(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4) : uid(l1, l2, l3, l4) {}
    CmUID(const CmUID& other) = default;

    // True for another CmUID with the same 16 bytes.
    bool isEqual(const CmObject* other) const override;

    // FUID's 32-hex-digit form, as 8-bit text.
    void toString(String& string) const;

    // The 16 bytes in memory order, two upper-case hex digits each. Needs
    // kHexStringSize characters; a null buffer is ignored.
    void toHexString(char* buffer) const;
    // Reads the hex form: each pair of characters, up to the end of the text
    // or 32 characters, sets one byte (in either case; a character that is
    // not a hex digit counts as 0). Bytes beyond the text keep their values;
    // a lone last character is the high digit of its byte. Always true.
    bool fromHexString(const char* text);

    // The compact form: the 128 bits, byte by byte in memory order and each
    // byte from its least significant bit up, cut into 26 groups of 5 bits
    // (the last holds 3), each group written as one character "0"-"9" or
    // "A"-"V" for the values 0-31, the group's first bit being its least
    // significant. Needs kCompactStringSize characters; a null buffer is
    // ignored.
    void toCompactString(char* buffer) const;
    // Reads the compact form back into all 16 bytes (upper-case letters
    // only). A text shorter than 26 characters gives 0 bits for the groups
    // it lacks. Always true.
    bool fromCompactString(const char* text);

    // The hex form in the string binary form. True when it was written.
    bool writeBinary(FObjectArchive& archive) override;
    // Reads that string and applies fromHexString to it; false, with the ID
    // unchanged, when no string could be read.
    bool readBinary(FObjectArchive& archive) override;

    // The attribute "GUID": FUID's 32-hex-digit form. Restoring answers
    // whether that text was there and read as an ID.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    CmObject* clone() const override { return new CmUID(*this); }

    FUID uid;
};
