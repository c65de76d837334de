// Element kinds whose views the controls and the shell hold: the builder
// makes them with their sizes, titles and settings.

#include "base/sharedref.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/uupdownbox.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uhelpbutton.h"
#include "ui/shell/ulinkview.h"
#include "ui/shell/usizegrip.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

// In the description a size is left, top, width and height, while Rect takes left, top, right and
// bottom: "100,10,60,20" becomes Rect(100, 10, 160, 30). A width or height of 0 asks for the
// default, which comes from the scheme's button metrics.
TEST(ViewMakers, HelpButtonsAndUpDownBoxesAreBuiltAsWritten)
{
    UScheme::setActive(nullptr);
    // Schemes are created only if there are none, and only then released at the end, so schemes
    // that were there before the test stay.
    const bool made = !UScheme::getDefault();
    if (made)
        UScheme::createApplicationSchemes();
    {
        // The block ends the lives of the views, the builder and the wizard before the schemes
        // they were built with are released.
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
        // Four elements are written but three views are made, so the indices below count views,
        // not elements.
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
        // The missing width is filled with the button height, not the button width; the written
        // height of 30 is kept, giving a bottom of 40.
        EXPECT_EQ(box->getFrame(), Rect(200, 10, 200 + buttonHeight, 40));
    }
    if (made)
        UScheme::releaseApplicationSchemes();
}

// An "a" element is a link to its "href": with a title it shows the title
// (or, for "%url", the target) in a label; without one it is a bare link.
TEST(ViewMakers, LinksShowTheirTitleOrTheirTarget)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"panel\" size=\"0,0,300,100\">"
                                           "<a href=\"https://example.org/help\" title=\"Help\" size=\"10,10,80,20\"/>"
                                           "<a href=\"mailto:someone@example.org\" title=\"%url\" size=\"10,40,80,20\"/>"
                                           "<a href=\"https://example.org/\" size=\"10,70,80,20\"/>"
                                           "</template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    SharedRef<UView> top(builder.buildTemplate("panel", nullptr));
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 3);
    // The cases stand in the order of the elements in the template, because the loop pairs case i
    // with subview i.
    struct Case
    {
        const char* url;
        const char* label; // null: no label
    };
    const Case cases[] = {{"https://example.org/help", "Help"},
                          {"mailto:someone@example.org", "mailto:someone@example.org"},
                          {"https://example.org/", nullptr}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        auto* link = dynamic_cast<ULinkView*>(top->getSubViews()[i]);
        ASSERT_NE(link, nullptr) << i;
        // The temporary String lives until the comparison is done, so the pointer from text8() is
        // valid for as long as it is used.
        EXPECT_STREQ(String(link->getUrl()).text8(), cases[i].url);
        // A link without a title has no label object at all, not an empty one, so its label must
        // not be asked for a title.
        if (!cases[i].label)
            EXPECT_EQ(link->getLabel(), nullptr);
        else
        {
            // Stops the test before the next line would read the title through a null label.
            ASSERT_NE(link->getLabel(), nullptr) << i;
            EXPECT_STREQ(String(link->getLabel()->getTitle()).text8(), cases[i].label);
        }
    }
}

// A "sizehandle" is a grip that moves its window's right and bottom edges.
TEST(ViewMakers, SizeHandlesMoveTheRightAndBottomEdges)
{
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText("<template name=\"panel\" size=\"0,0,300,100\">"
                                           "<sizehandle size=\"280,80,16,16\"/>"
                                           "</template>"))
        << wizard.getErrorText().text8();
    UIViewBuilder builder(wizard);
    SharedRef<UView> top(builder.buildTemplate("panel", nullptr));
    ASSERT_TRUE(top);
    ASSERT_EQ(top->countSubViews(), 1);
    auto* grip = dynamic_cast<USizeGrip*>(top->getSubViews()[0]);
    ASSERT_NE(grip, nullptr);
    // No window is needed: dragFrame works out the new frame from the old one and the two points.
    // The pointer starts on the grip, which covers 280 to 296 across and 80 to 96 down, and moves
    // by 20 and 40. The right edge goes from 300 to 320 and the bottom from 100 to 140, while left
    // and top stay at 0.
    const Rect dragged =
        grip->dragFrame(Rect(0, 0, 300, 100), Rect(0, 0, 1000, 1000), Point(290, 90), Point(310, 130));
    EXPECT_EQ(dragged, Rect(0, 0, 320, 140));
}
