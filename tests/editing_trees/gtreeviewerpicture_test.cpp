// What a tree viewer draws: the selection fill behind the selected name,
// the focus frame, expanders and the folder picture, in a picture written
// beside the tests ("tree_viewer_picture.png").

#include "base/sharedref.h"
#include "platform/win32/pngfile.h"
#include "tests/editing_trees/viewertesting.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/uoffscreen.h"

#include <gtest/gtest.h>

namespace
{
const UColor kRed(0xFF00, 0, 0);
const UColor kBlue(0, 0, 0xFF00);
const UColor kWhite(0xFF00, 0xFF00, 0xFF00);

// Draws the viewer into a bitmap of its size and answers pixels of it.
class Picture
{
public:
    // The whole viewer, or only the area (white elsewhere).
    explicit Picture(GTreeViewer* viewer, const Rect* area = nullptr)
        : bitmap(new UBitmap(Point(viewer->getWidth(), viewer->getHeight())))
    {
        // The offscreen lets the bitmap go when it goes, so that it can be
        // read.
        auto* device = new UOffscreen(bitmap, viewer);
        PatBlt(device->getDC(), 0, 0, viewer->getWidth(), viewer->getHeight(), WHITENESS);
        viewer->setDrawDevice(device);
        Rect all;
        viewer->getSizeRect(all);
        if (area)
            all = *area;
        viewer->draw(all);
        viewer->setDrawDevice(nullptr);
        device->release();
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap->getHandle());
    }
    ~Picture()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    COLORREF at(std::int32_t x, std::int32_t y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
    // The pixels of the colour in the rectangle.
    std::int32_t count(const Rect& area, const UColor& color) const
    {
        std::int32_t found = 0;
        for (std::int32_t y = area.top; y < area.bottom; ++y)
            for (std::int32_t x = area.left; x < area.right; ++x)
                found += at(x, y) == color.toColorRef() ? 1 : 0;
        return found;
    }
    bool save(const char16_t* path) const { return win32::saveBitmapAsPng(bitmap->getHandle(), path); }

private:
    SharedRef<UBitmap> bitmap;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

TEST(GTreeViewerPictureTest, TheSelectedNameIsFilledAndTheFocusFramed)
{
    ViewerFixture f(GTreeViewer::kHideRoot | 0x40000);
    GTreeAppearance& look = f.informer->getAppearance();
    look.setColor(GTreeAppearance::kSelection, kRed);
    look.setColor(GTreeAppearance::kFocus, kBlue);
    look.setBrush(UBrush(kWhite));
    f.tree->openEntry(f.a, true);
    f.select(u"A\\A2");
    f.viewer->setFrame(Rect(0, 0, 160, 110), false);

    Picture picture(f.viewer);
    EXPECT_TRUE(picture.save(u"tree_viewer_picture.png"));
    // Row 2 is A2 (a leaf: no icon), row 0 is A (a folder: an icon).
    GTreeViewerBase::RowRef a2;
    a2.row = 2;
    ASSERT_TRUE(f.viewer->locateRow(a2));
    Rect rect;
    ASSERT_TRUE(f.viewer->getRowRect(a2, rect));
    EXPECT_EQ(picture.at(rect.left, rect.top + 2), kBlue.toColorRef());
    EXPECT_EQ(picture.at(rect.left + 1, rect.top + 1), kRed.toColorRef());
    // Nothing of the selection behind the unselected names, nor left of the
    // selected one.
    GTreeViewerBase::RowRef c;
    c.row = 4;
    ASSERT_TRUE(f.viewer->locateRow(c));
    ASSERT_TRUE(f.viewer->getRowRect(c, rect));
    EXPECT_EQ(picture.at(rect.left + 1, rect.top + 1), kWhite.toColorRef());
    EXPECT_EQ(picture.at(2, f.viewer->rowToY(2) + 1), kWhite.toColorRef());
}

// A selected name is written in the selection's text colour, so that it
// can be read on the selection fill; the other names keep the font's.
TEST(GTreeViewerPictureTest, TheSelectedNameIsWrittenInTheSelectionTextColour)
{
    const UColor green(0, 0xFF00, 0);
    const UColor black(0, 0, 0);
    ViewerFixture f(GTreeViewer::kHideRoot);
    GTreeAppearance& look = f.informer->getAppearance();
    look.setColor(GTreeAppearance::kSelection, kBlue);
    look.setColor(GTreeAppearance::kSelectedText, green);
    look.setBrush(UBrush(kWhite));
    f.tree->openEntry(f.a, true);
    f.select(u"A\\A2");
    f.viewer->setFrame(Rect(0, 0, 160, 110), false);

    Picture picture(f.viewer);
    const auto nameRect = [&](std::int32_t row)
    {
        GTreeViewerBase::RowRef ref;
        ref.row = row;
        Rect rect;
        EXPECT_TRUE(f.viewer->locateRow(ref) && f.viewer->getRowRect(ref, rect));
        rect.left += f.viewer->iconWidthOf(ref.entry);
        return rect;
    };
    // Row 2 is the selected A2, row 1 the unselected A1.
    EXPECT_GT(picture.count(nameRect(2), green), 0);
    EXPECT_EQ(picture.count(nameRect(2), black), 0);
    EXPECT_GT(picture.count(nameRect(1), black), 0);
    EXPECT_EQ(picture.count(nameRect(1), green), 0);
}
// Painting only the lower rows passes over the blocks of rows above them;
// what it paints there is what painting everything paints.
TEST(GTreeViewerPictureTest, PaintingTheLowerRowsAloneMatchesPaintingAll)
{
    ViewerFixture f(GTreeViewer::kHideRoot);
    f.tree->openEntry(f.a, true);
    f.tree->openEntry(f.b, true);
    // A B, each with a deeper folder of its own, and C.
    GTreeEntry* deep = f.tree->insertTitle(f.b, u"B2", -1);
    f.tree->insertTitle(deep, u"B21", -1);
    f.tree->openEntry(deep, true);
    f.select(u"C");
    f.viewer->setFrame(Rect(0, 0, 160, 150), false);
    ASSERT_EQ(f.rowNames(), "A A1 A2 B B1 B2 B21 C");
    const std::int32_t top = f.viewer->rowToY(6);
    const Rect lower(0, top, 160, 150);
    Picture all(f.viewer);
    Picture part(f.viewer, &lower);
    part.save(u"tree_viewer_lower_rows.png");
    std::int32_t differing = 0;
    for (std::int32_t y = lower.top; y < lower.bottom; ++y)
        for (std::int32_t x = lower.left; x < lower.right; ++x)
            differing += all.at(x, y) != part.at(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}
} // namespace
