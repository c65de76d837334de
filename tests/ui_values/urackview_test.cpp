/*
 * Checks two kinds of rack that stack views in a column. One holds expand views, opens and closes
 * them singly or together, and stores that state under the views' names. The other builds its rows
 * from a slot provider and shows the rows up to the last used slot with one empty row behind it.
 * In both, the height follows the content, so tests check heights along with states. Small string
 * pictures such as "x-x" and lists of slot numbers stand for the expected state.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "probeview.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uintvalue.h"
#include "ui/values/urackview.h"
#include "ui/values/uslotrack.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A rack of expand views named "A", "B", "C", each with a 30-pixel
// extension kept across collapsing.
struct ThreeViewRack
{
    explicit ThreeViewRack(ViewTestHost& host) : rack(host.add(new URackView(Rect(0, 0, 120, 0), nullptr)))
    {
        for (const char16_t* name : {u"A", u"B", u"C"})
        {
            auto* view = new UExpandView(Rect(0, 0, 120, 20), UExpandView::kStaticExpand, name, nullptr);
            // The name is set apart from the title because searching by name and the stored
            // attributes go by it.
            view->setName(name);
            auto* extension = new ProbeView(Rect(0, 0, 120, 30));
            view->setExtension(extension);
            // The expand view keeps its own reference to the extension, so the one from new is
            // given up here. The view itself is not released after addView, which takes its
            // reference over.
            extension->release();
            rack->addView(view);
        }
    }
    // One letter per view: 'x' expanded, '-' collapsed.
    std::string states() const
    {
        std::string out;
        for (std::int32_t k = 0; k < rack->countExpandViews(); ++k)
            out += rack->getExpandView(k)->isExpanded() ? 'x' : '-';
        return out;
    }
    URackView* rack;
};
} // namespace

TEST(URackView, AnswersExpandAwareAndStoresItsState)
{
    ViewTestHost host(200, 200);
    ThreeViewRack setup(host);
    URackView& rack = *setup.rack;
    EXPECT_TRUE(rack.isTypeOf("URackView", false));
    EXPECT_TRUE(rack.isTypeOf("URowColumn", true));
    EXPECT_TRUE(rack.hasFlag(UView::kStoresState));
    EXPECT_EQ(rack.countExpandViews(), 3);

    // A plain click on a header inside the rack expands that view alone.
    FMessage aware("UExpandViewAware");
    EXPECT_EQ(rack.receiveMessage(&aware), 1);
    rack.getExpandView(0)->setExpanded(true);
    rack.getExpandView(2)->expandExclusive();
    EXPECT_EQ(setup.states(), "--x");
    // The column follows its children's heights.
    EXPECT_EQ(rack.getFrame().height(), 20 + 20 + 50);
}

TEST(URackView, RestoresExpansionByNameAndCollapsesWhatIsMissing)
{
    ViewTestHost host(200, 200);
    ThreeViewRack setup(host);
    URackView& rack = *setup.rack;
    rack.expandAll(true);

    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(rack.storeAttributes(stored));
    EXPECT_EQ(stored->getInt64Value("A"), 1);

    struct Case
    {
        const char* label;
        std::vector<std::pair<const char*, std::int64_t>> entries;
        std::string expected;
    };
    const Case cases[] = {
        {"one of each", {{"A", 1}, {"B", 0}, {"C", 1}}, "x-x"},
        {"missing names collapse", {{"B", 1}}, "-x-"},
        {"only values above 0 expand", {{"A", 2}, {"B", -1}, {"C", 0}}, "x--"},
        {"names are case-sensitive", {{"a", 1}, {"b", 1}, {"C", 1}}, "--x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case starts fully expanded, so a view that ends up collapsed was closed by the
        // restore and not left over from the case before.
        rack.expandAll(true);
        SharedRef<FAttributes> attributes(new FAttributes);
        for (const auto& [name, state] : c.entries)
            attributes->setInt64(name, state);
        EXPECT_TRUE(rack.restoreAttributes(attributes));
        // Views without an entry collapse, as do those with 0 or a negative number: {A: 2, B: -1,
        // C: 0} gives "x--".
        EXPECT_EQ(setup.states(), c.expected);
    }
    EXPECT_FALSE(rack.restoreAttributes(nullptr));
}

// The steps run one after another on the same rack, so each expected state builds on the one
// before and the order of the table matters. In expandByBits bit 0 is the first view, so 0b110
// opens B and C. The last argument of setExpandedByName decides whether the others close: A with
// true turns "-xx" into "x--", then C with false gives "x-x". An unknown name returns false and
// changes nothing.
TEST(URackView, ExpandNextAndPreviousWrapAround)
{
    ViewTestHost host(200, 200);
    ThreeViewRack setup(host);
    URackView& rack = *setup.rack;

    struct Step
    {
        // Lambdas without captures convert to this plain function pointer, so the rack is passed
        // in as an argument.
        void (*action)(URackView&);
        const char* expected;
    };
    const Step steps[] = {
        {[](URackView& r) { r.expandNext(); }, "x--"},     // none expanded: the first
        {[](URackView& r) { r.expandNext(); }, "-x-"},     //
        {[](URackView& r) { r.expandNext(); }, "--x"},     //
        {[](URackView& r) { r.expandNext(); }, "x--"},     // past the last: the first
        {[](URackView& r) { r.expandPrevious(); }, "--x"}, // before the first: the last
        {[](URackView& r) { r.expandPrevious(); }, "-x-"}, //
        {[](URackView& r) { r.expandAll(false); }, "---"}, //
        {[](URackView& r) { r.expandPrevious(); }, "--x"}, // none expanded: the last
        {[](URackView& r) { r.expandFirst(); }, "x--"},
        {[](URackView& r) { r.expandByBits(0b110); }, "-xx"},
        {[](URackView& r) { EXPECT_TRUE(r.setExpandedByName(u"A", true, true)); }, "x--"},
        {[](URackView& r) { EXPECT_TRUE(r.setExpandedByName(u"C", true, false)); }, "x-x"},
        {[](URackView& r) { EXPECT_FALSE(r.setExpandedByName(u"Z", true, true)); }, "x-x"},
        {[](URackView& r) { r.showOnly(r.findByName(u"C"), false); }, "x--"},
    };
    for (std::size_t k = 0; k < std::size(steps); ++k)
    {
        SCOPED_TRACE(k);
        steps[k].action(rack);
        EXPECT_EQ(setup.states(), steps[k].expected);
        EXPECT_EQ(rack.allCollapsed(), std::string(steps[k].expected) == "---");
    }
    EXPECT_TRUE(rack.isExpandedByName(u"A"));
    EXPECT_FALSE(rack.isExpandedByName(u"B"));
    EXPECT_FALSE(rack.isExpandedByName(u"Z"));
}

TEST(URackView, ForgetsAnExpandViewThatLeavesIt)
{
    ViewTestHost host(200, 200);
    ThreeViewRack setup(host);
    URackView& rack = *setup.rack;
    UExpandView* middle = rack.getExpandView(1);
    ASSERT_TRUE(rack.removeView(middle));
    // Removing the view hands its reference back to the caller. The rack must have dropped its
    // pointer by then, since expandAll below would otherwise reach a view that is gone.
    middle->release();
    EXPECT_EQ(rack.countExpandViews(), 2);
    rack.expandAll(true);
    EXPECT_EQ(setup.states(), "xx");
    EXPECT_EQ(rack.findByName(u"B"), nullptr);
}

TEST(URackView, ExpandStateChangedResetsTheBoundValueAsAnEdit)
{
    ViewTestHost host(200, 200);
    SharedRef<UIntValue> value(new UIntValue(0, 5));
    // The value starts away from 0, so that the reset by the message can be seen.
    value->setValue(3);
    auto* rack = host.add(new URackView(Rect(0, 0, 100, 0), value));
    FMessage message("expandStateChanged");
    EXPECT_EQ(rack->receiveMessage(&message), 1);
    EXPECT_EQ(value->getValue(), 0);
}

namespace
{
// Slots 0..count-1; a used slot's view is 10 pixels high.
class TestSlots : public ISlotProvider
{
public:
    explicit TestSlots(std::vector<bool> used) : used(std::move(used)) {}
    std::int32_t countSlots(void*) override { return static_cast<std::int32_t>(used.size()); }
    bool isSlotEmpty(void*, std::int32_t slot) override { return !used[static_cast<std::size_t>(slot)]; }
    // Every call makes a new view of the same size, whatever the slot, so rows can be told apart
    // only by their slot numbers.
    UView* getSlotView(void*, std::int32_t) override { return new ProbeView(Rect(0, 0, 50, 10)); }
    std::vector<bool> used;
};

std::vector<std::int32_t> slotsOf(const USlotRack& rack)
{
    return rack.getRowSlots();
}
} // namespace

// Rows run from slot 0 to the last used slot plus one more, as far as slots exist. With only slot
// 1 of four in use that gives 0, 1 and 2, including the empty slot 0. If the last slot is used, no
// row is added, and without slots there are no rows.
TEST(USlotRack, ShowsTheUsedSlotsAndOneEmptySlotBehindThem)
{
    struct Case
    {
        std::vector<bool> used;
        std::vector<std::int32_t> rows;
    };
    const Case cases[] = {
        {{false, false, false}, {0}},
        {{true, false, false}, {0, 1}},
        {{false, true, false, false}, {0, 1, 2}},
        {{true, true, true}, {0, 1, 2}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        TestSlots slots(c.used);
        SharedRef<USlotRack> rack(new USlotRack(Rect(0, 0, 50, 0), nullptr, &slots));
        EXPECT_EQ(slotsOf(*rack), c.rows);
        EXPECT_EQ(rack->countSubViews(), static_cast<std::int32_t>(c.rows.size()));
        // The slot rack answers to the name of the row column even with false as the second
        // argument, with which a URackView answers to its own name.
        EXPECT_TRUE(rack->isTypeOf("URowColumn", false));
    }
}

// The test changes the provider's flags first and then tells the rack, which looks at the slots
// again. The holder starts at 10 by 10, unlike the rack, so equal sizes afterwards come from the
// rack resizing its parent.
TEST(USlotRack, FillingAndEmptyingSlotsKeepsOneEmptyRowAndResizesTheParent)
{
    ViewTestHost host(200, 200);
    TestSlots slots({false, false, false, false});
    auto* holder = host.add(new UView(Rect(0, 0, 10, 10)));
    auto* rack = new USlotRack(Rect(0, 0, 50, 0), nullptr, &slots);
    holder->addView(rack);
    EXPECT_EQ(slotsOf(*rack), (std::vector<std::int32_t>{0}));

    slots.used[0] = true;
    FMessage update("Update Slot");
    update.setInt("Index", 0);
    EXPECT_EQ(rack->receiveMessage(&update), 1);
    EXPECT_EQ(slotsOf(*rack), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(holder->getFrame().height(), rack->getFrame().height());
    EXPECT_EQ(holder->getFrame().width(), 50);

    // Using slot 2 moves the end of the rows to 3, and the unused slot 1 stays visible between
    // them.
    slots.used[2] = true;
    EXPECT_TRUE(rack->updateSlot(2));
    EXPECT_EQ(slotsOf(*rack), (std::vector<std::int32_t>{0, 1, 2, 3}));

    // With slot 2 empty again, slot 0 is the last one used, so rows 2 and 3 both go in a single
    // update.
    slots.used[2] = false;
    EXPECT_TRUE(rack->updateSlot(2));
    EXPECT_EQ(slotsOf(*rack), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(holder->getFrame().height(), rack->getFrame().height());

    // Valid slots are 0 to 3 here; an index on either side of that range is refused.
    EXPECT_FALSE(rack->updateSlot(-1));
    EXPECT_FALSE(rack->updateSlot(4));
}
