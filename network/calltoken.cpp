/*
 * Makes, carries and checks a secret held as lower-case hex text. A token comes from random bytes
 * or from a peer's text, and either road yields an empty token on failure, so callers have to test
 * for that. One side sends the header value that authorization builds, and the other compares it
 * through isPresentedBy. Digits are overwritten before their memory is given up.
 */
#include "network/calltoken.h"

#include "platform/win32/bcrypt.h"

#include <openssl/crypto.h>

#include <array>
#include <cctype>

CallToken& CallToken::operator=(const CallToken& other)
{
    if (this != &other)
    {
        // The old digits are overwritten before the new text replaces them. Without the self-check
        // above, this would empty the source as well.
        wipe();
        text = other.text;
    }
    return *this;
}

CallToken::~CallToken()
{
    wipe();
}

void CallToken::wipe()
{
    // Must precede clear, which only resets the length and leaves the digits in memory.
    if (!text.empty())
        OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

CallToken CallToken::generate()
{
    std::array<BYTE, kBytes> bytes{};
    CallToken token;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return token;
    static constexpr char kDigits[] = "0123456789abcdef";
    // Room for all digits up front: growing the string would leave unwiped copies in freed memory.
    token.text.reserve(2 * kBytes);
    for (BYTE byte : bytes)
    {
        // High half first: 0xA7 becomes "a7".
        token.text.push_back(kDigits[byte >> 4]);
        token.text.push_back(kDigits[byte & 0xF]);
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return token;
}

CallToken CallToken::fromText(std::string_view text)
{
    CallToken token;
    if (text.size() != 2 * kBytes)
        return token;
    // The cast matters because the ctype functions are undefined for negative char values.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return token;
    token.text.assign(text);
    return token;
}

std::string CallToken::authorization() const
{
    return std::string(kScheme) + text;
}

bool CallToken::isPresentedBy(const std::string* authorizationHeader) const
{
    // An empty token would otherwise match a bare "Bearer " header, as zero digits compare equal.
    if (text.empty() || !authorizationHeader)
        return false;
    const std::string& presented = *authorizationHeader;
    // The length is no secret (every token has the same), the digits are.
    if (presented.size() != kScheme.size() + text.size() ||
        presented.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    return CRYPTO_memcmp(presented.data() + kScheme.size(), text.data(), text.size()) == 0;
}
