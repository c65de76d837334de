/*
 * Tests a zoom value that maps a zoom range onto the integers 0 to 10000 along a square curve, and
 * a scale that turns item numbers into pixel positions and back. Items take a default size unless
 * one was set for them, and the zoom multiplies both kinds. The scale owns a zoom value, passes
 * its edit messages on to a target and tells dependents of a change with the deferred updates.
 */
#include "base/fmessage.h"
#include "tests/ui_values/valuerecorder.h"
#include "ui/controls/uscale.h"
#include "ui/controls/uzoomvalue.h"

#include <gtest/gtest.h>

namespace
{
TEST(ZoomValue, TheIntegerFollowsTheSquareRootOfTheZoomsPlace)
{
    const struct
    {
        double zoom;
        std::int32_t integer;
    } cases[] = {
        {0.5, 0},     // the smallest zoom
        {4.5, 10000}, // the largest
        {1.5, 5000},  // a quarter of the way
        {9.0, 10000}, // clamped
        {0.1, 0},     // clamped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        UZoomValue value(0.5, 4.5);
        value.setZoom(c.zoom, false);
        // The integer is the square root of the zoom's place in the range, times 10000. For 1.5
        // the place is (1.5 - 0.5) / 4 = 0.25, its root 0.5, the integer 5000.
        EXPECT_EQ(value.getValue(), c.integer);
    }
}

TEST(ZoomValue, TheZoomFollowsTheSquareOfTheIntegersPlace)
{
    UZoomValue value(0.5, 4.5);
    value.setValue(5000);
    // The way back: 5000 is half of the integer range, squared a quarter, and a quarter of 4.0
    // above the minimum is 1.5.
    EXPECT_DOUBLE_EQ(value.getZoom(), 0.5 + 4.0 / 4);
    value.setValue(10000);
    EXPECT_DOUBLE_EQ(value.getZoom(), 4.5);
}

TEST(Scale, PositionsAndIndexesWithDefaultSizes)
{
    UScale scale;
    // A position is the sum of the sizes up to and including that item, here three times the
    // default 20.
    EXPECT_EQ(scale.getPosition(3), 60);
    std::int32_t index = -1;
    EXPECT_FALSE(scale.indexAt(59, index)) << "beyond the last item with a size of its own";
    // The index is filled in even when the result is false, by carrying on with the default size:
    // 59 / 20 gives 2.
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(scale.indexAt(0, index));
    EXPECT_EQ(index, 0);
}

TEST(Scale, ItemsWithSizesOfTheirOwn)
{
    // Items 1..: 20, 50 (item 2), 20, 20, 5 (item 5), 20 ...
    UScale scale;
    scale.setItemSize(2, 50);
    scale.setItemSize(5, 5);
    EXPECT_EQ(scale.getPosition(1), 20);
    EXPECT_EQ(scale.getPosition(2), 70);
    // 20 + 50 + 20 + 20 + 5 = 115.
    EXPECT_EQ(scale.getPosition(5), 115);
    EXPECT_EQ(scale.getPosition(6), 135);
    const struct
    {
        std::int32_t pixel;
        std::int32_t index;
        bool inside;
    } cases[] = {
        {19, 0, true},  {20, 1, true},  {69, 1, true},   {70, 2, true},   {109, 3, true},
        {110, 4, true}, {114, 4, true}, {115, 5, false}, {135, 6, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pixel);
        std::int32_t index = -1;
        // A pixel gets the index i for which it lies from getPosition(i) up to, but not including,
        // getPosition(i + 1). Pixel 114 is the last one of item 5 and so gives 4.
        EXPECT_EQ(scale.indexAt(c.pixel, index), c.inside);
        EXPECT_EQ(index, c.index);
    }
}

TEST(Scale, InsertingAKeyMovesTheLaterItemsUp)
{
    UScale scale;
    scale.setItemSize(3, 30);
    scale.setItemSize(5, 50);
    scale.setItemSize(3, 33); // existing: only its size changes
    EXPECT_EQ(scale.sizeCount(), 2);
    // Sizes are kept in key order, so entry 0 is key 3 with its new size.
    EXPECT_EQ(scale.sizeAt(0), 33);
    EXPECT_EQ(scale.getPosition(5), 20 + 20 + 33 + 20 + 50);

    scale.setItemSize(4, 40); // new: key 5 becomes key 6
    EXPECT_EQ(scale.sizeCount(), 3);
    // Item 4 is now 40 and the 50 has moved to item 6. Item 5 has no size of its own and counts as
    // 20.
    EXPECT_EQ(scale.getPosition(6), 20 + 20 + 33 + 40 + 20 + 50);

    scale.removeItem(4); // back again: key 6 becomes key 5
    EXPECT_EQ(scale.getPosition(5), 20 + 20 + 33 + 20 + 50);
}

TEST(Scale, ZoomedSizes)
{
    UScale scale(1.0, 0.5, 2.0);
    scale.setFlags(UScale::kZoomed);
    scale.setItemSize(1, 30);
    scale.setZoom(2.0);
    EXPECT_EQ(scale.getDefaultSize(), 40);
    EXPECT_EQ(scale.sizeAt(0), 60);
    // Item 1 is 30 * 2 = 60 and item 2 the default 20 * 2 = 40.
    EXPECT_EQ(scale.getPosition(2), 100);
    std::int32_t index = -1;
    scale.indexAt(70, index);
    EXPECT_EQ(index, 1) << "70 zoomed is 35 unzoomed, inside item 2";
}

TEST(Scale, AZoomRangeThatIsNoRangeChangesNothing)
{
    UScale scale(1.0, 0.5, 2.0);
    scale.setZoomRange(3.0, 3.0);
    // An empty range and a reversed one are both ignored, so the limits from the constructor
    // remain.
    scale.setZoomRange(4.0, 1.0);
    EXPECT_DOUBLE_EQ(scale.getMinZoom(), 0.5);
    EXPECT_DOUBLE_EQ(scale.getMaxZoom(), 2.0);
    scale.setZoomRange(1.5, 3.0);
    EXPECT_DOUBLE_EQ(scale.getZoom(), 1.5) << "clamped into the new range";
}

TEST(Scale, ZoomEditsReachTheDependentsAndTheEditBracketsTheTarget)
{
    UpdateHandler::instance(); // made at start in the program; dependents need it
    UScale scale(1.0, 0.5, 2.0);
    ValueRecorder dependent;
    scale.addDependent(&dependent);
    scale.setZoom(1.5);
    // Dependents hear of the change with the deferred updates, so the recorder is empty until they
    // are flushed.
    ValueRecorder::flush();
    EXPECT_EQ(dependent.senders, std::vector<CmObject*>{&scale});
    EXPECT_FALSE(scale.getFlags() & UScale::kZoomChanged) << "cleared after the delivery";
    // The recorder is destroyed before the scale, so it has to be taken off the list first.
    scale.removeDependent(&dependent);

    struct Target : CmObject
    {
        std::int32_t receiveMessage(FMessage* message) override
        {
            heardScale = message->getObject("Scale");
            return 1;
        }
        CmObject* heardScale = nullptr;
    } target;
    scale.setTarget(&target);
    FMessage begin("BeginEdit");
    // The scale recognises its own edits by this object. It then sends the target a message naming
    // the scale.
    begin.setObject("Value", scale.getZoomValue(), false);
    EXPECT_EQ(scale.receiveMessage(&begin), 1);
    EXPECT_EQ(target.heardScale, &scale);
    FMessage other("BeginEdit");
    EXPECT_EQ(scale.receiveMessage(&other), 0) << "not the zoom value's";
}

TEST(Scale, EqualScales)
{
    UScale a(1.0, 0.5, 2.0);
    UScale b(1.0, 0.5, 2.0);
    a.setItemSize(2, 30);
    EXPECT_FALSE(a.isEqual(&b));
    b.setItemSize(2, 30);
    EXPECT_TRUE(a.isEqual(&b));
    // Both the items' own sizes and the zoom count for equality, so equal sizes alone are not
    // enough.
    b.setZoom(1.5);
    EXPECT_FALSE(a.isEqual(&b));
}
} // namespace
