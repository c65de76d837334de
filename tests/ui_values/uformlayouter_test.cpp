/*
 * Checks how a form layouter hands out rectangles line by line inside an area, and how it builds
 * views there when it is given a target view. The geometry tests drive a cursor through a 200 by
 * 300 area with spacing 4 and line height 20, so the expected numbers can be worked out by hand.
 * The tests of made controls go through a replaceable maker function, which is global state: a
 * recorder swaps itself in, notes the requests and puts the former maker back. Settings come
 * first, then moveToTop, then the first item.
 */
#include "base/sharedref.h"
#include "ui/values/uformlayouter.h"
#include "ui/values/uframe.h"
#include "ui/values/ulistbox.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

namespace
{
UFormLayouter layouterWithSpacing(const Rect& area, std::int32_t spacing, std::uint16_t mode)
{
    UFormLayouter layouter(area);
    layouter.setSpacing(spacing);
    layouter.setLineHeight(20);
    layouter.setAlignment(mode);
    layouter.moveToTop();
    return layouter;
}
} // namespace

TEST(UFormLayouter, ItemsArePlacedByTheAlignment)
{
    UFormLayouter right = layouterWithSpacing(Rect(0, 0, 200, 300), 4, UFormLayouter::kRight);
    Rect a, b;
    // Right alignment fills the line from its right edge: the first item ends at 200 - 4 = 196 and
    // starts at 146, so the next one ends at 146 - 4 = 142.
    right.placeItem(50, a);
    right.placeItem(30, b);
    EXPECT_EQ(a.right, 196);
    EXPECT_EQ(b.right, 142);

    UFormLayouter gaps = layouterWithSpacing(Rect(0, 0, 200, 300), 4, UFormLayouter::kEqualGaps);
    std::vector<Rect> group;
    // Equal gaps do not use the spacing: three items of 40 leave 200 - 120 = 80, split into four
    // gaps of 20.
    gaps.placeGroup(40, group, 3);
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0].left, 20);
    EXPECT_EQ(group[1].left, 80);
    EXPECT_EQ(group[2].left, 140);

    // Centred items never move the cursor.
    UFormLayouter centre = layouterWithSpacing(Rect(0, 0, 200, 300), 4, UFormLayouter::kCentre);
    centre.placeItem(40, a);
    centre.placeItem(40, b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, Rect(80, 4, 120, 24));
    // A centred group keeps the spacing between its items: 40 + 4 + 40 = 84, so it starts at (200
    // - 84) / 2 = 58 and its second item at 58 + 44 = 102.
    centre.placeGroup(40, group, 2);
    EXPECT_EQ(group[0].left, 58);
    EXPECT_EQ(group[1].left, 102);
}

TEST(UFormLayouter, CursorMovesAndTheBottomBlock)
{
    UFormLayouter layouter = layouterWithSpacing(Rect(0, 0, 200, 300), 4, UFormLayouter::kLeft);
    Rect r;
    layouter.placeItem(30, r);
    EXPECT_EQ(layouter.getX(), 38);
    layouter.newLine();
    EXPECT_EQ(layouter.getX(), 4);
    EXPECT_EQ(layouter.getY(), 28);
    // A whole line step is 20 + 4 = 24, so half a line up leads from 28 to 16.
    layouter.halfLineUp();
    EXPECT_EQ(layouter.getY(), 16);
    layouter.moveDown(84);
    EXPECT_EQ(layouter.getY(), 100);
    // The bottom section takes the line from 276 to 296 and moves the cursor there. The free area
    // still begins at the old y of 100 and ends one spacing above the section, at 272.
    layouter.startBottomSection(20);
    layouter.getFreeArea(r);
    EXPECT_EQ(r, Rect(4, 100, 196, 272));
    // 9 is not accepted as a mode, so the former alignment stays in force.
    layouter.setAlignment(9);
    EXPECT_EQ(layouter.getAlignment(), UFormLayouter::kLeft);
    layouter.takeRestOfLine(r);
    EXPECT_EQ(r, Rect(4, 276, 196, 296));
}

TEST(UFormLayouter, FramesGoIntoTheTarget)
{
    ViewTestHost host(200, 200);
    auto* target = host.add(new UView(Rect(0, 0, 200, 200)));
    UFormLayouter layouter(target);
    layouter.setSpacing(4);
    layouter.moveToTop();
    UFrame* frame = layouter.addFrameFullWidth(50, UFrame::kGroupFrame, u"Group");
    EXPECT_EQ(frame->getParent(), target);
    // The cursor already stands below the frame, by its height of 50 and the spacing of 4, so both
    // edges are counted back from it.
    EXPECT_EQ(Rect(frame->getFrame()), Rect(4, layouter.getY() - 54, 196, layouter.getY() - 4));
}

TEST(UFormLayouter, EqualizedWidthsAreTheWidest)
{
    SharedRef<UView> parent(new UView(Rect(0, 0, 300, 300)));
    std::vector<UView*> views{new UView(Rect(0, 0, 40, 10)), new UView(Rect(50, 0, 120, 10))};
    // The second view is the widest with 120 - 50 = 70, and both get that width. The call also
    // puts them into the parent.
    EXPECT_EQ(equalizeWidths(views, parent, 60), 120);
    EXPECT_EQ(views[0]->getFrame().width(), 70);
    EXPECT_EQ(views[1]->getFrame().width(), 70);
    EXPECT_EQ(parent->countSubViews(), 2);
    EXPECT_EQ(equalizeWidths({}, nullptr, 5), 0);
}

namespace
{
// The control layer's maker, played: a plain view per request, noted.
struct RecordedControls
{
    RecordedControls() { previous = UFormLayouter::setControlMaker(&make); }
    ~RecordedControls()
    {
        UFormLayouter::setControlMaker(previous);
        // The list is static because the maker is a plain function without an object. It outlives
        // a test, so leftovers would upset the next count of requests.
        requests().clear();
    }
    static std::vector<UFormLayouter::ControlRequest>& requests()
    {
        static std::vector<UFormLayouter::ControlRequest> list;
        return list;
    }
    static UView* make(const UFormLayouter::ControlRequest& request)
    {
        requests().push_back(request);
        return new UView(request.rect);
    }
    UFormLayouter::ControlMaker previous = nullptr;
};
} // namespace

// Labels, text edits, list boxes and separators go into the target at the
// places the alignment gives, each line as high as its kind, and move the
// cursor as their kind does.
TEST(UFormLayouter, ViewsAreMadeAtTheirPlacesAndAddedToTheTarget)
{
    RecordedControls controls;
    ViewTestHost host(300, 300);
    auto* target = host.add(new UView(Rect(0, 0, 200, 300)));
    UFormLayouter form(target);
    form.setSpacing(4);
    form.setAlignment(UFormLayouter::kRight);
    form.moveToTop();
    const std::int32_t line = target->getScheme()->getMetric(3);

    UView* first = form.addLabel(50, u"Name", UView::kAttachRight);
    UView* second = form.addLabel(30, u"Port", 0);
    ASSERT_EQ(RecordedControls::requests().size(), 2u);
    EXPECT_EQ(RecordedControls::requests()[0].kind, UFormLayouter::ControlKind::kLabel);
    EXPECT_TRUE(RecordedControls::requests()[0].alignLeft);
    EXPECT_EQ(first->getFrame(), URect(146, 4, 196, 4 + line));
    EXPECT_EQ(second->getFrame().right, 142);
    EXPECT_EQ(first->getAttachment(), UView::kAttachRight);
    EXPECT_EQ(first->getParent(), target);

    form.setAlignment(UFormLayouter::kLeft);
    UView* edit = form.addTextEdit(120, 60, u"Title", u"text", 0);
    EXPECT_EQ(edit->getFrame(), URect(4, 4, 124, 4 + line));
    // This refers into the recorded list and holds only until another request makes the vector
    // grow.
    const auto& request = RecordedControls::requests().back();
    EXPECT_EQ(request.kind, UFormLayouter::ControlKind::kTextEdit);
    EXPECT_EQ(std::u16string(request.text), u"text");
    EXPECT_EQ(request.displayWidth, 60);
    EXPECT_EQ(form.getY(), 4 + 4 + line) << "a text edit ends its line";

    UListBox* list = form.addListBoxFullWidth(50);
    EXPECT_EQ(list->getFrame(), URect(4, 8 + line, 196, 58 + line));
    EXPECT_EQ(list->getParent(), target);
    EXPECT_EQ(form.getY(), 62 + line);

    UView* separator = form.addSeparator();
    // A separator spans the whole width without side spacing. It lies 2 below the cursor and is 2
    // high, and the cursor moves on by 8, from 62 to 70.
    EXPECT_EQ(separator->getFrame(), URect(0, 64 + line, 200, 66 + line));
    EXPECT_EQ(form.getY(), 70 + line);

    // Without the control layer nothing is made, but the cursor moves.
    UFormLayouter::setControlMaker(nullptr);
    EXPECT_EQ(form.addSeparator(), nullptr);
    EXPECT_EQ(form.getY(), 78 + line);
}
