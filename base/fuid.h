#pragma once

// FUID: the 16-byte identifier of classes and interfaces.
//
// The bytes follow the layout of the platform's GUID structure, so a GUID can
// be copied in unchanged: bytes 0-3 are Data1 (little-endian), 4-5 Data2 and
// 6-7 Data3 (little-endian), 8-15 the eight Data4 bytes in text order.
//
// Besides the bytes, an ID can be seen as four 32-bit words, the form in
// which interface IDs are written in source code:
//   l1 = Data1
//   l2 = Data2 << 16 | Data3
//   l3 = bytes 8-11 read big-endian
//   l4 = bytes 12-15 read big-endian
// so {00000000-0000-0000-C000-000000000046} is (0, 0, 0xC0000000, 0x46).
//
// FUID is a plain value without virtual operations: the IDs of interfaces are
// compile-time constants, which keeps them usable from any static
// initialiser regardless of the order in which source files are initialised.

#include <cstdint>

class FUID
{
public:
    // Buffer sizes, terminator included, of the text forms.
    static constexpr int kStringSize = 33;         // 32 hex digits
    static constexpr int kRegistryStringSize = 39; // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    static constexpr int kPrintSize = 96;          // longest print() style

    constexpr FUID() = default;
    constexpr FUID(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4)
    {
        fromLongs(l1, l2, l3, l4);
    }
    // Copies 16 bytes in the layout above; a null pointer gives the empty ID.
    explicit FUID(const std::uint8_t* bytes);

    FUID& operator=(const std::uint8_t* bytes);

    constexpr bool operator==(const FUID& other) const
    {
        for (int i = 0; i < 16; ++i)
            if (data[i] != other.data[i])
                return false;
        return true;
    }

    // The empty ID (all bytes zero) is the invalid one.
    constexpr bool isValid() const
    {
        for (auto byte : data)
            if (byte)
                return true;
        return false;
    }

    // Fills the ID with a new identifier from the system's generator. False,
    // with the ID unchanged, when the system cannot create one.
    bool generate();

    constexpr void fromLongs(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4)
    {
        putLittle(0, l1);
        data[4] = static_cast<std::uint8_t>(l2 >> 16);
        data[5] = static_cast<std::uint8_t>(l2 >> 24);
        data[6] = static_cast<std::uint8_t>(l2);
        data[7] = static_cast<std::uint8_t>(l2 >> 8);
        putBig(8, l3);
        putBig(12, l4);
    }
    constexpr std::uint32_t getLong1() const
    {
        return data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    }
    constexpr std::uint32_t getLong2() const
    {
        return static_cast<std::uint32_t>(data[5]) << 24 | data[4] << 16 | data[7] << 8 | data[6];
    }
    constexpr std::uint32_t getLong3() const { return getBig(8); }
    constexpr std::uint32_t getLong4() const { return getBig(12); }
    void getLongs(std::uint32_t& l1, std::uint32_t& l2, std::uint32_t& l3, std::uint32_t& l4) const;

    const std::uint8_t* getData() const { return data; }

    // 32 upper-case hex digits: Data1, Data2, Data3, then bytes 8-15. Needs
    // kStringSize characters; a null buffer is ignored.
    void toString(char* buffer) const;
    // Parses the 32-hex-digit form (either case). False, with the ID
    // unchanged, for a null text or a length other than 32.
    bool fromString(const char* text);

    // The braced form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case. Needs
    // kRegistryStringSize characters; a null buffer is ignored.
    void toRegistryString(char* buffer) const;
    // Parses the braced form. False, with the ID unchanged, for a null text or
    // a length other than 38; the braces and dashes are not checked.
    bool fromRegistryString(const char* text);

    // The ID as a declaration in source code, for pasting new IDs into code:
    // style 0 INLINE_UID, 1 DECLARE_UID, 2 FUID, other DECLARE_CLASS_IID.
    // Needs kPrintSize characters; with a null buffer the line goes to the
    // debugger output.
    void print(char* buffer, int style) const;

private:
    constexpr void putLittle(int at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    constexpr void putBig(int at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
    constexpr std::uint32_t getBig(int at) const
    {
        return static_cast<std::uint32_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 |
               data[at + 3];
    }

    std::uint8_t data[16] = {};
};
