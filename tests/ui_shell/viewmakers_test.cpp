// Element kinds whose views the controls and the shell hold: the builder
// makes them with their sizes, titles and settings.

#include "base/sharedref.h"
#include "ui/controls/uupdownbox.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uhelpbutton.h"

#include <gtest/gtest.h>

#include <string>

TEST(ViewMakers, HelpButtonsAndUpDownBoxesAreBuiltAsWritten)
{
    UScheme::setActive(nullptr);
    const bool made = !UScheme::getDefault();
    if (made)
        UScheme::createApplicationSchemes();
    {
        UIWizard wizard;
        ASSERT_TRUE(wizard.loadDescriptionText(
            "<template name=\"panel\" size=\"0,0,300,100\">"
            "<helpbutton title=\"Hilfe\" locator=\"upload\" size=\"10,10,0,0\"/>"
            "<helpbutton size=\"100,10,60,20\"/>"
            "<updownbox style=\"updown\" title=\"step\" size=\"200,10,0,30\"/>"
            // Without a script context a graphics view is not made.
            "<graphics script=\"draw\" size=\"10,50,50,40\"/>"
            "</template>"))
            << wizard.getErrorText().text8();
        UIViewBuilder builder(wizard);
        SharedRef<UView> top(builder.buildTemplate("panel", nullptr));
        ASSERT_TRUE(top);
        ASSERT_EQ(top->countSubViews(), 3);
        UScheme* scheme = UScheme::getDefault();
        const std::int32_t buttonWidth = scheme->getMetric(UScheme::kButtonWidth);
        const std::int32_t buttonHeight = scheme->getMetric(UScheme::kButtonHeight);
        auto* first = dynamic_cast<UHelpButton*>(top->getSubViews()[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getFrame(), Rect(10, 10, 10 + buttonWidth, 10 + buttonHeight));
        EXPECT_STREQ(String(first->getTitle()).text8(), "Hilfe");
        EXPECT_STREQ(String(first->getTopic()).text8(), "upload");
        auto* second = dynamic_cast<UHelpButton*>(top->getSubViews()[1]);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getFrame(), Rect(100, 10, 160, 30));
        auto* box = dynamic_cast<UUpDownBox*>(top->getSubViews()[2]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getFrame(), Rect(200, 10, 200 + buttonHeight, 40));
    }
    if (made)
        UScheme::releaseApplicationSchemes();
}
