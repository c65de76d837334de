#include "base/fmessage.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/umultipane.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/textmeasure.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uframe.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A titled pane that records the "SetActivePane" messages it gets.
class PaneProbe : public ProbeView
{
public:
    PaneProbe(const char16_t* title, std::uint32_t color) : ProbeView(Rect(0, 0, 200, 80), color)
    {
        setTitle(title);
    }
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (message->isNamed("SetActivePane"))
        {
            indexes.push_back(static_cast<std::int32_t>(message->getInt("Index")));
            attachFlags.push_back(static_cast<std::int32_t>(message->getInt("onAttach")));
        }
        return 1;
    }
    std::vector<std::int32_t> indexes;
    std::vector<std::int32_t> attachFlags;
};

struct Panes
{
    PaneProbe* pane[3];
};

// Three panes "A", "Bbb" and "C" added to the view.
Panes addPanes(UTabbedPanes& view)
{
    Panes out{};
    const char16_t* titles[] = {u"A", u"Bbb", u"C"};
    const std::uint32_t colors[] = {0xC04040, 0x40C040, 0x4040C0};
    for (int k = 0; k < 3; ++k)
    {
        out.pane[k] = new PaneProbe(titles[k], colors[k]);
        view.addView(out.pane[k]);
    }
    return out;
}

UView* shownPane(UMultiPane& view)
{
    return view.countSubViews() == 1 ? view.getFirstSubView() : nullptr;
}

// The centre of tab index, in window coordinates.
Point tabCentre(UTabbedPanes& view, std::int32_t index)
{
    const Rect tab = view.getTabRect(index);
    Point p((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    const Rect& frame = view.getFrame();
    p.x += frame.left;
    p.y += frame.top;
    return p;
}
} // namespace

TEST(MultiPane, TabsAreAsWideAsTheWidestBoldTitleAndShrinkToFit)
{
    ViewTestHost host(400, 200);
    UScheme* scheme = UScheme::getCurrent();
    ASSERT_TRUE(scheme);
    UFont bold(scheme->getFont(10));
    bold.addStyle(UFont::kBold);
    const std::int32_t natural = measureStringWidth(bold, u"Bbb") + UTabbedPanes::kTabTitleMargin;

    auto* wide = host.add(new UMultiPane(Rect(0, 0, 300, 120), UTabbedPanes::kTabsTop));
    addPanes(*wide);
    EXPECT_EQ(wide->getTabWidth(), natural);
    // The tab row lies above the panes; the panes' area starts below it.
    const std::int32_t tabHeight = scheme->getMetric(12);
    EXPECT_EQ(wide->getTabArea(), Rect(6, 0, 288, tabHeight));
    EXPECT_EQ(wide->getBoundsRect().top, tabHeight);

    auto* narrow = host.add(new UMultiPane(Rect(0, 130, 3 * natural - 6, 200), UTabbedPanes::kTabsBottom));
    addPanes(*narrow);
    EXPECT_EQ(narrow->getTabWidth(), (3 * natural - 6) / 3);
    EXPECT_EQ(narrow->getTabArea().bottom, 70);

    auto* preset = host.add(new UMultiPane(Rect(300, 0, 400, 100), UTabbedPanes::kTabsTop));
    preset->setPresetTabWidth(30);
    addPanes(*preset);
    EXPECT_EQ(preset->getTabWidth(), 30);
}

TEST(MultiPane, TheSelectValueAndTheTabsPickThePane)
{
    ViewTestHost host(320, 200);
    auto* value = new UIntValue(0, 1);
    auto* view = host.add(new UMultiPane(Rect(10, 10, 310, 190), UTabbedPanes::kTabsTop));
    view->setSelectValue(value);
    Panes panes = addPanes(*view);
    // The value's range grows to the last pane.
    EXPECT_EQ(value->getMax(), 2);
    EXPECT_EQ(shownPane(*view), panes.pane[0]);
    EXPECT_EQ(view->getActivePane(), 0);

    // Another control sets the value: the pane is shown and told its index.
    value->setValue(2);
    host.runIdle();
    EXPECT_EQ(shownPane(*view), panes.pane[2]);
    ASSERT_FALSE(panes.pane[2]->indexes.empty());
    EXPECT_EQ(panes.pane[2]->indexes.back(), 2);

    // A click on a tab shows its pane and writes the value.
    EXPECT_TRUE(host.click(tabCentre(*view, 1)));
    EXPECT_EQ(shownPane(*view), panes.pane[1]);
    EXPECT_EQ(value->getValue(), 1);
    // A click in the pane below the tabs is not the tab row's.
    host.click(Point(150, 150));
    EXPECT_EQ(view->getActivePane(), 1);

    // While the value is disabled the tabs take the click and do nothing.
    value->setEnabled(false);
    EXPECT_TRUE(host.click(tabCentre(*view, 0)));
    EXPECT_EQ(view->getActivePane(), 1);
    value->release();
}

TEST(MultiPane, ControlTabStepsThroughThePanesCyclically)
{
    ViewTestHost host(320, 200);
    auto* view = host.add(new UMultiPane(Rect(0, 0, 300, 150), UTabbedPanes::kTabsBottom));
    Panes panes = addPanes(*view);
    struct Step
    {
        std::uint8_t modifiers;
        std::int32_t expected;
    };
    const Step steps[] = {
        {UKeyCode::kControl, 1},
        {UKeyCode::kControl, 2},
        {UKeyCode::kControl, 0},
        {UKeyCode::kControl | UKeyCode::kShift, 2},
        {UKeyCode::kControl | UKeyCode::kShift, 1},
    };
    for (const Step& step : steps)
    {
        UKeyCode key;
        key.virtualKey = UKeyCode::kTab;
        key.modifiers = step.modifiers;
        EXPECT_TRUE(view->onKeyDown(key));
        EXPECT_EQ(view->getActivePane(), step.expected);
        EXPECT_EQ(shownPane(*view), panes.pane[step.expected]);
    }
    // A plain Tab is not the view's.
    UKeyCode tab;
    tab.virtualKey = UKeyCode::kTab;
    EXPECT_FALSE(view->onKeyDown(tab));
    EXPECT_EQ(view->getActivePane(), 1);
}

TEST(MultiPane, RemovingTheShownPaneShowsTheFirst)
{
    ViewTestHost host(320, 200);
    auto* view = host.add(new UMultiPane(Rect(0, 0, 300, 150), UTabbedPanes::kTabsTop));
    Panes panes = addPanes(*view);
    view->setActivePane(2);
    panes.pane[2]->addRef();
    EXPECT_FALSE(view->removeView(panes.pane[2]));
    EXPECT_EQ(view->countPanes(), 2);
    EXPECT_EQ(shownPane(*view), panes.pane[0]);
    EXPECT_EQ(panes.pane[2]->getParent(), nullptr);
    panes.pane[2]->release();
    // Removing a pane that is not shown keeps the shown one.
    panes.pane[1]->addRef();
    view->removeView(panes.pane[1]);
    EXPECT_EQ(shownPane(*view), panes.pane[0]);
    EXPECT_EQ(view->countPanes(), 1);
    panes.pane[1]->release();
}

TEST(MultiPane, RespectValueLetsTheValueChooseAtAttachment)
{
    ViewTestHost host(320, 200);
    auto* value = new UIntValue(0, 2);
    value->setValue(1);
    auto* view = new UMultiPane(Rect(0, 0, 300, 150), UTabbedPanes::kTabsTop | UTabbedPanes::kRespectValue);
    view->setSelectValue(value);
    Panes panes = addPanes(*view);
    EXPECT_EQ(view->getActivePane(), -1);
    host.add(view);
    EXPECT_EQ(shownPane(*view), panes.pane[1]);
    // Entering the window the shown pane is told so.
    ASSERT_FALSE(panes.pane[1]->attachFlags.empty());
    EXPECT_EQ(panes.pane[1]->attachFlags.back(), 1);
    EXPECT_EQ(panes.pane[1]->indexes.back(), 1);
    value->release();
}

TEST(MultiPane, PanesNotShownFollowTheSizeByTheirAttachment)
{
    ViewTestHost host(400, 300);
    auto* view = host.add(new UMultiPane(Rect(0, 0, 300, 150), UTabbedPanes::kTabsTop));
    Panes panes = addPanes(*view);
    panes.pane[2]->setAttachment(UView::kAttachAll);
    const Rect before = panes.pane[2]->getFrame();
    view->setFrame(Rect(0, 0, 350, 190), false);
    const Rect after = panes.pane[2]->getFrame();
    EXPECT_EQ(after.width(), before.width() + 50);
    EXPECT_EQ(after.height(), before.height() + 40);
}

TEST(TabView, ItsTabsDriveAMultiPaneOnTheSameValue)
{
    ViewTestHost host(320, 240);
    auto* value = new UIntValue(0, 0);
    auto* tabs = host.add(new UTabView(Rect(10, 10, 310, 40), 0));
    tabs->setSelectValue(value);
    for (const char16_t* title : {u"General", u"MIDI", u"Firmware"})
    {
        auto* label = new ULabel(Rect(0, 0, 10, 10), title, 0, 0);
        label->setTitle(title);
        tabs->addView(label);
    }
    auto* panes = host.add(new UMultiPane(Rect(10, 40, 310, 230), UTabbedPanes::kHideTabs));
    panes->setSelectValue(value);
    Panes shown = addPanes(*panes);
    EXPECT_EQ(value->getMax(), 2);
    // The tab view keeps its views for their titles only.
    EXPECT_EQ(tabs->countSubViews(), 0);

    EXPECT_TRUE(host.click(tabCentre(*tabs, 2)));
    EXPECT_EQ(tabs->getActivePane(), 2);
    host.runIdle();
    EXPECT_EQ(shownPane(*panes), shown.pane[2]);
    // With "respectValue" a tab view takes the value's tab when given it;
    // without, it writes its own into the value.
    auto* respecting = new UTabView(Rect(0, 0, 100, 20), UTabbedPanes::kRespectValue);
    respecting->setSelectValue(value);
    EXPECT_EQ(respecting->getActivePane(), 2);
    respecting->release();
    // The row is the tab height; below it a click is not the tab view's.
    const std::int32_t rowHeight = UScheme::getCurrent()->getMetric(12);
    EXPECT_EQ(tabs->getTabArea(), Rect(0, 0, 300, rowHeight));
    Point below(150, rowHeight);
    EXPECT_FALSE(tabs->onMouseDown(below));
    value->release();
}

namespace
{
class PaneController : public FController
{
public:
    PaneController() : page(new UIntValue(0, 0)) {}
    ~PaneController() override { page->release(); }
    UValue* findValue(const char* name) override { return std::string(name) == "page" ? page : nullptr; }
    UIntValue* page;
};

const char* const kTabbedDialog =
    "<template name=\"tabbed\" size=\"0,0,320,200\">"
    "<multipane name=\"page\" style=\"tabsTop\" size=\"10,10,310,190\">"
    "<view size=\"0,0,300,150\" title=\"Device\"/>"
    "<view size=\"0,0,300,150\" title=\"Upload\"/>"
    "</multipane></template>"
    "<template name=\"tabrow\" size=\"0,0,320,40\">"
    "<multipane name=\"page\" style=\"hideFrame\" tabwidth=\"60\" size=\"0,0,300,30\">"
    "<view title=\"One\"/><view title=\"Two\"/>"
    "</multipane></template>";
} // namespace

// A "multipane" element becomes panes with tabs bound to its value, and with
// "hideFrame" the tab row alone; the tabs switch the panes by mouse. The
// tabbed dialog is written as multipane.png.
TEST(MultiPane, TemplatesBuildPanesAndTabRows)
{
    ViewTestHost host(320, 240);
    host.add(new UFrame(Rect(0, 0, 320, 240), UFrame::kSolidRect, UScheme::kDialogBack, nullptr));
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadDescriptionText(kTabbedDialog)) << wizard.getErrorText().text8();
    auto* controller = new PaneController;
    UIViewBuilder builder(wizard);
    UView* dialog = builder.buildTemplate("tabbed", controller);
    ASSERT_TRUE(dialog);
    host.add(dialog);
    auto* panes = dynamic_cast<UMultiPane*>(dialog->getFirstSubView());
    ASSERT_TRUE(panes);
    EXPECT_EQ(panes->countPanes(), 2);
    EXPECT_EQ(panes->getSelectValue(), controller->page);
    EXPECT_EQ(controller->page->getMax(), 1);
    EXPECT_TRUE(host.click(tabCentre(*panes, 1)));
    EXPECT_EQ(controller->page->getValue(), 1);
    EXPECT_EQ(std::string(String(panes->getFirstSubView()->getTitle()).text8()), "Upload");
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"multipane.png"));

    UView* row = builder.buildTemplate("tabrow", controller);
    ASSERT_TRUE(row);
    auto* tabs = dynamic_cast<UTabView*>(row->getFirstSubView());
    ASSERT_TRUE(tabs);
    host.add(row);
    EXPECT_EQ(tabs->getTabWidth(), 60);
    // The tab row and the panes share the value: its second tab shows the
    // second pane.
    EXPECT_TRUE(host.click(tabCentre(*tabs, 1)));
    host.runIdle();
    EXPECT_EQ(panes->getActivePane(), 1);
    controller->release();
}
