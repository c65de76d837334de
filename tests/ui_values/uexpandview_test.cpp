/*
 * Checks views that open and close an additional part built from a named template: expand views
 * that grow below their header, the box that shows and toggles the state, and extensible views
 * that open to one side. A bound integer value carries the state in both directions, and the tests
 * run the host's idle work after changing it before they look at a view. Scripted helpers replace
 * the template builder and the separator maker, and a recording controller notes the messages it
 * gets. The helpers install themselves globally, so each has to live as long as the views that use
 * it are being opened.
 */
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "probeview.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uexpansionbox.h"
#include "ui/values/uextensibleview.h"
#include "ui/values/uintvalue.h"
#include "ui/values/viewtemplatebuilder.h"
#include "valuerecorder.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a 100 by 40 view for the template "Ext", a 150 by 30 one for
// "Wide", nothing for others.
class ScriptedBuilder : public ViewTemplateBuilder
{
public:
    // Makes this the builder in use until the destructor clears it, so a test needs one such
    // object in scope before it opens a view by template.
    ScriptedBuilder() { ViewTemplateBuilder::install(this); }
    ~ScriptedBuilder() override { ViewTemplateBuilder::install(nullptr); }
    UView* buildView(const char16_t* templateName, CmObject*) override
    {
        // Counts requests, not views: a name that yields null is counted as well.
        ++builds;
        if (std::u16string(templateName) == u"Wide")
            return new ProbeView(Rect(0, 0, 150, 30), 0xFFC000);
        if (std::u16string(templateName) != u"Ext")
            return nullptr;
        return new ProbeView(Rect(0, 0, 100, 40), 0x00C0FF);
    }
    int builds = 0;
};

// A controller that records the messages it hears.
class MessageRecorder : public CmObject
{
public:
    // Answers 1 to every message, also to those it does not record. The lists hold plain pointers
    // without a reference, so an entry may outlive its object and is good for comparing addresses
    // only.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("Reset State"))
            resetParents.push_back(message->getObject("Parent"));
        if (message->isNamed("View Added"))
            addedViews.push_back(message->getObject("View"));
        return 1;
    }
    std::vector<CmObject*> resetParents;
    std::vector<CmObject*> addedViews;
};

// The extension is counted by the view; the caller's reference goes.
void giveExtension(UExpandView& view, UView* extension)
{
    view.setExtension(extension);
    // From here on the extension lives by the view's reference, so collapsing the view can destroy
    // it.
    extension->release();
}

// A container in which expand views expand together or one at a time.
class AwareView : public UView
{
public:
    explicit AwareView(const Rect& frame) : UView(frame) {}
    std::int32_t receiveMessage(FMessage* message) override
    {
        // The answer 1 is what marks this container as one whose expand views act as a group;
        // other messages go on to the base class.
        return message->isNamed("UExpandViewAware") ? 1 : UView::receiveMessage(message);
    }
};
// A bar between two views as the controls make one: moving it moves the
// first view's far edge and the second view's near edge.
class FakeBar : public ProbeView
{
public:
    FakeBar(UView* first, UView* second, std::uint32_t flags)
        : ProbeView(Rect()), first(first), second(second), flags(flags)
    {
    }
    // Plain pointers to the neighbours, not counted: the bar may be moved only while both views
    // exist.
    UView* first;
    UView* second;
    std::uint32_t flags;
};

// Works only on a bar made by `FakeBar`, since the cast is unchecked. Bit 0x1 of the flags tells
// that the views lie one above the other, so bottom and top edges move instead of right and left
// ones. A positive delta enlarges the first view and shrinks the second by the same amount.
void moveFakeBar(UView* bar, std::int32_t delta)
{
    auto* fake = static_cast<FakeBar*>(bar);
    const bool stacked = (fake->flags & 0x1) != 0;
    Rect first = fake->first->getFrame();
    (stacked ? first.bottom : first.right) += delta;
    fake->first->setFrame(first, true);
    // Read only now, after the first view has its new frame, so that any change this made to the
    // second view is kept.
    Rect second = fake->second->getFrame();
    (stacked ? second.top : second.left) += delta;
    fake->second->setFrame(second, true);
}

// Installs the fake bar for one test.
class FakeBars
{
public:
    FakeBars()
    {
        // The maker is a pair: one function creates the bar, the other moves it. Both must agree
        // on the bar's type, because `moveFakeBar` casts to what the lambda creates.
        UExtensibleView::setSeparatorMaker({[](UView* first, UView* second, std::uint32_t flags) -> UView*
                                            { return new FakeBar(first, second, flags); },
                                            moveFakeBar});
    }
    // The setting is static and would otherwise reach into tests that run later in the same
    // process.
    ~FakeBars() { UExtensibleView::setSeparatorMaker({}); }
};

std::int32_t sizeAlong(const UExtensibleView& view, UView* extension)
{
    // Measures the extension in the direction in which it opens: its width for a view that extends
    // left or right, its height for one that extends up or down.
    return view.isHorizontal() ? extension->getFrame().width() : extension->getFrame().height();
}
} // namespace

TEST(UExpandView, CollapsingDropsTheExtensionAndAMissingTemplateKeepsItCollapsed)
{
    ViewTestHost host(200, 200);
    ScriptedBuilder builder;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    auto* view = host.add(new UExpandView(Rect(0, 0, 100, 20), 0, u"Head", value));
    view->setTemplate(u"Ext", controller);

    // The header's 20 and the template's 40 make the height of 60, with the extension starting
    // right below the header. The assertion ends the test on failure, because the extension is
    // dereferenced next.
    ASSERT_TRUE(view->setExpanded(true));
    EXPECT_EQ(view->getFrame().height(), 60);
    EXPECT_EQ(value->getValue(), 1);
    UView* first = view->getExtension();
    EXPECT_EQ(first->getFrame().top, 20);
    EXPECT_EQ(first->getFrame().width(), 100);

    ASSERT_TRUE(view->setExpanded(false));
    EXPECT_EQ(view->getFrame().height(), 20);
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(view->getExtension(), nullptr);
    // An expand view names itself as "Parent" in this message; the extensible view tested further
    // down names its extension.
    ASSERT_EQ(controller->resetParents.size(), 1u);
    EXPECT_EQ(controller->resetParents[0], view);

    // The bound value drives the view too; a new extension is built.
    value->editIntValue(1);
    host.runIdle();
    EXPECT_TRUE(view->isExpanded());
    // One build for each expansion: the first extension was dropped on collapsing and is not used
    // again.
    EXPECT_EQ(builder.builds, 2);

    // It has no bound value, so the result and the view's own state are all there is to check. The
    // failed build must leave the header's height of 20.
    auto* missing = host.add(new UExpandView(Rect(0, 100, 100, 120), 0, nullptr, nullptr));
    missing->setTemplate(u"Nowhere", controller);
    EXPECT_FALSE(missing->setExpanded(true));
    EXPECT_FALSE(missing->isExpanded());
    EXPECT_EQ(missing->getFrame().height(), 20);
}

TEST(UExpandView, HeaderClicksExpandOneAllOrToggleByTheModifiers)
{
    ViewTestHost host(200, 300);
    ScriptedBuilder builder;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    auto* rack = host.add(new AwareView(Rect(0, 0, 200, 300)));
    std::vector<UExpandView*> views;
    for (int k = 0; k < 3; ++k)
    {
        // Placed 100 apart: an expanded view is 60 high and ends before the next header, so the
        // click positions below hit the same headers whatever is open.
        auto* view =
            new UExpandView(Rect(0, k * 100, 100, k * 100 + 20), UExpandView::kTitleExpand, nullptr, nullptr);
        view->setTemplate(u"Ext", controller);
        rack->addView(view);
        views.push_back(view);
    }
    auto states = [&]
    {
        // One digit for each view from top to bottom, 1 for expanded.
        std::string s;
        for (UExpandView* v : views)
            s += v->isExpanded() ? '1' : '0';
        return s;
    };

    // Start from "100". The steps build on each other: y = 105 hits the second header, 5 the first
    // and 205 the third, and each click begins with the state the previous one left.
    views[0]->setExpanded(true);
    host.click({10, 105});
    EXPECT_EQ(states(), "010") << "a plain click expands the one and collapses its siblings";
    host.click({10, 5}, UView::kLeftButton, UKeyCode::kAlt);
    EXPECT_EQ(states(), "111") << "Alt opens all";
    host.click({10, 205}, UView::kLeftButton, UKeyCode::kControl);
    EXPECT_EQ(states(), "110") << "Control toggles one";
    host.click({10, 5}, UView::kLeftButton, UKeyCode::kAlt);
    EXPECT_EQ(states(), "000") << "Alt on an open header closes all";
    EXPECT_TRUE(views[1]->hasSiblings());
}

TEST(UExpandView, ExpandingAllSurvivesViewsInsideAnotherOnesExtension)
{
    ViewTestHost host(200, 300);
    auto* rack = host.add(new AwareView(Rect(0, 0, 200, 300)));
    auto* outer = new UExpandView(Rect(0, 0, 150, 20), 0, nullptr, nullptr);
    auto* extension = new UView(Rect(0, 0, 150, 100));
    auto* inner = new UExpandView(Rect(0, 0, 100, 20), 0, nullptr, nullptr);
    // The inner view gets its own extension, so that it is a full member of the group and not just
    // a child of the outer one's extension.
    giveExtension(*inner, new ProbeView(Rect(0, 0, 100, 30)));
    extension->addView(inner);
    giveExtension(*outer, extension);
    rack->addView(outer);
    // Both must be open before the collapse, so that the walk has something to do for each of
    // them.
    outer->setExpanded(true);
    inner->setExpanded(true);

    // Collapsing the outer view releases the extension that holds the inner
    // one while the walk still has it to do.
    outer->expandAll(false);
    // Only the outer view is examined from here on, since the inner one may have gone with the
    // extension that held it.
    EXPECT_FALSE(outer->isExpanded());
    EXPECT_EQ(outer->getExtension(), nullptr);

    // Without an aware parent only the view itself is set.
    auto* alone = host.add(new UExpandView(Rect(0, 250, 100, 270), 0, nullptr, nullptr));
    giveExtension(*alone, new ProbeView(Rect(0, 0, 100, 10)));
    alone->expandExclusive();
    EXPECT_TRUE(alone->isExpanded());
    EXPECT_FALSE(alone->hasSiblings());
}

TEST(UExpansionBox, ShowsItsSignByValueOrStyleAndAClickToggles)
{
    ViewTestHost host(120, 40);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    // Three boxes share one value: the first follows it, the other two have a fixed sign and must
    // ignore it.
    auto* box = host.add(new UExpansionBox(Rect(0, 0, 20, 20), value, UExpansionBox::kFilled));
    auto* plus = host.add(new UExpansionBox(Rect(30, 0, 50, 20), value, UExpansionBox::kPlus));
    auto* minus = host.add(new UExpansionBox(Rect(60, 0, 80, 20), value, UExpansionBox::kMinus));
    // Pure white and pure black make the pixel test below a plain comparison.
    box->setBackColor(RgbColor::fromPacked(0xFFFFFF));
    box->setPenColor(RgbColor::fromPacked(0x000000));

    // Whether the box's vertical stroke (above its horizontal one) is drawn.
    auto verticalInk = [&](UExpansionBox& view)
    {
        // The box rectangle is relative to the view, so the frame's origin is added to get a point
        // in the host. The column is the middle one, and three pixels below the top edge is meant
        // to lie clear of the horizontal stroke, which both signs have.
        Rect r;
        view.getBoxRect(r);
        const std::int32_t x = view.getFrame().left + r.left + r.width() / 2;
        return host.pixel(x, view.getFrame().top + r.top + 3) == RGB(0, 0, 0);
    };
    struct Step
    {
        std::int32_t value;
        bool boxPlus;
    };
    // Value 0 stands for collapsed and shows plus, value 1 for expanded and shows minus. The
    // second step leaves the value at 1, which the clicks below start from.
    for (const Step& step : {Step{0, true}, Step{1, false}})
    {
        SCOPED_TRACE(step.value);
        value->setValue(step.value);
        host.runIdle();
        EXPECT_EQ(box->showsPlus(), step.boxPlus);
        EXPECT_EQ(verticalInk(*box), step.boxPlus);
        EXPECT_TRUE(plus->showsPlus()) << "a plus box shows plus whatever the value";
        EXPECT_FALSE(minus->showsPlus());
    }

    Rect r;
    box->getBoxRect(r);
    // Only an odd width has a middle column with equal room on both sides: 9 pixels split into 4,
    // 1 and 4, while 8 would put the stroke off centre.
    EXPECT_EQ(r.width() % 2, 1);
    host.click({10, 10});
    EXPECT_EQ(value->getValue(), 0);
    host.click({10, 10});
    EXPECT_EQ(value->getValue(), 1);
    // With the value disabled, the same click that toggled it twice must leave it at 1.
    value->setEnabled(false);
    host.click({10, 10});
    EXPECT_EQ(value->getValue(), 1);
}

// The view stays 100 by 60. To the right, the extension wants 150 but gets 90, as the base view
// keeps 10; at the bottom its 30 fit and leave 60 - 30 = 30. Across the opening direction it takes
// the view's full size. Without a side it still counts as extended, but has an empty frame and
// takes no room.
TEST(UExtensibleView, WithoutResizeTheExtensionTakesItsRoomFromTheBaseView)
{
    ViewTestHost host(300, 200);
    ScriptedBuilder builder;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    struct Case
    {
        const char* label;
        std::int32_t style;
        Rect extension;
        Rect base;
    };
    // View 100 by 60; the extension is 150 by 30.
    const Case cases[] = {
        {"right", UExtensibleView::kRight, Rect(10, 0, 100, 60), Rect(0, 0, 10, 60)},
        {"left", UExtensibleView::kLeft, Rect(0, 0, 90, 60), Rect(90, 0, 100, 60)},
        {"bottom", UExtensibleView::kBottom, Rect(0, 30, 100, 60), Rect(0, 0, 100, 30)},
        {"top", UExtensibleView::kTop, Rect(0, 0, 100, 30), Rect(0, 30, 100, 60)},
        {"no side", 0, Rect(), Rect(0, 0, 100, 60)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<UIntValue> value(new UIntValue(0, 1));
        // The base view starts with an empty frame and gets its size from the extensible view.
        auto* view = host.add(new UExtensibleView(Rect(0, 0, 100, 60), value, c.style, new ProbeView(Rect()),
                                                  controller, u"Wide"));
        EXPECT_FALSE(view->isExtended());
        value->setValue(1);
        host.runIdle();
        ASSERT_TRUE(view->isExtended());
        EXPECT_EQ(Rect(view->getExtension()->getFrame()), c.extension);
        EXPECT_EQ(Rect(view->getBaseView()->getFrame()), c.base);
        EXPECT_EQ(view->getFrame().width(), 100) << "the view keeps its size";
        EXPECT_EQ(controller->addedViews.back(), view->getExtension());

        // Kept for its address alone: once the view has collapsed, the extension may no longer
        // exist.
        UView* extension = view->getExtension();
        value->setValue(0);
        host.runIdle();
        EXPECT_FALSE(view->isExtended());
        EXPECT_EQ(controller->resetParents.back(), extension);
        EXPECT_EQ(Rect(view->getBaseView()->getFrame()), Rect(0, 0, 100, 60));
        // Taken out before it is released, so the next case begins with an empty window.
        host.window().removeView(view);
        view->release();
    }
}

TEST(UExtensibleView, WithResizeTheViewAndItsAncestorsGrowAndShrinkBack)
{
    ViewTestHost host(300, 300);
    ScriptedBuilder builder;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    auto* holder = host.add(new UView(Rect(10, 10, 130, 90)));
    auto* below = new ProbeView(Rect(0, 70, 120, 80));
    // Attached at the bottom but not at the top, so it moves with the holder's lower edge instead
    // of being stretched.
    below->setAttachment(UView::kAttachLeft | UView::kAttachBottom);
    holder->addView(below);
    auto* view =
        new UExtensibleView(Rect(0, 0, 120, 60), value, UExtensibleView::kBottom | UExtensibleView::kResize,
                            new ProbeView(Rect()), controller, u"Ext");
    // Attached on all sides, the view could also be stretched by the holder's growth, to 60 + 40 +
    // 40 = 140. The height of 100 expected below shows that the 40 is counted once.
    view->setAttachment(UView::kAttachAll);
    holder->addView(view);

    value->setValue(1);
    host.runIdle();
    ASSERT_TRUE(view->isExtended());
    EXPECT_EQ(view->getFrame().height(), 100) << "grown by the extension's 40";
    // The holder's 80 grow by the same 40, which also moves the lower sibling from 70 to 110.
    EXPECT_EQ(holder->getFrame().height(), 120);
    EXPECT_EQ(below->getFrame().top, 110) << "a sibling attached at the bottom follows the holder";
    EXPECT_EQ(Rect(view->getExtension()->getFrame()), Rect(0, 60, 120, 100));
    EXPECT_EQ(Rect(view->getBaseView()->getFrame()), Rect(0, 0, 120, 60));

    value->setValue(0);
    host.runIdle();
    // Collapsing must take back exactly what extending added, at each level, or repeated use would
    // make the holder creep.
    EXPECT_EQ(view->getFrame().height(), 60);
    EXPECT_EQ(holder->getFrame().height(), 80);
    EXPECT_EQ(below->getFrame().top, 70);
}

TEST(UExtensibleView, StoresTheFramesAndRemembersTheExtensionsState)
{
    ViewTestHost host(300, 200);
    ScriptedBuilder builder;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    // Set before the view is built, as the constructor is what reads it here; no idle run is
    // needed.
    value->setValue(1);
    auto* view = host.add(new UExtensibleView(Rect(0, 0, 100, 60), value,
                                              UExtensibleView::kRight | UExtensibleView::kRememberExtension,
                                              new ProbeView(Rect()), controller, u"Wide"));
    ASSERT_TRUE(view->isExtended()) << "a positive value extends at once";
    EXPECT_TRUE(view->hasFlag(UView::kStoresState));

    SharedRef<FAttributes> stored(new FAttributes);
    ASSERT_TRUE(view->storeAttributes(stored));
    // Moves the border from 10 to 50, so that restoring has something to undo. The stored frames
    // put it back at 10.
    view->getBaseView()->setFrame(Rect(0, 0, 50, 60), false);
    view->getExtension()->setFrame(Rect(50, 0, 100, 60), false);
    ASSERT_TRUE(view->restoreAttributes(stored));
    EXPECT_EQ(Rect(view->getBaseView()->getFrame()), Rect(0, 0, 10, 60));
    EXPECT_EQ(Rect(view->getExtension()->getFrame()), Rect(10, 0, 100, 60));

    // Collapsed, the extension's size and state are kept and stored.
    view->collapse();
    std::int64_t size = 0;
    EXPECT_TRUE(view->getMemory()->getInt64("lastExtendedSize", size));
    // The size along the opening direction: the width from 10 to 100, not the 150 the template was
    // built with.
    EXPECT_EQ(size, 90);
    SharedRef<FAttributes> collapsed(new FAttributes);
    ASSERT_TRUE(view->storeAttributes(collapsed));
    // A collapsed view stores the state of the extension it had, but no base view frame, since
    // that frame simply fills the view.
    EXPECT_NE(collapsed->getAttributes("extendedAttributes"), nullptr);
    EXPECT_EQ(collapsed->getAttributes("BaseViewRect"), nullptr);
    view->extend();
    EXPECT_EQ(view->getMemory()->getAttributes("extendedAttributes"), nullptr) << "used up by extending";

    // A template that builds nothing leaves the view as it is.
    SharedRef<UIntValue> other(new UIntValue(0, 1));
    auto* missing = host.add(new UExtensibleView(Rect(0, 100, 100, 160), other, UExtensibleView::kRight,
                                                 new ProbeView(Rect()), controller, u"Missing"));
    missing->extend();
    EXPECT_FALSE(missing->isExtended());
}

// "separator" puts a bar between base view and extension, in the order of
// the side and with the flags of the style; "Reset Position" from it
// returns the extension to the size it was built with.
TEST(UExtensibleView, ASeparatorLiesBetweenTheViewsAndResetsTheExtensionsSize)
{
    ViewTestHost host(400, 300);
    ScriptedBuilder builder;
    FakeBars bars;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    // Shortens the table below, where every case has a separator.
    const std::int32_t bar = UExtensibleView::kSeparator;
    // For left and top the extension comes first, as it lies nearer to the origin. The flags of
    // the two stacked cases, 0x949 and 0x171, have bit 0x1 set, which `moveFakeBar` relies on to
    // choose the edges.
    const struct
    {
        const char* label;
        std::int32_t style;
        bool extensionFirst;
        std::uint32_t flags;
    } cases[] = {
        {"right", bar | UExtensibleView::kRight, false, 0x148},
        {"left, full", bar | UExtensibleView::kLeft | UExtensibleView::kFullSeparator, true, 0x50},
        {"bottom, reset", bar | UExtensibleView::kBottom | UExtensibleView::kResetSeparator, false, 0x949},
        {"top, inverse", bar | UExtensibleView::kTop | UExtensibleView::kInverse, true, 0x171},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        SharedRef<UIntValue> value(new UIntValue(0, 1));
        auto* view = host.add(new UExtensibleView(Rect(0, 0, 300, 200), value, c.style, new ProbeView(Rect()),
                                                  controller, u"Ext"));
        view->extend();
        UView* extension = view->getExtension();
        auto* separator = static_cast<FakeBar*>(view->getSeparator());
        // Ends the test if there is no bar, because its members are read below.
        ASSERT_NE(separator, nullptr);
        // The bar is a child of the view as well and must not be mistaken for the extension.
        ASSERT_NE(extension, separator);
        EXPECT_EQ(separator->getParent(), view);
        EXPECT_EQ(separator->flags, c.flags);
        EXPECT_EQ(separator->first, c.extensionFirst ? extension : view->getBaseView());
        EXPECT_EQ(separator->second, c.extensionFirst ? view->getBaseView() : extension);

        const std::int32_t built = sizeAlong(*view, extension);
        // A first view grows when the bar moves by +20, a second one when it moves by -20, since
        // then its near edge moves outwards.
        moveFakeBar(separator, c.extensionFirst ? 20 : -20); // dragged: the extension grows
        EXPECT_EQ(sizeAlong(*view, extension), built + 20);
        FMessage reset("Reset Position");
        // The message names the bar it comes from, as the real control would be the sender; the
        // answer 1 says that the view has handled it.
        reset.setObject("Separator", separator, false);
        EXPECT_EQ(view->receiveMessage(&reset), 1);
        EXPECT_EQ(sizeAlong(*view, extension), built);

        view->collapse();
        EXPECT_EQ(view->getSeparator(), nullptr);
        // The base view is the one child left: both the extension and the bar are gone.
        EXPECT_EQ(view->countSubViews(), 1);
        EXPECT_EQ(controller->resetParents.back(), extension) << "the bar is no extension";
        host.window().removeView(view);
        view->release();
    }
}

// With "remember-ext" an extension dragged to another size comes back at
// that size.
TEST(UExtensibleView, ARememberedExtensionComesBackAtItsDraggedSize)
{
    // One side of each kind: to the right the extension is the second view and changes in width,
    // at the top it is the first and changes in height.
    for (const std::int32_t side : {UExtensibleView::kRight, UExtensibleView::kTop})
    {
        ViewTestHost host(400, 300);
        ScriptedBuilder builder;
        FakeBars bars;
        SharedRef<MessageRecorder> controller(new MessageRecorder);
        SharedRef<UIntValue> value(new UIntValue(0, 1));
        auto* view = host.add(
            new UExtensibleView(Rect(0, 0, 300, 200), value,
                                side | UExtensibleView::kSeparator | UExtensibleView::kRememberExtension,
                                new ProbeView(Rect()), controller, u"Ext"));
        view->extend();
        const std::int32_t built = sizeAlong(*view, view->getExtension());
        moveFakeBar(view->getSeparator(), side == UExtensibleView::kTop ? 15 : -15);
        view->collapse();
        view->extend();
        // The builder hands out 100 by 40 each time, so the additional 15 can only come from what
        // the view kept over the collapse.
        EXPECT_EQ(sizeAlong(*view, view->getExtension()), built + 15) << side;
    }
}
