// The help button: made by the schemes, titled "Help", and a press shows
// its own topic or its window's.

#include "ui/controls/uplatformprogressbar.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/onlinehelp.h"
#include "ui/shell/uhelpbutton.h"
#include "ui/shell/upanel.h"
#include "ui/values/ukeycode.h"
#include "windowtest.h"

#include <string>
#include <vector>

namespace
{
class RecordingHelp final : public OnlineHelp
{
public:
    bool showHelp(const char* topic) override
    {
        shown.emplace_back(topic);
        return true;
    }
    std::vector<std::string> shown;
};

// Return on the focused button, as a user presses it.
void press(UHelpButton* button)
{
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
        UScheme::createApplicationSchemes();
    }
};
} // namespace

TEST_F(HelpButtonTest, EverySchemeMakesAHelpButtonTitledHelpWithTheGivenTopic)
{
    for (UScheme* scheme : {UScheme::getDefault(), UScheme::getSystem()})
    {
        UView* made = scheme->createStandardControl(UScheme::kHelpButton, Rect(0, 0, 80, 20), 0, nullptr,
                                                    u"uploading");
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->isTypeOf("UHelpButton", true));
        EXPECT_STREQ(made->getTitle().text8(), "Help");
        EXPECT_STREQ(static_cast<UHelpButton*>(made)->getTopic().text8(), "uploading");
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
    const Case cases[] = {
        {"own topic", "firmware", true, {"firmware", "firmware"}},
        {"window's topic", "", true, {"uploading", "uploading"}},
        {"without online help", "firmware", false, {}},
    };
    for (const Case& c : cases)
    {
        auto* window = new UPanel(Rect(0, 0, 200, 100), 0, u"Helped");
        window->setName("uploading");
        auto* button = new UHelpButton(Rect(10, 10, 90, 30), nullptr, c.topic);
        window->addView(button);
        RecordingHelp help;
        if (c.helpInstalled)
            OnlineHelp::install(&help);
        press(button);
        press(button);
        idle();
        EXPECT_EQ(help.shown, c.shown) << c.what;
        OnlineHelp::install(nullptr);
        window->release();
    }
}
