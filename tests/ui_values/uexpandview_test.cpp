#include "base/fmessage.h"
#include "base/sharedref.h"
#include "probeview.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uintvalue.h"
#include "ui/values/viewtemplatebuilder.h"
#include "valuerecorder.h"
#include "viewtesthost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a 40-pixel-high view for the template "Ext", nothing for others.
class ScriptedBuilder : public ViewTemplateBuilder
{
public:
    ScriptedBuilder() { ViewTemplateBuilder::install(this); }
    ~ScriptedBuilder() override { ViewTemplateBuilder::install(nullptr); }
    UView* buildView(const char16_t* templateName, CmObject*) override
    {
        ++builds;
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
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("Reset State"))
            resetParents.push_back(message->getObject("Parent"));
        return 1;
    }
    std::vector<CmObject*> resetParents;
};

// The extension is counted by the view; the caller's reference goes.
void giveExtension(UExpandView& view, UView* extension)
{
    view.setExtension(extension);
    extension->release();
}

// A container in which expand views expand together or one at a time.
class AwareView : public UView
{
public:
    explicit AwareView(const Rect& frame) : UView(frame) {}
    std::int32_t receiveMessage(FMessage* message) override
    {
        return message->isNamed("UExpandViewAware") ? 1 : UView::receiveMessage(message);
    }
};
} // namespace

TEST(UExpandView, CollapsingDropsTheExtensionAndAMissingTemplateKeepsItCollapsed)
{
    ViewTestHost host(200, 200);
    ScriptedBuilder builder;
    SharedRef<MessageRecorder> controller(new MessageRecorder);
    SharedRef<UIntValue> value(new UIntValue(0, 1));
    auto* view = host.add(new UExpandView(Rect(0, 0, 100, 20), 0, u"Head", value));
    view->setTemplate(u"Ext", controller);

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
    ASSERT_EQ(controller->resetParents.size(), 1u);
    EXPECT_EQ(controller->resetParents[0], view);

    // The bound value drives the view too; a new extension is built.
    value->editIntValue(1);
    host.runIdle();
    EXPECT_TRUE(view->isExpanded());
    EXPECT_EQ(builder.builds, 2);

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
        auto* view =
            new UExpandView(Rect(0, k * 100, 100, k * 100 + 20), UExpandView::kTitleExpand, nullptr, nullptr);
        view->setTemplate(u"Ext", controller);
        rack->addView(view);
        views.push_back(view);
    }
    auto states = [&]
    {
        std::string s;
        for (UExpandView* v : views)
            s += v->isExpanded() ? '1' : '0';
        return s;
    };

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
    giveExtension(*inner, new ProbeView(Rect(0, 0, 100, 30)));
    extension->addView(inner);
    giveExtension(*outer, extension);
    rack->addView(outer);
    outer->setExpanded(true);
    inner->setExpanded(true);

    // Collapsing the outer view releases the extension that holds the inner
    // one while the walk still has it to do.
    outer->expandAll(false);
    EXPECT_FALSE(outer->isExpanded());
    EXPECT_EQ(outer->getExtension(), nullptr);

    // Without an aware parent only the view itself is set.
    auto* alone = host.add(new UExpandView(Rect(0, 250, 100, 270), 0, nullptr, nullptr));
    giveExtension(*alone, new ProbeView(Rect(0, 0, 100, 10)));
    alone->expandExclusive();
    EXPECT_TRUE(alone->isExpanded());
    EXPECT_FALSE(alone->hasSiblings());
}
