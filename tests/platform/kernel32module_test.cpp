/*
 * Loads a small test library by host path, by Windows path and under a non-ASCII name, and calls
 * its exported function to prove that the handle leads to working code. Bare names are checked
 * against the built-in libraries, and a last test compares the start of the command line with the
 * module file name. Load counts belong to the process and are shared by the tests, so each test
 * must undo its own loads: a leftover one would break the later checks that a module is gone.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using AnswerFunction = int (*)();

// Copies unit by unit without decoding, so it is right for ASCII only; a byte of a UTF-8 sequence
// would become a wrong character.
std::u16string widened(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// A function that is not found gives -1, so a test fails on the value instead of calling through a
// null pointer.
int answerOf(HMODULE module)
{
    auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "testModuleAnswer"));
    return answer ? answer() : -1;
}
} // namespace

TEST(Kernel32Module, LoadsALibraryByPathAndFindsItsFunctions)
{
    HMODULE module = LoadLibraryA(QF_TEST_MODULE_PATH);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(answerOf(module), 42);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "noSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Windows passes an ordinal as a small integer in place of the name pointer, so the value 1
    // must not be read as the address of a string.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(1)), nullptr); // ordinals are not offered

    // A second load counts: the library stays until both are undone.
    EXPECT_EQ(LoadLibraryW(widened(QF_TEST_MODULE_PATH).c_str()), module);
    // Looking up the handle does not add to the load count: two loads are undone by exactly two
    // FreeLibrary calls below.
    EXPECT_EQ(GetModuleHandleA(QF_TEST_MODULE_PATH), module);
    EXPECT_TRUE(FreeLibrary(module));
    // The count went from 2 to 1, so the code must still be mapped and callable.
    EXPECT_EQ(answerOf(module), 42);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA(QF_TEST_MODULE_PATH), nullptr);
    SetLastError(0);
    // The handle is stale now and has to be refused, not counted below zero.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Kernel32Module, APathInWindowsFormNamesTheSameLibrary)
{
    // Adds a drive and turns the slashes round: /a/b.so becomes C:\a\b.so.
    std::u16string windowsForm = u"C:";
    for (char c : std::string(QF_TEST_MODULE_PATH))
        windowsForm += c == '/' ? u'\\' : static_cast<char16_t>(c);
    HMODULE module = LoadLibraryW(windowsForm.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(answerOf(module), 42);
    EXPECT_EQ(GetModuleHandleA(QF_TEST_MODULE_PATH), module);
    // Both spellings must lead to the one loaded library, whichever of them loaded it.
    EXPECT_EQ(GetModuleHandleW(windowsForm.c_str()), module);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(windowsForm.c_str()), nullptr);
}

TEST(Kernel32Module, WideNamesReachTheHostAsUtf8)
{
    // The process ID keeps test runs that happen at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qf-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Two-byte, three-byte and four-byte (surrogate pair) characters.
    const std::filesystem::path copy = folder / "m\xc3\xb6"
                                                "d\xe2\x82\xac"
                                                "l\xf0\x9f\x8e\xb9.so";
    std::filesystem::copy_file(QF_TEST_MODULE_PATH, copy, std::filesystem::copy_options::overwrite_existing);

    const std::u16string wideFolder = widened(folder.string());
    const std::u16string wideName = wideFolder + u"/m\u00f6d\u20acl\U0001F3B9.so";
    HMODULE module = LoadLibraryW(wideName.c_str());
    // EXPECT and not ASSERT, so that a failed load still reaches the removal of the folder at the
    // end.
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(answerOf(module), 42);
    FreeLibrary(module);

    // 0xD83C is the first half of a surrogate pair. Without its second half it has no UTF-8 form,
    // so the error is about translation and not about a missing file.
    const std::u16string unpaired = wideFolder + u"/m" + char16_t(0xD83C) + u".so";
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(unpaired.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    std::filesystem::remove_all(folder);
}

TEST(Kernel32Module, BareNamesResolveOnlyToBuiltInLibraries)
{
    HMODULE avrt = LoadLibraryA("avrt.dll");
    ASSERT_NE(avrt, nullptr);
    EXPECT_EQ(LoadLibraryA("AVRT"), avrt);
    EXPECT_EQ(LoadLibraryW(u"Avrt.DLL"), avrt);
    for (const char* name :
         {"AvSetMmThreadCharacteristicsA", "AvSetMmThreadPriority", "AvRevertMmThreadCharacteristics"})
        EXPECT_NE(GetProcAddress(avrt, name), nullptr) << name;
    EXPECT_EQ(GetModuleHandleA("avrt.dll"), avrt);
    // Undoes the three loads above, which all counted for the same module although the names
    // differed in case and suffix.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FreeLibrary(avrt));
    EXPECT_EQ(GetModuleHandleA("avrt.dll"), nullptr);
    EXPECT_EQ(GetProcAddress(avrt, "AvSetMmThreadPriority"), nullptr);

    // No load comes first: kernel32 is expected to be present from the start, so nothing is freed
    // either.
    HMODULE kernel32 = GetModuleHandleW(u"Kernel32");
    ASSERT_NE(kernel32, nullptr);
    auto boost =
        reinterpret_cast<BOOL (*)(HANDLE, BOOL)>(GetProcAddress(kernel32, "SetProcessPriorityBoost"));
    ASSERT_NE(boost, nullptr);
    EXPECT_TRUE(boost(GetCurrentProcess(), TRUE));
    EXPECT_NE(GetProcAddress(kernel32, "OpenThread"), nullptr);

    // Nothing else is searched for on the host, and a missing file fails plainly.
    for (const char* name : {"usp10.dll", "libc.so.6", "kernel32.ocx", "/no/such/library.so"})
    {
        // "AVRT" was found without its suffix, but "kernel32.ocx" must not be: a different suffix
        // names a different library.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND) << name;
    }
    EXPECT_EQ(LoadLibraryA(""), nullptr);
}

TEST(CommandLine, StartsWithTheQuotedProgramPath)
{
    char16_t program[4096] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, program, 4096), 0u);
    const std::u16string line = GetCommandLineW();
    std::u16string quoted(1, u'"');
    quoted += program;
    quoted += u'"';
    // The search starts at 1 to skip the opening quote, and + 1 keeps the closing one: for "/a/b"
    // -x the closing quote is at 5 and six characters are compared. Without a closing quote npos +
    // 1 is 0, and the empty text fails the check.
    EXPECT_EQ(line.substr(0, line.find(u'"', 1) + 1), quoted);
}
