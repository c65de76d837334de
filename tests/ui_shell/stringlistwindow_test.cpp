// The list window that components open by class ID and write lines into.

#include "base/classfactory.h"
#include "base/sharedref.h"
#include "platform/win32/wintypes.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/stringlistwindow.h"
#include "ui/shell/udocwindow.h"
#include "ui/values/ustringlist.h"
#include "windowtest.h"

namespace
{
// The window tests with the application's schemes, which give the margin.
class StringListWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        UScheme::createApplicationSchemes();
    }
    void TearDown() override
    {
        UScheme::releaseApplicationSchemes();
        WindowTest::TearDown();
    }
};

// Made by its class ID, as a component makes it.
IStringListWindow* makeListWindow()
{
    FUnknown* made = ClassFactory::instance()->createByClassID(IStringListWindow::iid);
    return static_cast<IStringListWindow*>(made);
}

TEST_F(StringListWindowTest, WorksOnlyOnceOpenedAndOpensOneWindow)
{
    IStringListWindow* lines = makeListWindow();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->show(true), E_UNEXPECTED);
    EXPECT_EQ(lines->addLine(u"early"), E_UNEXPECTED);
    EXPECT_EQ(lines->clear(), E_UNEXPECTED);
    EXPECT_EQ(lines->getLineCount(), 0);

    ASSERT_EQ(lines->open(u"Log"), 0);
    auto* object = static_cast<StringListWindow*>(lines);
    UDocWindow* window = object->getWindow();
    EXPECT_EQ(lines->open(u"Another"), 1);
    EXPECT_EQ(object->getWindow(), window);
    EXPECT_FALSE(window->isVisible()) << "shown only when asked";
    EXPECT_TRUE(window->getTitle().equals16(u"Log"));

    // The list fills the window inside the margin and follows its size.
    Rect bounds;
    window->getBounds(bounds);
    const std::int32_t margin = window->getScheme()->getMetric(UScheme::kMargin);
    UStringList* list = object->getList();
    ASSERT_GT(margin, 0);
    EXPECT_EQ(list->getFrame().left, margin);
    EXPECT_EQ(list->getFrame().right, bounds.right - margin);
    EXPECT_EQ(list->getAttachment(), UView::kAttachAll);

    EXPECT_EQ(lines->addLine(u"one"), 0);
    EXPECT_EQ(lines->addLine(u"two"), 0);
    EXPECT_EQ(lines->getLineCount(), 2);
    String text;
    list->getItemText(1, text);
    EXPECT_TRUE(text.equals16(u"two"));
    EXPECT_EQ(lines->clear(), 0);
    EXPECT_EQ(lines->getLineCount(), 0);

    EXPECT_EQ(lines->show(true), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(lines->show(false), 0);
    EXPECT_FALSE(window->isVisible());
    lines->release();
}

// Releasing the object closes a hidden window and leaves a visible one to
// the user.
TEST_F(StringListWindowTest, ReleasingClosesOnlyAWindowNobodySees)
{
    for (const bool shown : {false, true})
    {
        IStringListWindow* lines = makeListWindow();
        ASSERT_EQ(lines->open(u"Log"), 0);
        UDocWindow* window = static_cast<StringListWindow*>(lines)->getWindow();
        window->addRef();
        EXPECT_EQ(lines->show(shown), 0);
        lines->release();
        EXPECT_EQ((window->getWindowFlags() & UWindow::kClosed) != 0, !shown) << shown;
        EXPECT_EQ(desktop().containsWindow(window), shown);
        window->closeNow();
        window->release();
    }
}

// A window the user closed is gone: writing still works, showing does not,
// and open makes a new one.
TEST_F(StringListWindowTest, AWindowTheUserClosedIsReplacedOnTheNextOpen)
{
    IStringListWindow* lines = makeListWindow();
    ASSERT_EQ(lines->open(u"Log"), 0);
    auto* object = static_cast<StringListWindow*>(lines);
    // Held, so that the closed window's memory cannot go to the next one and
    // make the two look alike.
    UDocWindow* first = object->getWindow();
    first->addRef();
    const SharedRef<UDocWindow> holdFirst(first);
    ASSERT_EQ(lines->show(true), 0);
    first->closeNow();

    EXPECT_EQ(lines->addLine(u"after"), 0);
    EXPECT_EQ(lines->getLineCount(), 1);
    EXPECT_EQ(lines->show(true), E_UNEXPECTED);
    EXPECT_EQ(lines->open(u"Log"), 0);
    EXPECT_NE(object->getWindow(), first);
    EXPECT_EQ(lines->getLineCount(), 0);
    EXPECT_EQ(lines->show(true), 0);
    UDocWindow* second = object->getWindow();
    lines->release();
    // The visible window stays for the user; close it as the user would.
    ASSERT_TRUE(desktop().containsWindow(second));
    second->closeNow();
}
} // namespace
