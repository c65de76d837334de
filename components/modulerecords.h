#pragma once

// The records a module's class factory fills: what the factory is (vendor,
// addresses, flags) and what each of its classes is, in three generations
// of increasing detail. They are fixed binary layouts shared with modules
// built elsewhere, so every field has its place and size; texts end with a
// zero inside their field unless they fill it.
//
// A record comes from a module or from the factory cache, so neither is
// trusted to terminate its texts: read them with fieldText8/fieldText16,
// which never look beyond the field.

#include "base/fuid.h"

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)

struct ModuleFactoryInfo
{
    // The classes may not be cached: the module is loaded at every start to
    // list them.
    static constexpr std::uint32_t kNoCache = 0x1;
    // The library stays loaded once it has been loaded.
    static constexpr std::uint32_t kKeepLoaded = 0x8;
    // The classes' categories need not be known to the registry.
    static constexpr std::uint32_t kAnyCategory = 0x10;

    char vendor[64];
    char url[256];
    char email[128];
    std::uint32_t flags;
};

struct ModuleClassInfo
{
    std::uint8_t classID[16];
    std::int32_t cardinality;
    char category[32];
    char name[64];
};

struct ModuleClassInfo2
{
    ModuleClassInfo base;
    std::uint32_t classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

struct ModuleClassInfoWide
{
    std::uint8_t classID[16];
    std::int32_t cardinality;
    char category[32];
    char16_t name[64];
    std::uint32_t classFlags;
    char subCategories[128];
    char16_t vendor[64];
    char16_t version[64];
    char16_t sdkVersion[64];
};

#pragma pack(pop)

static_assert(sizeof(ModuleFactoryInfo) == 452);
static_assert(sizeof(ModuleClassInfo) == 116);
static_assert(sizeof(ModuleClassInfo2) == 440);
static_assert(sizeof(ModuleClassInfoWide) == 696);
static_assert(offsetof(ModuleClassInfoWide, classFlags) == 180);
static_assert(offsetof(ModuleClassInfoWide, sdkVersion) == 568);

// The text of a field: up to its first zero, or the whole field.
template <std::size_t N> std::string fieldText8(const char (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length])
        ++length;
    return std::string(field, length);
}

template <std::size_t N> std::u16string fieldText16(const char16_t (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length])
        ++length;
    return std::u16string(field, length);
}

// Puts a text into a field, cut to leave room for the terminator; the rest
// of the field is zero.
template <std::size_t N> void setField8(char (&field)[N], const char* text)
{
    std::size_t i = 0;
    for (; text && i + 1 < N && text[i]; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = 0;
}

template <std::size_t N> void setField16(char16_t (&field)[N], const char16_t* text)
{
    std::size_t i = 0;
    for (; text && i + 1 < N && text[i]; ++i)
        field[i] = text[i];
    for (; i < N; ++i)
        field[i] = 0;
}

// The wide record of a class that a factory describes in the second form:
// IDs, numbers and 8-bit fields copied, texts widened byte by byte.
ModuleClassInfoWide toWideClassInfo(const ModuleClassInfo2& info);

// A class ID from its text form: exactly 32 hexadecimal digits, else false
// with the ID unchanged. Texts come from settings files and plug-ins, so
// anything else is refused rather than read as far as it goes.
bool classIDFromText(const char* text, FUID& out);

inline FUID classIDOf(const ModuleClassInfoWide& info)
{
    return FUID(info.classID);
}
