/*
 * Checks a view that shows a text, taken either from its title or from a string value it follows.
 * The tests cover its size when it fits itself to the text, the rows its lines are drawn in, and
 * its menu and click behaviour with and without the edit flag. Editing goes through a replaceable
 * dialog function shared by all text views; here it answers from dialogAnswer, and a target object
 * counts the edits reported.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "platform/win32/processclipboard.h"
#include "tests/ui_controls/recordingmenu.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/utextblock.h"
#include "ui/controls/utextview.h"
#include "ui/graphics/textmeasure.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextView, FollowsItsValue)
{
    ViewTestHost host(200, 60);
    auto* value = new UStringValue(u"first");
    auto* view = host.add(new UTextView(Rect(0, 0, 150, 40), nullptr, UTextView::kAlignLeft, value));
    EXPECT_TRUE(view->getTitle().equals16(u"first"));
    value->setString(u"second");
    // The view takes over the new text during the idle work, so the title is read only after it.
    host.runIdle();
    EXPECT_TRUE(view->getTitle().equals16(u"second"));
    value->release();
}

TEST(TextView, AutoSizeWrapsAtTheMaximumWidthAndKeepsItsFirstSize)
{
    ViewTestHost host(300, 200);
    // Starts at 40 by 12 with a maximum width of 120; an empty text leaves that size alone.
    auto* view = host.add(new UTextView(Rect(0, 0, 40, 12), u"", UTextView::kAutoSize, nullptr, 120));
    EXPECT_EQ(view->getFrame().width(), 40);
    EXPECT_EQ(view->getFrame().height(), 12);
    view->setTitle(u"a long text that wraps at the maximum width of the view");
    const std::int32_t line = lineHeightOf(view->getFont());
    EXPECT_LE(view->getFrame().width(), 121);
    // The long text has to break into three lines or more, and the height is a whole number of
    // line heights.
    EXPECT_GE(view->getFrame().height(), 3 * line);
    EXPECT_EQ(view->getFrame().height() % line, 0);
    view->setTitle(u"x");
    EXPECT_EQ(view->getFrame().width(), 40);
    // The first size is a lower limit: a short text brings the width back to 40, and the height to
    // 12 or to one line if a line is taller.
    EXPECT_EQ(view->getFrame().height(), std::max(12, line));
}

TEST(TextView, DrawsItsLinesFromTheTop)
{
    ViewTestHost host(200, 100);
    host.add(
        new UTextView(Rect(10, 10, 190, 90), u"W\nW", UTextView::kAlignLeft | UTextView::kAlignTop, nullptr));
    host.runIdle();
    const std::int32_t line = lineHeightOf(UScheme::getCurrent()->getFont(UScheme::kLabelFont));
    // Tells whether any pixel in a band one line high, from x 10 to 39, differs from the white
    // background.
    auto inkInRow = [&](std::int32_t top)
    {
        for (std::int32_t y = top; y < top + line; ++y)
            for (std::int32_t x = 10; x < 40; ++x)
                if (host.pixel(x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkInRow(10));
    EXPECT_TRUE(inkInRow(10 + line));
    EXPECT_FALSE(inkInRow(10 + 2 * line));
}

namespace
{
// Records "Text Edit" messages.
class EditTarget : public CmObject
{
public:
    // Counts an edit only if the message also carries the view under "TextView"; every message is
    // answered with 1.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("Text Edit") && message->getObject("TextView"))
            ++edits;
        return 1;
    }
    int edits = 0;
};

// The edit dialog the shell would run: it confirms with the next text.
const char16_t* dialogAnswer = nullptr;
Rect dialogRect;
bool answerDialog(UView*, const Rect& rect, const char16_t*, const UFont&, String& text)
{
    // Noted before the answer, so the rectangle can be checked after a cancelled edit too.
    dialogRect = rect;
    if (!dialogAnswer)
        return false;
    text.assign16(dialogAnswer);
    return true;
}
} // namespace

// With "edit" the view offers "Copy", which puts its text on the clipboard,
// and a click edits the text; without it neither menus nor clicks are the
// view's.
TEST(TextView, TheEditFlagOffersCopyAndEditsOnAClick)
{
    RecordingMenus menus;
    // The dialog function is set for the class, not for one view, so the end of the test sets it
    // back to null.
    UTextView::setEditDialog(answerDialog);
    ViewTestHost host(200, 100);
    EditTarget target;
    auto* view = host.add(new UTextView(Rect(10, 10, 110, 40), u"Port 1", UTextView::kEdit, nullptr));
    view->setTarget(&target);
    SharedRef<RecordingMenu> menu(new RecordingMenu);
    FMessage contextMenu("ContextMenu");
    contextMenu.setObject("Menu", menu.get(), false);
    EXPECT_EQ(view->receiveMessage(&contextMenu), 2);
    EXPECT_EQ(menu->items, std::vector<std::string>({"Copy/1"}));
    FMessage copy("MenuSelect");
    copy.setInt("Tag", UTextView::kCopyTag);
    EXPECT_EQ(view->receiveMessage(&copy), 1);
    EXPECT_EQ(win32::clipboardText(), u"Port 1");

    // With no answer the dialog cancels: the click is still the view's, but the text stays and the
    // target hears nothing.
    dialogAnswer = nullptr;
    EXPECT_TRUE(host.click(Point(20, 20)));
    EXPECT_TRUE(view->getTitle().equals16(u"Port 1"));
    EXPECT_EQ(target.edits, 0);
    // The dialog gets a rectangle as wide as the view, 110 - 10.
    EXPECT_EQ(dialogRect.width(), 100);
    dialogAnswer = u"Port 2";
    EXPECT_TRUE(host.click(Point(20, 20)));
    EXPECT_TRUE(view->getTitle().equals16(u"Port 2"));
    EXPECT_EQ(target.edits, 1);

    auto* plain = host.add(new UTextView(Rect(10, 50, 110, 80), u"Plain", 0, nullptr));
    // The same message that the editable view answered with 2.
    EXPECT_EQ(plain->receiveMessage(&contextMenu), 0);
    EXPECT_FALSE(host.click(Point(20, 60)));
    UTextView::setEditDialog(nullptr);
}
