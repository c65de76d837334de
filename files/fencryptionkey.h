#pragma once

// FEncryptionKey: the bytes of a key, carried between the components that
// use keys (a compression engine hands its key to another through it when a
// resource archive is rewritten). It has a hexadecimal text form and makes
// random keys from the system's cryptographic source.
//
// A key is a secret: nothing here writes it anywhere but into the text the
// caller asks for, and its bytes are wiped when they are replaced or the key
// goes.
//
// Not thread-safe: its users lock.

#include "base/cmbuffer.h"
#include "base/cmobject.h"

#include <cstdint>

class ConstString;
class String;

class FEncryptionKey : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(FEncryptionKey, CmObject)

    // Either may be null or 0. A negative length takes the bytes up to a
    // zero byte (a text).
    FEncryptionKey(const void* bytes = nullptr, std::int32_t length = 0);
    FEncryptionKey(const FEncryptionKey& other);
    FEncryptionKey& operator=(const FEncryptionKey& other);
    ~FEncryptionKey() override;

    // Replaces the bytes; a negative length as in the constructor.
    void setBytes(const void* bytes, std::int32_t length);
    // The 8-bit text of the string (its length, or up to its zero when
    // length is negative).
    void setText(const ConstString& text, std::int32_t length = -1);
    // Reads count characters (the whole text when negative) two at a time,
    // each pair one hexadecimal byte. A text of odd length leaves its last
    // character out. False, the key unchanged, when a pair is not
    // hexadecimal.
    bool fromHexString(const ConstString& text, std::int32_t count = -1);
    // Two lower-case hexadecimal digits per byte, no separators.
    void toHexString(String& out) const;
    // digits / 2 random bytes from the system's cryptographic source (digits
    // below 1 are 32, so 16 bytes). False, the key empty, when the source
    // fails.
    bool generateRandom(std::int32_t digits);

    const std::uint8_t* getBytes() const { return bytes.getData(); }
    std::int32_t getLength() const { return bytes.getFillSize(); }

    // Another FEncryptionKey with the same bytes.
    bool isEqual(const CmObject* other) const override;
    CmObject* clone() const override { return new FEncryptionKey(*this); }

private:
    // Overwrites the bytes with zeros and empties the buffer.
    void wipe();

    CmBuffer bytes;
};
