// Resources registered for a module and found by type and name.

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// An invented handle with no library behind it; it serves only as a key that differs from the null
// module.
const HMODULE kOtherModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x5000));

// Registers for the test's duration.
class RegisteredResource
{
public:
    // Registration takes the type before the name, while FindResourceW takes the name before the
    // type. Both are LPCWSTR, so the compiler does not notice a swap.
    RegisteredResource(HMODULE module, LPCWSTR type, LPCWSTR name, const std::string& bytes)
        : module(module), type(type), name(name), bytes(bytes)
    {
        // The data pointer comes from the member, not from the parameter, so it stays valid for as
        // long as the registration lasts.
        EXPECT_TRUE(win32::registerResource(module, type, name, this->bytes.data(),
                                            static_cast<DWORD>(this->bytes.size())));
    }
    // The body runs before the members are destroyed, so the bytes still exist while the entry is
    // removed.
    ~RegisteredResource() { win32::unregisterResource(module, type, name); }

private:
    HMODULE module;
    // Type and name are kept as plain pointers, so they must outlive the object. The tests pass
    // literals and number constants.
    LPCWSTR type;
    LPCWSTR name;
    std::string bytes;
};

// The data carries no terminator, so its length has to come from SizeofResource. A resource
// without data gives an empty string.
std::string contentOf(HMODULE module, HRSRC resource)
{
    const void* data = LockResource(LoadResource(module, resource));
    return data ? std::string(static_cast<const char*>(data), SizeofResource(module, resource))
                : std::string();
}

TEST(Kernel32Resource, FindsRegisteredDataByTypeAndName)
{
    RegisteredResource named(nullptr, RT_RCDATA, u"translation.xml", "<Translation/>");
    // MAKEINTRESOURCEW puts the number itself into the pointer, so this name must be compared as a
    // number and not read as text.
    RegisteredResource numbered(nullptr, RT_RCDATA, MAKEINTRESOURCEW(7), "seven");

    // Names compare without case, as the system's do.
    HRSRC found = FindResourceW(nullptr, u"Translation.XML", RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(contentOf(nullptr, found), "<Translation/>");
    EXPECT_EQ(contentOf(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(7), RT_RCDATA)), "seven");

    // The error tells which step failed. The type is checked first: "translation.xml" exists under
    // RT_RCDATA, yet asking for it with type 6 reports the type as missing, not the name.
    struct Miss
    {
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    };
    const Miss misses[] = {
        {nullptr, u"other.xml", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, MAKEINTRESOURCEW(8), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {nullptr, u"translation.xml", MAKEINTRESOURCEW(6), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {kOtherModule, u"translation.xml", RT_RCDATA,
         ERROR_RESOURCE_TYPE_NOT_FOUND}, // resources are per module
    };
    for (const Miss& miss : misses)
    {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(miss.module, miss.name, miss.type), nullptr);
        EXPECT_EQ(GetLastError(), miss.error);
    }
}

TEST(Kernel32Resource, RegisteringAgainReplacesAndUnregisteringRemoves)
{
    const std::string first = "first";
    const std::string second = "second";
    // The sizes 5 and 6 are the lengths of the texts without their terminators.
    ASSERT_TRUE(win32::registerResource(kOtherModule, RT_RCDATA, u"data", first.data(), 5));
    // The name differs only in case, so this must replace the first entry and not stand beside it.
    ASSERT_TRUE(win32::registerResource(kOtherModule, RT_RCDATA, u"DATA", second.data(), 6));
    EXPECT_EQ(contentOf(kOtherModule, FindResourceW(kOtherModule, u"data", RT_RCDATA)), "second");

    win32::unregisterResource(kOtherModule, RT_RCDATA, u"Data");
    // One removal is enough after two registrations, as they shared a single entry.
    EXPECT_EQ(FindResourceW(kOtherModule, u"data", RT_RCDATA), nullptr);
    EXPECT_FALSE(win32::registerResource(kOtherModule, RT_RCDATA, u"data", nullptr, 0));
}

} // namespace
