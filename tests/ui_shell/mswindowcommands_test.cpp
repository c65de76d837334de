// The native window's answers to the media keys of keyboards and remote
// controls (WM_APPCOMMAND) and to a request to print its client area.

#include "platform/win32.h"
#include "platform/win32/user32input.h"
#include "ui/shell/mswindow.h"
#include "ui/shell/platformwindowfactory.h"
#include "ui/shell/upanel.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <cstdlib>
#include <vector>

namespace
{
const bool headless = []
{
    setenv("QF_HEADLESS", "1", 1);
    return true;
}();

// Key commands that take the keys they were told to and record them.
class RecordingKeys : public CommandKeys
{
public:
    bool isBound(const char*, const char*, const UKeyCode&) override { return false; }
    bool fireKey(const UKeyCode& key) override
    {
        fired.push_back(key);
        return takes;
    }
    std::vector<UKeyCode> fired;
    bool takes = true;
};

class MediaKeys : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previous = setPlatformWindowFactory(createMsPlatformWindow);
        setCommandKeys(&keys);
    }
    void TearDown() override
    {
        setCommandKeys(nullptr);
        setPlatformWindowFactory(previous);
        WindowTest::TearDown();
    }
    PlatformWindowFactory previous = nullptr;
    RecordingKeys keys;
};

TEST_F(MediaKeys, AMediaCommandFiresItsKeyWithTheHeldModifiers)
{
    auto* panel = new UPanel(Rect(0, 0, 100, 80), 0, nullptr);
    ASSERT_TRUE(panel->show());
    HWND hwnd = panel->getPlatformHandle();
    ASSERT_NE(hwnd, nullptr);

    const LPARAM play = MAKELPARAM(MK_CONTROL, APPCOMMAND_MEDIA_PLAY_PAUSE);
    EXPECT_EQ(SendMessageW(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd), play), 1);
    ASSERT_EQ(keys.fired.size(), 1u);
    UKeyCode expected;
    expected.parse(u"Play");
    EXPECT_EQ(keys.fired[0].virtualKey, expected.virtualKey);
    EXPECT_EQ(keys.fired[0].modifiers, UKeyCode::kControl);
    EXPECT_EQ(keys.fired[0].character, 0);

    const LPARAM down = MAKELPARAM(MK_SHIFT, APPCOMMAND_VOLUME_DOWN);
    SendMessageW(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd), down);
    ASSERT_EQ(keys.fired.size(), 2u);
    expected.parse(u"VolDown");
    EXPECT_EQ(keys.fired[1].virtualKey, expected.virtualKey);
    EXPECT_EQ(keys.fired[1].modifiers, UKeyCode::kShift);

    // A command nobody takes, and one that is no media key, are the
    // system's.
    keys.takes = false;
    EXPECT_EQ(SendMessageW(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd), play), 0);
    const std::size_t before = keys.fired.size();
    SendMessageW(hwnd, WM_APPCOMMAND, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(0, 1));
    EXPECT_EQ(keys.fired.size(), before);
    panel->closeNow();
}

// A media key pressed on the keyboard reaches the key commands the same way:
// the platform makes the command of the key the window did not take.
TEST_F(MediaKeys, AMediaKeyOfTheKeyboardFiresItsKey)
{
    auto* panel = new UPanel(Rect(0, 0, 100, 80), 0, nullptr);
    ASSERT_TRUE(panel->show());
    HWND hwnd = panel->getPlatformHandle();
    ASSERT_NE(hwnd, nullptr);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    // Read as it comes: the key's command is made while Control is held.
    const auto pump = []
    {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    };
    win32::injectKey(VK_CONTROL, true);
    win32::injectKey(VK_MEDIA_NEXT_TRACK, true);
    win32::injectKey(VK_MEDIA_NEXT_TRACK, false);
    pump();
    win32::injectKey(VK_CONTROL, false);
    pump();
    ASSERT_EQ(keys.fired.size(), 1u);
    UKeyCode expected;
    expected.parse(u"Next");
    EXPECT_EQ(keys.fired[0].virtualKey, expected.virtualKey);
    EXPECT_EQ(keys.fired[0].modifiers, UKeyCode::kControl);
    panel->closeNow();
}
} // namespace
