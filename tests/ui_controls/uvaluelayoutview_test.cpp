/*
 * Checks two container views that place their content by the state of values: one stretches the
 * edges its style names, the other slides the content through the free space. A value change
 * reaches the content when the host's idle work runs; layout is called directly where a test adds
 * content to a view already in the host. The last test makes these views and a combo box from
 * element attributes, with a controller resolving the value names.
 */
#include "base/onetimeprocedure.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/valuescontroller.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/linkedcontrolclasses.h"
#include "ui/controls/ucombobox.h"
#include "ui/controls/uvaluelayoutview.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uiviewelements.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ustringvalue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// A percent value 0..100 set to v.
UIntValue* percent(std::int32_t v)
{
    // The caller gets the reference from new and has to release it.
    auto* value = new UIntValue(0, 100);
    value->setValue(v);
    return value;
}
} // namespace

TEST(StretchView, TheValueMovesTheEdgesItsStyleNames)
{
    struct Case
    {
        // Style bits choose which edges move, and minimum is the share of the size kept at value
        // 0. For the right edge alone, 180 pixels lie between the content's left side at 20 and
        // the view's right side at 200; at 50 the content takes half of them and ends at 20 + 90 =
        // 110. No case names a vertical edge, so top and bottom stay at 10 and 60.
        std::uint32_t style;
        float minimum;
        std::int32_t value;
        Rect expected;
    };
    // A 200 by 100 view whose content starts at (20, 10, 120, 60).
    const Case cases[] = {
        // Both edges: centred, half as wide at 0 with a minimum of 50 %.
        {UStretchView::kStretchLeft | UStretchView::kStretchRight, 0.5f, 0, Rect(50, 10, 150, 60)},
        {UStretchView::kStretchLeft | UStretchView::kStretchRight, 0.5f, 100, Rect(0, 10, 200, 60)},
        {UStretchView::kStretchLeft | UStretchView::kStretchRight, 0.0f, 0, Rect(100, 10, 100, 60)},
        // The right edge alone: the left stays.
        {UStretchView::kStretchRight, 0.0f, 50, Rect(20, 10, 110, 60)},
        {UStretchView::kStretchRight, 0.0f, 100, Rect(20, 10, 200, 60)},
        // The left edge alone: the right stays.
        {UStretchView::kStretchLeft, 0.0f, 100, Rect(0, 10, 120, 60)},
        {UStretchView::kStretchLeft, 0.0f, 0, Rect(120, 10, 120, 60)},
        // Inverted: 1 - x.
        {UStretchView::kStretchRight | UValueLayoutView::kInvertX, 0.0f, 0, Rect(20, 10, 200, 60)},
    };
    for (const Case& c : cases)
    {
        ViewTestHost host(300, 200);
        auto* x = percent(c.value);
        auto* view = host.add(new UStretchView(Rect(0, 0, 200, 100), x, nullptr, c.style, c.minimum, 0));
        auto* content = new ProbeView(Rect(20, 10, 120, 60));
        view->addView(content);
        // The content is added after the view went into the host, so the layout is asked for
        // before the frame is read.
        view->layout();
        EXPECT_EQ(content->getFrame(), c.expected) << "style " << c.style << " value " << c.value;
        x->release();
    }
}

TEST(StretchView, FollowsItsValuesAndTakesTheValuesMinimumWithoutItsOwn)
{
    ViewTestHost host(300, 200);
    // The value runs from 25 to 100 and the view's own minimum is 0. At its lowest the content
    // therefore keeps 25 of the 100 pixels instead of shrinking to nothing.
    auto* y = new UIntValue(25, 100);
    y->setValue(25);
    auto* view = new UStretchView(Rect(0, 0, 200, 100), nullptr, y, UStretchView::kStretchBottom, 0, 0);
    auto* content = new ProbeView(Rect(0, 0, 200, 40));
    view->addView(content);
    host.add(view);
    // At the minimum the content keeps 25 / 100 of the height.
    EXPECT_EQ(content->getFrame(), Rect(0, 0, 200, 25));
    y->setValue(100);
    host.runIdle();
    EXPECT_EQ(content->getFrame(), Rect(0, 0, 200, 100));
    y->release();
}

TEST(OffsetView, TheValueSlidesTheContentAcrossTheFreeSpace)
{
    ViewTestHost host(300, 200);
    auto* x = percent(0);
    auto* y = percent(100);
    // Both sub-views move as one block of 50 by 30 pixels, which leaves 150 free across and 70
    // down. With x at 0 the block moves 30 to the left, with y at 100 it moves 40 down, so a goes
    // from (30, 30) to (0, 70).
    auto* view = host.add(new UOffsetView(Rect(0, 0, 200, 100), x, y, 0));
    auto* a = new ProbeView(Rect(30, 30, 60, 50));
    auto* b = new ProbeView(Rect(70, 40, 80, 60));
    view->addView(a);
    view->addView(b);
    view->layout();
    // The content (30..80 by 30..60) touches the left and the bottom edge.
    EXPECT_EQ(a->getFrame(), Rect(0, 70, 30, 90));
    EXPECT_EQ(b->getFrame(), Rect(40, 80, 50, 100));
    // All of the 150 free pixels now lie to the left of the block, and a and b keep their distance
    // from each other.
    x->setValue(100);
    host.runIdle();
    EXPECT_EQ(b->getFrame().right, 200);
    EXPECT_EQ(a->getFrame().left, 150);

    // Content as wide as the view never moves sideways; content wider than
    // it slides across it.
    auto* wide = host.add(new UOffsetView(Rect(0, 100, 100, 200), x, nullptr, 0));
    auto* full = new ProbeView(Rect(0, 0, 100, 50));
    wide->addView(full);
    wide->layout();
    EXPECT_EQ(full->getFrame().left, 0);
    // The free space is now 100 - 300 = -200, so at 100 the content starts at -200 and its right
    // end meets the view's right edge.
    full->setFrame(Rect(0, 0, 300, 50), false);
    wide->layout();
    EXPECT_EQ(full->getFrame().left, -200);
    x->release();
    y->release();
}

TEST(OffsetView, WithoutSubViewsBothDoNothing)
{
    ViewTestHost host(100, 100);
    auto* x = percent(50);
    auto* stretch = host.add(new UStretchView(Rect(0, 0, 50, 50), x, x, UStretchView::kStretchAll, 0, 0));
    auto* offset = host.add(new UOffsetView(Rect(50, 50, 100, 100), x, x, 0));
    // With no content there is nothing to measure or move; the change and the idle run just have
    // to pass without trouble.
    x->setValue(70);
    host.runIdle();
    EXPECT_EQ(stretch->countSubViews(), 0);
    EXPECT_EQ(offset->countSubViews(), 0);
    x->release();
}

namespace
{
class LinkedController : public ValuesController
{
public:
    // The keys are the names the attributes below refer to: "open" by xvalue, "text" by name and
    // "history" by menu.
    LinkedController()
    {
        values["open"] = percent(50);
        values["text"] = new UStringValue(u"Port 1");
        values["history"] = new UIntValue(0, 2);
    }
};

// Makes a "control" element straight from attribute pairs, without parsing a description text. The
// caller owns it.
std::unique_ptr<UIElement>
controlElement(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    UIAttributeList list;
    for (const auto& [name, text] : attributes)
        list.set(name, text);
    std::unique_ptr<UIElement> element(createElementByType(findElementType("control")));
    element->readAttributes(list);
    return element;
}
} // namespace

// The start-up registers the three classes; their makers read the
// attributes of a "control" element.
TEST(LinkedControlClasses, TemplatesMakeStretchOffsetAndComboViews)
{
    // The classes are registered during start-up, so this has to run before the registry is asked
    // for a maker.
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    for (const char* name : {"uoffsetview", "ustretchview", "combobox"})
        EXPECT_TRUE(isControlClassRegistered(name)) << name;

    ViewTestHost host(300, 200);
    auto* controller = new LinkedController;
    std::unique_ptr<UIElement> stretchElement = controlElement({{"class", "ustretchview"},
                                                                {"size", "0,0,200,100"},
                                                                {"xvalue", "open"},
                                                                {"style", "stretch-left stretch-right"},
                                                                {"xminpercent", "50"}});
    UView* made = controlClassRegistry().find("ustretchview")(*stretchElement, controller);
    auto* stretch = dynamic_cast<UStretchView*>(made);
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->getXValue(), controller->values["open"]);
    // No yvalue attribute was given, so the view has no vertical value.
    EXPECT_EQ(stretch->getYValue(), nullptr);
    host.add(stretch);
    auto* content = new ProbeView(Rect(0, 0, 10, 10));
    stretch->addView(content);
    stretch->layout();
    // Half way between 50 % and the full width, centred.
    EXPECT_EQ(content->getFrame().width(), 150);

    // The height in the size is 0; the combo box is expected to come out with a height of its own.
    std::unique_ptr<UIElement> comboElement = controlElement({{"class", "combobox"},
                                                              {"name", "text"},
                                                              {"menu", "history"},
                                                              {"size", "0,0,150,0"},
                                                              {"style", "border noTargetUpdateOnSelect"}});
    auto* combo = dynamic_cast<UComboBox*>(createComboBoxView(*comboElement, controller));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->getValueObject(), controller->values["text"]);
    EXPECT_EQ(combo->getMenuValue(), controller->values["history"]);
    EXPECT_EQ(combo->getComboFlags() & UComboBox::kNotifyTargetOnSelect, 0u);
    EXPECT_GT(combo->getFrame().height(), 0);
    // Unlike the stretch view it was never added to the host, so the test gives up the reference
    // itself.
    combo->release();

    // An element of another kind makes nothing.
    UIMultiPaneElement other;
    EXPECT_EQ(createOffsetView(other, controller), nullptr);
    controller->release();
}
