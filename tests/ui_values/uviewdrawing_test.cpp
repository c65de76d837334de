/*
 * Checks what views paint, when, and which area they ask the window to repaint. ProbeView fills
 * itself with a colour and records its draw calls, while ViewTestHost supplies the window, runs
 * the idle step that paints invalid areas, and reads pixels back. Many tests call runIdle first to
 * use up the invalid area left by adding views, so that later checks see just the change under
 * test.
 */
#include "base/sharedref.h"
#include "probeview.h"
#include "ui/graphics/ubitmap.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

namespace
{
// COLORREF keeps red in its lowest byte, while the numbers given to ProbeView have red in the
// highest: 0xFF0000 there shows up as kRed here.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
} // namespace

TEST(UViewDrawing, InvalidatedViewsPaintAtIdleBackToFront)
{
    ViewTestHost host(60, 40);
    auto* back = host.add(new ProbeView(Rect(10, 10, 40, 30), 0xFF0000));
    auto* front = host.add(new ProbeView(Rect(30, 10, 50, 30), 0x0000FF));
    EXPECT_EQ(host.pixel(15, 15), kWhite); // nothing before idle
    host.runIdle();
    // The row covers x from 8 to 51. The back view spans 10 to 39, but the front one covers it
    // from 30 on, so 20 red pixels are followed by 20 of another colour.
    EXPECT_EQ(host.row(20, 8, 52, kRed), "..####################????????????????????..");
    EXPECT_EQ(host.pixel(35, 20), kBlue);
    EXPECT_EQ(back->draws, 1);
    EXPECT_EQ(front->draws, 1);
    EXPECT_FALSE(host.window().hasInvalidArea());

    // A hidden view is not drawn, even where its parent repaints.
    front->hide();
    host.runIdle();
    EXPECT_EQ(host.pixel(35, 20), kRed);
    EXPECT_EQ(front->draws, 1);
}

TEST(UViewDrawing, BackgroundGetsTheFrameAndContentTheClippedShiftedRectangle)
{
    struct Bordered : ProbeView
    {
        using ProbeView::ProbeView;
        // The base has to run first, as it sets the bounds that the inset then shrinks.
        void resetBounds() override
        {
            UView::resetBounds();
            bounds.inset(2);
        }
    };
    ViewTestHost host(60, 60);
    auto* view = host.add(new Bordered(Rect(10, 10, 50, 50)));
    Rect update(0, 0, 40, 10);
    view->draw(update);
    ASSERT_EQ(view->backgroundUpdates.size(), 1u);
    EXPECT_EQ(view->backgroundUpdates[0], Rect(0, 0, 40, 10));
    ASSERT_EQ(view->contentUpdates.size(), 1u);
    // The content lies 2 pixels inside the frame, from 2 to 38. Cutting the update to it leaves 36
    // by 8, and moving that by the border of 2 puts its corner at (0, 0).
    EXPECT_EQ(view->contentUpdates[0], Rect(0, 0, 36, 8));
}

TEST(UViewDrawing, FocusMarksFollowTheDesktopsFocusView)
{
    ViewTestHost host(60, 60);
    auto* a = host.add(new ProbeView(Rect(0, 0, 20, 20)));
    auto* b = host.add(new ProbeView(Rect(20, 0, 40, 20)));
    auto* plain = host.add(new ProbeView(Rect(40, 0, 60, 20)));
    a->setWantsFocus(true);
    b->setWantsFocus(true);
    b->takeFocus();
    host.runIdle();
    EXPECT_EQ(a->focusMarks, std::vector<bool>{false});
    EXPECT_EQ(b->focusMarks, std::vector<bool>{true});
    // A view that does not want the focus is never asked to draw a mark, not even a cleared one.
    EXPECT_TRUE(plain->focusMarks.empty());
}

TEST(UViewDrawing, VisibleRectanglesAreCutByEveryAncestor)
{
    ViewTestHost host(100, 100);
    auto* clip = host.add(new UView(Rect(10, 10, 60, 60)));
    auto* inner = new UView(Rect(30, -10, 90, 40));
    auto* gone = new UView(Rect(70, 0, 90, 20));
    clip->addView(inner);
    clip->addView(gone);
    Rect r;
    EXPECT_TRUE(inner->getVisibleRect(r));
    // Within clip, which is 50 by 50, the part of inner left over is (30, 0, 50, 40). Taking off
    // inner's origin of (30, -10) gives (0, 10, 20, 50). The view gone starts at 70, beyond clip's
    // right edge, and has no visible part.
    EXPECT_EQ(r, Rect(0, 10, 20, 50));
    EXPECT_TRUE(inner->getVisibleFrame(r));
    EXPECT_EQ(r, Rect(0, 10, 20, 50));
    EXPECT_FALSE(gone->getVisibleRect(r));
    // Outside the visible part: the window hears of an empty rectangle.
    host.runIdle();
    gone->redraw();
    Rect outside(0, 0, 20, 20);
    // True means that the request reached the window, not that an area was added.
    EXPECT_TRUE(gone->invalidRect(outside));
    EXPECT_FALSE(host.window().hasInvalidArea());
}

TEST(UViewDrawing, InvalidationNeedsAWindowAndVisibility)
{
    SharedRef<ProbeView> loose(new ProbeView(Rect(0, 0, 10, 10)));
    Rect r(0, 0, 5, 5);
    EXPECT_FALSE(loose->invalidRect(r));
    // Unlike invalidRect, redrawRect answers true even when there is no window to paint in.
    EXPECT_TRUE(loose->redrawRect(r));

    ViewTestHost host(50, 50);
    auto* view = host.add(new ProbeView(Rect(10, 10, 20, 20)));
    host.runIdle();
    view->hide();
    host.runIdle();
    EXPECT_FALSE(view->invalidRect(r));
    EXPECT_FALSE(host.window().hasInvalidArea());
}

TEST(UViewDrawing, RedrawPaintsAtOnceUnlessPaintingIsSuspended)
{
    ViewTestHost host(50, 50);
    auto* view = host.add(new ProbeView(Rect(10, 10, 30, 30), 0xFF0000));
    host.runIdle();
    host.clear();
    host.window().suspendPainting();
    Rect all(0, 0, 20, 20);
    view->redrawRect(all);
    EXPECT_EQ(host.pixel(15, 15), kWhite);
    // While painting is suspended the request is not lost: it is kept as invalid area in window
    // coordinates, the view's origin of (10, 10) added.
    EXPECT_EQ(host.window().getInvalidArea(), Rect(10, 10, 30, 30));
    host.window().resumePainting();
    view->redrawRect(all);
    EXPECT_EQ(host.pixel(15, 15), kRed);
}

TEST(UViewDrawing, SettingAFrameInvalidatesOnlyTheStripsThatChanged)
{
    ViewTestHost host(200, 200);
    auto* view = host.add(new UView(Rect(10, 10, 50, 50)));
    host.runIdle();
    view->setFrame(Rect(10, 10, 70, 50), true);
    // Strip A from the old right edge, widened by one pixel.
    EXPECT_EQ(host.window().getInvalidArea(), Rect(49, 10, 70, 50));
    host.runIdle();
    view->setFrame(Rect(20, 20, 30, 30), true);
    // The area is kept as one enclosing rectangle, so strips on all four sides of the smaller
    // frame add up to the whole old frame.
    EXPECT_EQ(host.window().getInvalidArea(), Rect(10, 10, 70, 50));
}

TEST(UViewDrawing, ADrawDeviceIsFoundUpTheTreeWithTheContentOrigin)
{
    ViewTestHost host(100, 100);
    struct Bordered : UView
    {
        using UView::UView;
        void resetBounds() override
        {
            UView::resetBounds();
            bounds.inset(3);
        }
    };
    auto* holder = host.add(new Bordered(Rect(10, 10, 90, 90)));
    SharedRef<UBitmap> bitmap(new UBitmap(Point(10, 10)));
    SharedRef<UOffscreen> own(new UOffscreen(bitmap, holder));
    holder->setDrawDevice(own);
    auto* child = new UView(Rect(5, 6, 20, 20));
    holder->addView(child);
    Point offset;
    UPhysicalDrawDevice* found = child->getDrawDevice(offset);
    EXPECT_EQ(found, own.get());
    // The offset is the child's place in the holder's content, so the holder's border of 3 is not
    // added.
    EXPECT_EQ(offset, Point(5, 6));
    // getDrawDevice hands out a reference of its own, which the caller has to release.
    found->release();
    SharedRef<UView> loose(new UView(Rect()));
    EXPECT_EQ(loose->getDrawDevice(offset), nullptr);
    // The host is declared first and so destroyed last, which means the holder outlives own and
    // bitmap; the device is taken from it beforehand.
    holder->setDrawDevice(nullptr);
}

TEST(UViewDrawing, RenderingCopiesTheViewsPartOfItsWindow)
{
    ViewTestHost host(60, 40);
    auto* view = host.add(new ProbeView(Rect(10, 10, 30, 30), 0x0000FF));
    view->addView(new ProbeView(Rect(5, 5, 10, 10), 0xFF0000));
    SharedRef<UBitmap> picture(view->renderToBitmap(true, 1, 1));
    ASSERT_TRUE(picture.get());
    EXPECT_EQ(picture->getWidth(), 20);
    EXPECT_EQ(picture->getHeight(), 20);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture->getHandle());
    // The mask drops the top byte. A failed GetPixel would read as white after it and match
    // neither expected colour.
    EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, kBlue);
    EXPECT_EQ(GetPixel(dc, 6, 6) & 0xFFFFFF, kRed);
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back in before the picture is released.
    SelectObject(dc, old);
    DeleteDC(dc);
    SharedRef<UView> empty(new UView(Rect()));
    EXPECT_EQ(empty->renderToBitmap(true, 1, 1), nullptr);
}

TEST(UViewDrawing, AViewRemovedWhileItIsDrawnIsNotTouchedAfterwards)
{
    ViewTestHost host(60, 40);
    auto* first = host.add(new ProbeView(Rect(0, 0, 20, 20), 0xFF0000));
    auto* second = host.add(new ProbeView(Rect(20, 0, 40, 20), 0x0000FF));
    auto* third = host.add(new ProbeView(Rect(40, 0, 60, 20), 0x0000FF));
    // The first removes and releases itself and the second while it draws.
    bool done = false;
    first->onDraw = [&]
    {
        // A second draw must not remove views that have already been released.
        if (done)
            return;
        done = true;
        host.window().removeView(second);
        second->release();
        host.window().removeView(first);
        // This has to be the last step: it may destroy the view and with it onDraw, the very
        // function that is running.
        first->release();
    };
    host.runIdle();
    EXPECT_EQ(host.window().countSubViews(), 1);
    EXPECT_EQ(third->draws, 1);
}
