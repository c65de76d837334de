/*
 * Checks Win32 calls that work without files: interlocked operations, version and computer name
 * queries, the per-thread last error and GUID creation. Each test stands alone and compares return
 * values, output arguments and, for refused calls, the last error.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Kernel32Interlocked, ReturnValuesFollowTheSystemConventions)
{
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    // Unlike increment and decrement, which return the new value, this returns the old one: 5
    // comes back while 15 is stored.
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 5);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(InterlockedExchange(&value, 3), 15);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 4), 3); // no match: unchanged
    EXPECT_EQ(value, 3);
    EXPECT_EQ(InterlockedCompareExchange(&value, 9, 3), 3);
    EXPECT_EQ(value, 9);
}

TEST(Kernel32Interlocked, CountsFromSeveralThreadsAddUp)
{
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&counter]
            {
                for (int i = 0; i < 10000; ++i)
                    InterlockedIncrement(&counter);
            });
    for (auto& thread : threads)
        thread.join();
    // 4 threads of 10000 increments; a single lost update would leave less.
    EXPECT_EQ(counter, 40000);
}

TEST(Kernel32Version, IsOfTheNtFamilyAndNeedsItsSize)
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.dwMajorVersion, 10u);

    // The size field is left 0 here, which is what gets the call refused.
    OSVERSIONINFOW unsized{};
    EXPECT_FALSE(GetVersionExW(&unsized));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Kernel32ComputerName, IsShortAndReportsTheSizeItNeeds)
{
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    EXPECT_GT(size, 0u);
    EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
    EXPECT_EQ(std::char_traits<char16_t>::length(name), size);
    // On success the size leaves out the terminator, so a buffer of just that many characters is
    // one too short.
    DWORD tooSmall = size;
    EXPECT_FALSE(GetComputerNameW(name, &tooSmall));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(tooSmall, size + 1);
}

TEST(Kernel32LastError, IsKeptPerThread)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    // Starts at a value neither thread sets, so the ERROR_SUCCESS below must come from the other
    // thread.
    DWORD seenByOther = 1234;
    std::thread([&seenByOther] { seenByOther = GetLastError(); }).join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Ole32CoCreateGuid, MakesDistinctRandomIdentifiers)
{
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.Data3 >> 12, 4); // version 4
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}
