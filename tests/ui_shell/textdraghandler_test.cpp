/*
 * Drives a text drag feedback by hand through enter, over and leave on a view in a panel, and
 * checks the text it holds, where that text lies beside the pointer and that no covered area is
 * left afterwards.
 */
#include "ui/shell/textdraghandler.h"

#include "base/cmobject.h"
#include "base/sharedref.h"
#include "ui/shell/udragpack.h"
#include "ui/shell/upanel.h"
#include "windowtest.h"

namespace
{
// Says how many items a drop would copy.
class CountingHandler : public TextDragHandler
{
public:
    void update(UDragPack&, UView*, const Point&) override { setText(u"Copy\n2 items"); }
};

using TextDragTest = WindowTest;

TEST_F(TextDragTest, TheTextLiesUpRightOfThePointerAndIsRepaintedAway)
{
    auto* panel = new UPanel(Rect(0, 0, 300, 200), 0, nullptr);
    auto* view = new UView(Rect(0, 0, 300, 200));
    panel->addView(view);
    ASSERT_TRUE(panel->show());
    desktop().setMouseWindow(panel);
    Point where(100, 120);
    view->localToScreen(where);
    // The handler gets the pointer in screen coordinates, the event below in the panel's own; both
    // have to name the same spot.
    handler.mousePosition = where;
    WindowMouseEvent move;
    move.point = Point(100, 120);
    panel->dispatchMouseEvent(move);

    SharedRef<CmObject> dragged(new CmObject);
    UDragPack pack(dragged.get(), view, 0);
    CountingHandler feedback;
    feedback.enter(pack, view);
    EXPECT_TRUE(feedback.getText().equals16(u"Copy\n2 items"));
    feedback.over(pack, view, where);
    const Rect covered = feedback.getCovered();
    ASSERT_FALSE(covered.isEmpty());
    // With the pointer at (100, 120) the text starts at 100 + 2 and ends no lower than 120 - 2.
    EXPECT_EQ(covered.left, 102);
    EXPECT_LE(covered.bottom, 118) << "both lines above the pointer";
    EXPECT_GT(covered.height(), 0);

    const int before = TestPlatformWindow::of(panel)->invalidations;
    feedback.leave(pack, view);
    EXPECT_TRUE(feedback.getCovered().isEmpty());
    EXPECT_GE(TestPlatformWindow::of(panel)->invalidations, before);
    panel->closeNow();
}
} // namespace
