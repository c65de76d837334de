// The help button: made by the schemes, titled "Help", and a press shows
// its own topic or its window's; the help switch beside it.

#include "ui/controls/uplatformprogressbar.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/uhelpbutton.h"
#include "ui/shell/uhelpswitch.h"
#include "ui/shell/upanel.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{
// Keeps the topics it is asked to show, in order and with repeats, so that a test can compare both
// what was shown and how often.
class RecordingHelp final : public OnlineHelp
{
public:
    bool showHelp(const char* topic) override
    {
        // The topic is copied into a string, so the record does not depend on how long the
        // caller's text lives.
        shown.emplace_back(topic);
        return true;
    }
    std::vector<std::string> shown;
};

// Return on the focused button, as a user presses it.
void press(UHelpButton* button)
{
    // The key is handed straight to the button, so neither focus nor a shown window is needed; the
    // button must report the key as taken.
    UKeyCode key;
    key.virtualKey = UKeyCode::kReturn;
    EXPECT_TRUE(button->onKeyDown(key));
}

class HelpButtonTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The schemes are made once the base fixture is set up; the first test asks them for its
        // controls.
        UScheme::createApplicationSchemes();
    }
};
} // namespace

TEST_F(HelpButtonTest, EverySchemeMakesAHelpButtonTitledHelpWithTheGivenTopic)
{
    for (UScheme* scheme : {UScheme::getDefault(), UScheme::getSystem()})
    {
        // The last argument ends up as the button's topic; the progress bar below gets null there.
        UView* made = scheme->createStandardControl(UScheme::kHelpButton, Rect(0, 0, 80, 20), 0, nullptr,
                                                    u"uploading");
        ASSERT_NE(made, nullptr);
        // Stops the test before the cast two lines on could treat another kind of view as a help
        // button.
        ASSERT_TRUE(made->isTypeOf("UHelpButton", true));
        EXPECT_STREQ(made->getTitle().text8(), "Help");
        EXPECT_STREQ(static_cast<UHelpButton*>(made)->getTopic().text8(), "uploading");
        // The control was never added to a window, so the test gives it up itself.
        made->release();

        made = scheme->createStandardControl(UScheme::kProgressBar, Rect(0, 0, 80, 20), 0, nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isTypeOf("UPlatformProgressBar", true));
        made->release();
    }
}

// Each press shows the help once: the button's topic, else the window's.
TEST_F(HelpButtonTest, APressShowsItsTopicOrElseItsWindowsOnce)
{
    struct Case
    {
        const char* what;
        const char* topic;
        bool helpInstalled;
        std::vector<std::string> shown;
    };
    // Each row is pressed twice, so a press that showed its help twice would leave four entries
    // instead of two.
    const Case cases[] = {
        {"own topic", "firmware", true, {"firmware", "firmware"}},
        {"window's topic", "", true, {"uploading", "uploading"}},
        {"without online help", "firmware", false, {}},
    };
    for (const Case& c : cases)
    {
        auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Helped");
        // The window's name doubles as its help topic, which is what the row with the empty topic
        // falls back on.
        window->setName("uploading");
        auto* button = new UHelpButton(Rect(10, 10, 90, 30), nullptr, c.topic);
        window->addView(button);
        RecordingHelp help;
        if (c.helpInstalled)
            OnlineHelp::install(&help);
        press(button);
        press(button);
        // Runs what may have been put off before the record is compared, so a late second showing
        // would be counted too.
        idle();
        EXPECT_EQ(help.shown, c.shown) << c.what;
        // The recorder is a local of this loop; it must be taken out before it goes, or the
        // installed pointer would dangle.
        OnlineHelp::install(nullptr);
        window->release();
    }
}

// Attached to a window, a help switch makes its topic the window's (also
// an empty one), a help button only a topic of its own; switching the
// switch on shows its topic once, switching it off shows nothing.
TEST_F(HelpButtonTest, HelpSwitchesAndButtonsGiveTheirWindowItsTopic)
{
    struct Case
    {
        const char* what;
        bool isSwitch;
        const char* topic;
        const char* windowTopic;
    };
    const Case cases[] = {
        {"switch with a topic", true, "firmware", "firmware"},
        {"switch without one", true, "", ""},
        {"button with a topic", false, "firmware", "firmware"},
        {"button without one", false, "", "uploading"},
    };
    for (const Case& c : cases)
    {
        auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Helped");
        window->setName("uploading");
        // Both arms are cast to UView because the conditional needs one common pointer type.
        UView* view = c.isSwitch ? static_cast<UView*>(new UHelpSwitch(Rect(10, 10, 90, 30), nullptr, c.topic, nullptr))
                                 : static_cast<UView*>(new UHelpButton(Rect(10, 10, 90, 30), nullptr, c.topic));
        window->addView(view);
        window->show();
        EXPECT_STREQ(window->getName().text8(), c.windowTopic) << c.what;
        // The second constructor argument is null here, and the title then falls back to "Help";
        // the next test gives one and keeps it.
        EXPECT_STREQ(view->getTitle().text8(), "Help") << c.what;
        window->closeNow();
    }
}

// The switch is worked through its value: on, off, then on again with no help installed. Just the
// first step may leave a record.
TEST_F(HelpButtonTest, SwitchingAHelpSwitchOnShowsItsTopicOnce)
{
    auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Helped");
    auto* helpSwitch = new UHelpSwitch(Rect(10, 10, 90, 30), u"Explain", "ports", nullptr);
    window->addView(helpSwitch);
    window->show();
    RecordingHelp help;
    OnlineHelp::install(&help);
    UValue* value = helpSwitch->getValueObject();
    value->setIntValue(1, true);
    idle();
    value->setIntValue(0, true);
    idle();
    // From here on the switch has no help to call, so the last switching on must pass without
    // adding a topic.
    OnlineHelp::install(nullptr);
    value->setIntValue(1, true);
    idle();
    EXPECT_EQ(help.shown, (std::vector<std::string>{"ports"}));
    EXPECT_STREQ(helpSwitch->getTitle().text8(), "Explain");
    window->closeNow();
}
