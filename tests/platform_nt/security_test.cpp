/*
 * Checks the privilege lookup, the buffer probes and a few runtime string and memory helpers,
 * mostly at their edge cases.
 */
#include "platform/nt/kernel.h"

#include <gtest/gtest.h>

namespace
{
TEST(SecurityTest, UserModeCallersHoldOnlyGrantedPrivileges)
{
    const LUID loadDriver = RtlConvertLongToLuid(SE_LOAD_DRIVER_PRIVILEGE);
    EXPECT_TRUE(SeSinglePrivilegeCheck(loadDriver, KernelMode));
    EXPECT_FALSE(SeSinglePrivilegeCheck(loadDriver, UserMode));
    // The grant lasts beyond this call, so the test takes it back at the end to leave other tests
    // the default.
    nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, true);
    EXPECT_TRUE(SeSinglePrivilegeCheck(loadDriver, UserMode));
    EXPECT_FALSE(SeSinglePrivilegeCheck(RtlConvertLongToLuid(SE_TCB_PRIVILEGE), UserMode));
    nt::grantUserPrivilege(SE_LOAD_DRIVER_PRIVILEGE, false);
    EXPECT_FALSE(SeSinglePrivilegeCheck(loadDriver, UserMode));
}

TEST(SecurityTest, ProbesRejectNullWrappingAndMisalignedBuffers)
{
    alignas(8) UCHAR buffer[16] = {};
    EXPECT_EQ(ProbeForRead(buffer, sizeof(buffer), 8), STATUS_SUCCESS);
    EXPECT_EQ(ProbeForWrite(buffer, sizeof(buffer), 1), STATUS_SUCCESS);
    EXPECT_EQ(ProbeForRead(nullptr, 0, 4), STATUS_SUCCESS); // nothing to touch
    EXPECT_EQ(ProbeForRead(nullptr, 4, 1), STATUS_ACCESS_VIOLATION);
    // The buffer is aligned to 8, so one byte further on cannot be aligned to 4.
    EXPECT_EQ(ProbeForWrite(buffer + 1, 4, 4), STATUS_DATATYPE_MISALIGNMENT);
    // Only 4 bytes remain up to the top of the address space, so a length of 16 wraps around.
    EXPECT_EQ(ProbeForRead(reinterpret_cast<void*>(~uintptr_t(0) - 3), 16, 1), STATUS_ACCESS_VIOLATION);
}

TEST(RtlTest, StringHelpers)
{
    UNICODE_STRING text;
    RtlInitUnicodeString(&text, u"QBMIDI01");
    // Lengths are in bytes: 8 characters of 2 bytes make 16, and the terminator brings the maximum
    // to 18.
    EXPECT_EQ(text.Length, 16);
    EXPECT_EQ(text.MaximumLength, 18);
    RtlInitUnicodeString(&text, nullptr);
    EXPECT_EQ(text.Length, 0);
    EXPECT_EQ(text.Buffer, nullptr);

    char small[8];
    EXPECT_EQ(RtlStringCbPrintfA(small, sizeof(small), "%02x ", 0xAB), STATUS_SUCCESS);
    EXPECT_STREQ(small, "ab ");
    // The full text needs 12 bytes with its terminator. The buffer keeps the first 7 characters
    // and still ends in a zero.
    EXPECT_EQ(RtlStringCbPrintfA(small, sizeof(small), "o%d [%d] ", 1000, 64), STATUS_BUFFER_OVERFLOW);
    EXPECT_STREQ(small, "o1000 [");

    const UCHAR a[] = {1, 2, 3, 4};
    const UCHAR b[] = {1, 2, 9, 4};
    // Counting stops at the first difference, so the equal fourth byte adds nothing.
    EXPECT_EQ(RtlCompareMemory(a, b, 4), 2u);
}
} // namespace
