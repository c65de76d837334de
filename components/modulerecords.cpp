/*
 * Converts what modules and settings supply into the forms the registry works with: narrow class
 * records into wide ones, and ID texts into IDs that are checked before they are parsed.
 */
#include "components/modulerecords.h"

#include <cctype>
#include <cstring>

namespace
{
// Each byte becomes one character; a text that fills the source is taken
// whole, and the rest of the target is zero.
template <std::size_t N, std::size_t M> void widen(char16_t (&target)[N], const char (&source)[M])
{
    static_assert(N >= M);
    std::size_t i = 0;
    // The cast to unsigned char keeps bytes above 0x7F positive: 0xE9 becomes 0x00E9, where a
    // signed char would give 0xFFE9.
    for (; i < M && source[i]; ++i)
        target[i] = static_cast<unsigned char>(source[i]);
    for (; i < N; ++i)
        target[i] = 0;
}
} // namespace

bool classIDFromText(const char* text, FUID& out)
{
    // The length is settled first, so the loop below can read 32 characters without passing the
    // end.
    if (!text || std::strlen(text) != 32)
        return false;
    for (int i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return out.fromString(text);
}

ModuleClassInfoWide toWideClassInfo(const ModuleClassInfo2& info)
{
    ModuleClassInfoWide wide{};
    std::memcpy(wide.classID, info.base.classID, sizeof wide.classID);
    wide.cardinality = info.base.cardinality;
    // Copied whole, so a category that fills its 32 bytes has no terminator in the wide record
    // either.
    std::memcpy(wide.category, info.base.category, sizeof wide.category);
    widen(wide.name, info.base.name);
    wide.classFlags = info.classFlags;
    std::memcpy(wide.subCategories, info.subCategories, sizeof wide.subCategories);
    widen(wide.vendor, info.vendor);
    widen(wide.version, info.version);
    widen(wide.sdkVersion, info.sdkVersion);
    return wide;
}
