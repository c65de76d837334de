/*
 * Collects 16 random bytes in a local buffer, stamps the version and variant bits on them and only
 * then copies them into the GUID's fields, so a failed read leaves the caller's GUID as it was.
 */
#include "platform/win32/ole32.h"

#include <cstring>
#include <sys/random.h>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    BYTE bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes)
    {
        // May deliver fewer bytes than asked, so each round continues at got.
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0)
            return E_FAIL;
        got += static_cast<std::size_t>(n);
    }
    // Mark the identifier as random (version 4, RFC 4122 variant), as the
    // system's generator does.
    bytes[7] = static_cast<BYTE>((bytes[7] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<BYTE>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(&guid->Data1, bytes, 4);
    std::memcpy(&guid->Data2, bytes + 4, 2);
    std::memcpy(&guid->Data3, bytes + 6, 2);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}
