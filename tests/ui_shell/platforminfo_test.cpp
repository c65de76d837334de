// What the platform information answers on this host (one monitor, the NT
// family at version 10.0), the version codes of the systems the program
// knows, and showing the last error in a message box.

#include "ui/shell/platforminfo.h"

#include "base/fstring.h"
#include "tests/platform/dialogscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks the platform information object against fixed expectations for this host. One test feeds
// hand-picked version numbers to the static lookups and so does not depend on the running system;
// the others ask the shared instance about the real one. The message box test drives a modal box
// through a script that must exist before the box opens. This helper turns the program's strings
// into 8-bit text so that they compare with plain literals.
std::string text8(const String& text)
{
    return FString(text).text8();
}

TEST(PlatformInfo, VersionCodesOfTheKnownSystems)
{
    constexpr DWORD win9x = 1;
    constexpr DWORD nt = VER_PLATFORM_WIN32_NT;
    // The minor number has to match too: 4.50, 5.2 and 6.1 lie beside known systems yet give the
    // unknown code, as does 10.0.
    const struct
    {
        DWORD platform;
        DWORD major;
        DWORD minor;
        std::int32_t code;
        const char* name;
    } cases[] = {
        {win9x, 4, 0, PlatformInfo::kWindows95, "Windows 95"},
        {win9x, 4, 10, PlatformInfo::kWindows98, "Windows 98"},
        {win9x, 4, 90, PlatformInfo::kWindowsME, "Windows ME"},
        {win9x, 4, 50, PlatformInfo::kUnknownWindows, "Windows"},
        {nt, 3, 51, PlatformInfo::kWindowsNT3, "Windows NT 3"},
        {nt, 4, 0, PlatformInfo::kWindowsNT4, "Windows NT 4"},
        {nt, 5, 0, PlatformInfo::kWindows2000, "Windows 2000"},
        {nt, 5, 1, PlatformInfo::kWindowsXP, "Windows XP"},
        {nt, 5, 2, PlatformInfo::kUnknownWindows, "Windows"},
        {nt, 6, 0, PlatformInfo::kWindowsVista, "Windows Vista"},
        {nt, 6, 1, PlatformInfo::kUnknownWindows, "Windows"},
        {nt, 10, 0, PlatformInfo::kUnknownWindows, "Windows"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::int32_t code = PlatformInfo::versionCodeFor(c.platform, c.major, c.minor);
        EXPECT_EQ(code, c.code);
        // versionName gives only what follows "Windows", leading space included: " XP" for 5.1,
        // and nothing for the unknown code, which leaves the bare "Windows".
        String name(u"Windows");
        name.append16(PlatformInfo::versionName(code));
        EXPECT_EQ(text8(name), c.name);
    }
}

TEST(PlatformInfo, TheSystemOfThisHost)
{
    IPlatformInfo* info = PlatformInfo::instance();
    ASSERT_EQ(info, PlatformInfo::instance());
    void* asked = nullptr;
    ASSERT_EQ(info->queryInterface(IPlatformInfo::iid, &asked), 0);
    EXPECT_EQ(asked, info);
    // Gives back the reference that queryInterface handed out; asked and info are the same object,
    // so either pointer would do.
    info->release();

    EXPECT_EQ(getWindowsVersionCode(), PlatformInfo::kUnknownWindows);
    String text;
    ASSERT_TRUE(info->getSystemName(text));
    EXPECT_EQ(text8(text), "Windows");
    ASSERT_TRUE(info->getPlatformName(text));
    EXPECT_EQ(text8(text), "Win32");
    // Each start value would fail its check below, so a call that returns true without writing all
    // three numbers is noticed.
    std::int32_t major = 0;
    std::int32_t minor = -1;
    std::int32_t build = 0;
    ASSERT_TRUE(info->getSystemVersion(major, minor, build));
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 0);
    EXPECT_GT(build, 0);
    ASSERT_TRUE(info->getUserName(text));
    EXPECT_FALSE(text.isEmpty());
    ASSERT_TRUE(info->getComputerName(text));
    EXPECT_FALSE(text.isEmpty());
    // MAX_COMPUTERNAME_LENGTH does not count the terminating null, so a name of exactly that
    // length is still valid.
    EXPECT_LE(text.length(), static_cast<std::int32_t>(MAX_COMPUTERNAME_LENGTH));
}

TEST(PlatformInfo, OneMonitorIsTheScreen)
{
    IPlatformInfo* info = PlatformInfo::instance();
    EXPECT_EQ(info->getMonitorCount(), 1);
    EXPECT_EQ(info->getPrimaryMonitorIndex(), 0);
    Rect screen;
    ASSERT_TRUE(info->getScreenRect(screen));
    EXPECT_EQ(screen, Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    Rect monitor;
    ASSERT_TRUE(info->getMonitorRect(0, false, monitor));
    EXPECT_EQ(monitor, screen);
    Rect desktop;
    ASSERT_TRUE(info->getDesktopRect(desktop));
    EXPECT_EQ(desktop, screen) << "no application: the screen";

    // With one monitor only index 0 is valid; these are its neighbours on both sides. A refused
    // call must leave the caller's rectangle as it was.
    for (std::int32_t index : {-1, 1})
    {
        SCOPED_TRACE(index);
        Rect untouched(1, 2, 3, 4);
        EXPECT_FALSE(info->getMonitorRect(index, true, untouched));
        EXPECT_EQ(untouched, Rect(1, 2, 3, 4));
    }
    // A monitor counts as full colour; a negative index asks the screen.
    EXPECT_GT(info->getColorDepth(-1), 0);
    EXPECT_EQ(info->getColorDepth(0), 32);
    // Unlike getMonitorRect, the colour depth does not refuse an index past the last monitor: 3
    // answers as 0 does.
    EXPECT_EQ(info->getColorDepth(3), 32);
}

// The last error is shown in the platform's message box, a warning titled
// "Error"; an error without a text shows nothing.
TEST(PlatformInfo, TheLastErrorIsShownAsAWarning)
{
    std::vector<std::u16string> captions, texts;
    bool warningIcon = false;
    // The first step reads the box while it is open, the second closes it with Return. The step
    // writes to the locals above by reference, so they are declared before the script and outlive
    // it.
    dialogscript::Script script({[&]
                                 {
                                     HWND box = GetActiveWindow();
                                     WCHAR buffer[256] = {};
                                     GetWindowTextW(box, buffer, 256);
                                     captions.emplace_back(buffer);
                                     GetWindowTextW(GetWindow(box, GW_CHILD), buffer, 256);
                                     texts.emplace_back(buffer);
                                     // The yellow disc of the warning icon, left of its mark.
                                     HDC dc = GetDC(box);
                                     const COLORREF middle = GetPixel(dc, 12 + 6, 12 + 16);
                                     ReleaseDC(box, dc);
                                     // Yellow is strong red and green with little blue: (255, 200,
                                     // 0) passes, while white (255, 255, 255) fails on blue.
                                     warningIcon = GetRValue(middle) > 200 && GetGValue(middle) > 150 &&
                                                   GetBValue(middle) < 100;
                                 },
                                 dialogscript::key(VK_RETURN)});
    // Set directly before the call, since other system calls in between could overwrite the
    // thread's last error.
    SetLastError(ERROR_FILE_NOT_FOUND);
    PlatformInfo::instance()->showLastError();
    EXPECT_TRUE(script.finished());
    WCHAR expected[256];
    // The expected text comes from the system itself, so the comparison holds whatever wording or
    // language it uses.
    ASSERT_GT(
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, expected, 256, nullptr),
        0u);
    EXPECT_EQ(texts, std::vector<std::u16string>{expected});
    EXPECT_EQ(captions, std::vector<std::u16string>{u"Error"});
    EXPECT_TRUE(warningIcon);

    // The script's two steps were spent on the first box, so none is left to press Return here;
    // texts must keep its single entry.
    SetLastError(0x7FFF1234); // no text for it
    PlatformInfo::instance()->showLastError();
    EXPECT_EQ(texts.size(), 1u);
}

} // namespace
