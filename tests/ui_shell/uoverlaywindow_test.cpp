/*
 * Checks the overlay drawing helpers on a test platform window that counts invalidations. Dirty
 * rectangles are gathered in a painter until a flush, an overlay window takes its place from a
 * view, and a drawing shares ownership of its content.
 */
#include "base/sharedref.h"
#include "ui/graphics/udrawport.h"
#include "ui/shell/uoverlaywindow.h"
#include "ui/shell/upanel.h"
#include "windowtest.h"

namespace
{
using OverlayTest = WindowTest;

TEST_F(OverlayTest, DirtyRectsAreRepaintedOnceAsTheirUnion)
{
    auto* panel = new UPanel(Rect(0, 0, 200, 150), 0, nullptr);
    auto* view = new UView(Rect(20, 20, 180, 130));
    panel->addView(view);
    panel->show();
    TestPlatformWindow* platform = TestPlatformWindow::of(panel);
    ASSERT_NE(platform, nullptr);

    UOverlayPainter painter(UOverlayPainter::kInvalidate);
    SharedRef<UDrawPort> port(UOverlayPainter::createPort(view));
    ASSERT_TRUE(port);
    painter.addDirtyRect(*port, Rect(10, 10, 20, 20));
    painter.addDirtyRect(*port, Rect(40, 30, 50, 60));
    // The union takes the smallest left and top and the largest right and bottom: 10,10 from the
    // first rectangle and 50,60 from the second.
    EXPECT_EQ(static_cast<const Rect&>(painter.getDirtyRect()), Rect(10, 10, 50, 60));
    // Showing the panel may already have invalidated it, so the flushes are measured against this
    // count.
    const int before = platform->invalidations;
    painter.flush(view, false);
    EXPECT_EQ(platform->invalidations, before + 1);
    EXPECT_TRUE(painter.getDirtyRect().isEmpty());
    painter.flush(view, false);
    EXPECT_EQ(platform->invalidations, before + 1) << "nothing dirty, nothing drawn";
    panel->closeNow();
}

TEST_F(OverlayTest, AnOverlayLiesOverItsViewAndFollowsIt)
{
    auto* panel = new UPanel(Rect(0, 0, 200, 150), 0, nullptr);
    auto* view = new UView(Rect(20, 30, 120, 90));
    panel->addView(view);
    panel->show();
    auto* overlay = new UOverlayWindow(view, 0);
    EXPECT_EQ(overlay->getWindowType(), UWindow::kOverlay);
    EXPECT_EQ(static_cast<const Rect&>(overlay->getFrame()), Rect(20, 30, 120, 90));
    ASSERT_TRUE(overlay->show());

    // The view moves by 20,5 and keeps its size of 100 by 60; the overlay is then told through
    // updateFrom.
    view->setFrame(Rect(40, 35, 140, 95), true);
    overlay->updateFrom(view, UView::kSizeChanged);
    EXPECT_EQ(static_cast<const Rect&>(overlay->getFrame()), Rect(40, 35, 140, 95));
    // The posted size check runs again at idle and finds it in place.
    idle();
    EXPECT_EQ(static_cast<const Rect&>(overlay->getFrame()), Rect(40, 35, 140, 95));
    // The overlay is closed before the panel, which holds the view it follows.
    overlay->closeNow();
    panel->closeNow();
}

TEST_F(OverlayTest, ADrawingLetsGoOfItsContentAndCancelsAWindowOnlyItHeld)
{
    SharedRef<UOverlayDrawing> drawing(new UOverlayDrawing);
    auto* window = new UPanel(Rect(0, 0, 50, 50), 0, nullptr);
    drawing->setContent(window);
    // The drawing took its own reference in setContent, so after this release it is the only
    // holder.
    window->release();
    SharedRef<CmObject> other(new CmObject);
    // The drawing held the window alone: it is cancelled and goes.
    drawing->setContent(other);
    EXPECT_EQ(drawing->getContent(), other.get());
    SharedRef<UOverlayDrawing> copy(static_cast<UOverlayDrawing*>(drawing->clone()));
    // The clone refers to the same content object and does not copy it.
    EXPECT_EQ(copy->getContent(), other.get());
    EXPECT_TRUE(copy->isVisible());
}
} // namespace
