#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "platform/win32/user32input.h"
#include "shelltestenvironment.h"
#include "ui/shell/mseventhandler.h"
#include "ui/shell/ucontroller.h"

#include <gtest/gtest.h>

namespace
{
constexpr LPARAM kExtended = 1 << 24;

class MsEventHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { useScratchEnvironment(); }

    OneTimeProcedure::IsolatedLists procedures;
};

// Quits the application at its third idle turn.
class QuitOnThirdIdle : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("Idle"))
            return 0;
        if (++turns == 3)
            UController::get()->requestQuit(0);
        return 1;
    }
    int turns = 0;
};
} // namespace

TEST_F(MsEventHandlerTest, KeyMessagesBecomeFrameworkKeys)
{
    struct Case
    {
        WPARAM virtualKey;
        LPARAM keyData;
        std::uint8_t modifiers;
        std::uint8_t code;
        char16_t character;
    };
    const Case cases[] = {
        {'A', 0, 0, 145, u'a'},                  // letters: virtual key + 80
        {'Z', 0, UKeyCode::kShift, 170, u'Z'},   // Shift types the capital
        {'0', 0, 0, 128, u'0'},                  // digits: virtual key + 80
        {'C', 0, UKeyCode::kControl, 147, u'c'}, // Ctrl+C carries the key's own character
        {VK_RETURN, 0, 0, 4, u'\r'},             // return counts as text
        {VK_RETURN, kExtended, 0, 19, u'\r'},    // the numeric pad's enter
        {VK_ESCAPE, 0, 0, 6, 0},                 // a control character is no text
        {VK_SPACE, 0, 0, 7, u' '},               //
        {VK_LEFT, kExtended, 0, 11, 0},          // arrows are extended keys
        {VK_LEFT, 0, 0, 28, 0},                  // without the bit: pad 4
        {46, kExtended, 0, 22, 0},               // delete
        {46, 0, 0, 38, 0},                       // the pad's decimal point
        {VK_SHIFT, 0, UKeyCode::kShift, 54, 0},  // modifier keys alone
        {163, 0, UKeyCode::kControl, 55, 0},     // right Ctrl
        {112, 0, 0, 40, 0},                      // F1
        {123, 0, 0, 51, 0},                      // F12
        {93, kExtended, 0, 58, 0},               // context-menu key
    };
    for (const Case& c : cases)
    {
        // The character comes from the keyboard's state, where the modifiers are held down.
        if (c.modifiers & UKeyCode::kShift)
            win32::injectKey(VK_SHIFT, true);
        if (c.modifiers & UKeyCode::kControl)
            win32::injectKey(VK_CONTROL, true);
        const std::optional<UKeyCode> key =
            MsEventHandler::translateKey(c.virtualKey, c.keyData, c.modifiers);
        win32::injectKey(VK_SHIFT, false);
        win32::injectKey(VK_CONTROL, false);
        ASSERT_TRUE(key.has_value()) << c.virtualKey;
        EXPECT_EQ(key->virtualKey, c.code) << c.virtualKey;
        EXPECT_EQ(key->character, c.character) << c.virtualKey;
        EXPECT_EQ(key->modifiers, c.modifiers) << c.virtualKey;
    }
    // Caps lock and keys outside the tables are no key events.
    EXPECT_FALSE(MsEventHandler::translateKey(VK_CAPITAL, 0, 0).has_value());
    EXPECT_FALSE(MsEventHandler::translateKey(0xE5, 0, 0).has_value());
    EXPECT_FALSE(MsEventHandler::translateKey(93, 0, 0).has_value());
}

TEST_F(MsEventHandlerTest, WheelNotchesCountWholeTowardZero)
{
    const auto wheel = [](std::int16_t delta)
    { return MsEventHandler::wheelDistance(static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16); };
    EXPECT_EQ(wheel(240), 2);
    EXPECT_EQ(wheel(-120), -1);
    EXPECT_EQ(wheel(100), 0);
    EXPECT_EQ(wheel(-239), -1);
}

TEST(MsEventHandlerCommandLine, TheDocumentFollowsTheProgramPath)
{
    struct Case
    {
        const char16_t* line;
        const char16_t* document;
    };
    const Case cases[] = {
        {u"\"C:\\Program Files\\quellflash\" \"C:\\My Files\\update.chf\"", u"C:\\My Files\\update.chf"},
        {u"quellflash C:\\update.chf", u"C:\\update.chf"},
        {u"\"C:\\Program Files\\quellflash\"", u""},
        {u"\"C:\\Program Files\\quellflash", u""},
        {u"quellflash", u""},
        {u"quellflash ", u""},
        {u"\"quellflash\" two words", u"two words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsEventHandler::commandLineDocument(c.line), std::u16string(c.document))
            << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
    EXPECT_EQ(MsEventHandler::commandLineDocument(nullptr), u"");
}

TEST_F(MsEventHandlerTest, TheFrameTimerDrivesIdleTurnsUntilTheApplicationQuits)
{
    UController controller(1);
    ASSERT_FALSE(controller.isQuitting());
    auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
    ASSERT_NE(handler->getFrameWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(handler->getFrameWindow())); // a dialog application's frame stays hidden

    QuitOnThirdIdle listener;
    controller.addIdleListener(&listener);
    controller.runMain(nullptr);
    controller.removeIdleListener(&listener);

    EXPECT_TRUE(controller.isQuitting());
    EXPECT_EQ(listener.turns, 3);
}

TEST_F(MsEventHandlerTest, ASecondInstanceIsRefused)
{
    UController first(1);
    ASSERT_FALSE(first.isQuitting());
    MsEventHandler second;
    EXPECT_FALSE(second.startup(1));
}

TEST_F(MsEventHandlerTest, ClosingTheFrameAsksToQuit)
{
    UController controller(1);
    auto* handler = static_cast<MsEventHandler*>(controller.getEventHandler());
    SendMessageW(handler->getFrameWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(controller.isQuitting());
    EXPECT_TRUE(IsWindow(handler->getFrameWindow())); // the frame does not destroy itself
}
