/*
 * Exercises the ways a view or a described template becomes a window: embedded in an existing
 * window, run as a modal dialog, or opened through the component service. Descriptions are loaded
 * from literal text, and the results are read from the windows themselves or found by type on the
 * desktop. The modal case needs a step set beforehand, because the call that runs the dialog
 * returns only after the dialog has ended.
 */
#include "ui/description/uiwizard.h"
#include "ui/description/uiwizardservice.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/iwindow.h"
#include "ui/shell/udocwindow.h"
#include "ui/shell/umodaldialog.h"
#include "windowtest.h"

#include <string>

namespace
{
class TemplateWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        // The step is shared by all test windows and may hold references to a test's local
        // variables, so it must not outlive the test. The rest is undone in the reverse order of
        // SetUp.
        TestPlatformWindow::setModalStep(nullptr);
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
};

// The window fits around the view with the margin on every side and cannot
// become smaller; -1 is the scheme's "margin" metric.
TEST_F(TemplateWindowsTest, EmbeddingSizesTheWindowAroundTheView)
{
    // This window is made only to ask its scheme for the margin that -1 should give.
    auto* probe = new UDocWindow(Rect(0, 0, 100, 100), 0, nullptr);
    const std::int32_t schemeMargin = probe->getScheme()->getMetric(UScheme::schemeMetricIndex("margin"));
    probe->release();
    ASSERT_GT(schemeMargin, 0);
    const struct
    {
        std::int32_t margin;
        std::int32_t expected;
    } cases[] = {{-1, schemeMargin}, {0, 0}, {5, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.margin);
        auto* window = new UDocWindow(Rect(0, 0, 100, 100), 0, nullptr);
        auto* view = new UView(Rect(0, 0, 200, 80));
        UIWizard::embedInWindow(view, window, c.margin);
        // With margin 5 the view's frame is (5, 5, 205, 85) and the window becomes 210 by 90, so
        // the 100 by 100 window grows in width and shrinks in height.
        EXPECT_EQ(view->getFrame(), URect(c.expected, c.expected, c.expected + 200, c.expected + 80));
        EXPECT_EQ(window->getWidth(), 200 + 2 * c.expected);
        EXPECT_EQ(window->getHeight(), 80 + 2 * c.expected);
        // In the limits, left and top hold the smallest width and height rather than a position.
        Rect limits;
        window->getSizeLimits(limits);
        EXPECT_EQ(limits.left, window->getWidth());
        EXPECT_EQ(limits.top, window->getHeight());
        window->release();
    }
}

// A template runs in a modal dialog named after it, titled with the
// view's title, under the controller.
TEST_F(TemplateWindowsTest, ATemplateRunsInAModalDialog)
{
    auto* wizard = new UIWizard;
    ASSERT_TRUE(wizard->loadDescriptionText(
        R"(<template name="Settings" title="Port Settings" size="0,0,120,40"><view size="0,0,120,40"/></template>)"));
    RecordingController owner;
    std::string name;
    std::u16string title;
    IController* controllerSeen = nullptr;
    Point size;
    // Runs inside the dialog's loop, the only time the dialog can be examined. It copies what it
    // sees into locals, which are checked once the dialog is gone.
    TestPlatformWindow::setModalStep(
        [&]
        {
            UWindow* dialog = desktop().findWindowByType(UWindow::kModalDialog);
            name = dialog->getName().text8();
            title = dialog->getTitle().text16();
            controllerSeen = dialog->getController();
            dialog->getSize(size);
            // Closing ends the loop; a step that left the dialog open would be called again on the
            // next turn.
            dialog->closeNow();
        });
    EXPECT_TRUE(wizard->runTemplateDialog("Settings", &owner, 0, nullptr, 0));
    EXPECT_EQ(name, "Settings");
    EXPECT_EQ(title, u"Port Settings");
    EXPECT_EQ(controllerSeen, static_cast<IController*>(&owner));
    // The dialog has exactly the template's size, with no margin added.
    EXPECT_EQ(size, Point(120, 40));
    EXPECT_EQ(desktop().getWindowCount(), 0);
    wizard->release();
}

// A component's template opens in a document window or a panel of its own;
// the service forgets a window the user closes and cancels the ones still
// open when it goes.
TEST_F(TemplateWindowsTest, TheComponentServiceOpensWindowsOfItsTemplates)
{
    auto* service = new UIWizardService;
    ASSERT_EQ(
        service->loadDescriptionText(
            R"(<template name="Part" title="Part" size="0,0,120,40"><view size="0,0,120,40"/></template>)"),
        0);
    FUnknown* window = nullptr;
    // An unknown template name answers 1, hands out no window and leaves the desktop empty.
    EXPECT_EQ(service->openWindow("Missing", nullptr, &window), 1);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(desktop().getWindowCount(), 0);

    ASSERT_EQ(service->openWindow("Part", nullptr, &window), 0);
    ASSERT_NE(window, nullptr);
    UWindow* document = desktop().findWindowByType(UWindow::kDocument);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(window, static_cast<FUnknown*>(document->asInterface()));
    EXPECT_EQ(service->countOpenWindows(), 1);
    // The test still holds its reference here, so the count follows the closing of the window and
    // not its last release.
    EXPECT_TRUE(document->asInterface()->close());
    EXPECT_EQ(service->countOpenWindows(), 0);
    window->release();

    ASSERT_EQ(service->openPanel("Part", nullptr, &window), 0);
    EXPECT_NE(desktop().findWindowByType(UWindow::kPanel), nullptr);
    EXPECT_EQ(service->countOpenWindows(), 1);
    // Given back before the service goes, so that the panel's disappearance below is the service's
    // doing.
    window->release();
    service->release();
    EXPECT_EQ(desktop().findWindowByType(UWindow::kPanel), nullptr);
}
} // namespace
