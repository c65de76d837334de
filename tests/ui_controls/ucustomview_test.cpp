#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "tests/ui_controls/recordingmenu.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/ucustomview.h"
#include "ui/controls/ucustomviewsetupcontroller.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const kPanels = "<resources>"
                            "<customsettings name=\"custom view test\" title=\"Panel\">"
                            "<customitem name=\"ports\" title=\"Ports\"/>"
                            "<customitem name=\"state\" title=\"State\" style=\"hidden\"/>"
                            "<customitem name=\"logo\" title=\"Logo\" style=\"fixed\"/>"
                            "<customitem name=\"version\" title=\"Version\"/>"
                            "<customitem name=\"compact\" title=\"Compact\" style=\"variant\"/>"
                            "</customsettings>"
                            "</resources>"
                            "<template name=\"ports\" size=\"0,0,50,20\"/>"
                            "<template name=\"state\" size=\"0,0,30,20\"/>"
                            "<template name=\"logo\" size=\"0,0,20,20\"/>"
                            "<template name=\"version\" size=\"0,0,40,20\"/>"
                            "<template name=\"compact\" size=\"0,0,70,15\"/>"
                            "<template name=\"CustomViewSetup\" size=\"0,0,200,100\">"
                            "<view name=\"visibleItems\" size=\"0,0,90,100\"/>"
                            "<view name=\"hiddenItems\" size=\"100,0,190,100\"/>"
                            "</template>"
                            "<template name=\"t\" size=\"0,0,300,100\">"
                            "<customview name=\"custom view test\" size=\"0,0,10,10\"/>"
                            "</template>";

// The widths of the shown parts left to right.
std::vector<std::int32_t> widths(UView& view)
{
    std::vector<std::int32_t> out;
    for (UView* sub : view.getSubViews())
        out.push_back(sub->getFrame().width());
    return out;
}

class CustomViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDefaultPool::instance().remove("custom view test", 0);
        ASSERT_TRUE(wizard.loadDescriptionText(kPanels)) << wizard.getErrorText().text8();
    }
    void TearDown() override { FDefaultPool::instance().remove("custom view test", 0); }
    UCustomView* build()
    {
        UIViewBuilder builder(wizard);
        UView* made = builder.buildTemplate("t", nullptr);
        EXPECT_TRUE(made);
        if (!made)
            return nullptr;
        host.add(made);
        return dynamic_cast<UCustomView*>(made->getFirstSubView());
    }
    ViewTestHost host{320, 120};
    UIWizard wizard;
};
} // namespace

TEST_F(CustomViewTest, ShownItemsLineUpAndTheMenuTogglesThem)
{
    RecordingMenus menus;
    UCustomView* view = build();
    ASSERT_TRUE(view);
    // "state" starts hidden; "logo" is fixed; the variant is not an item.
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 20, 40}));
    EXPECT_EQ(view->getSubViews()[2]->getFrame().left, 70);

    SharedRef<RecordingMenu> menu(new RecordingMenu);
    FMessage contextMenu("ContextMenu");
    contextMenu.setObject("Menu", menu.get(), false);
    EXPECT_EQ(view->receiveMessage(&contextMenu), 2);
    EXPECT_EQ(menu->items,
              std::vector<std::string>({"Ports/1/on", "State/2", "Version/4/on", "~-~/0", "Show All/1001",
                                        "Default/2001", "~-~/0", "Compact/1002", "~-~/0", "Setup.../2023"}));
    auto choose = [&](std::int32_t tag)
    {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        view->receiveMessage(&message);
    };
    choose(2);
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 30, 20, 40}));
    choose(1);
    choose(4);
    choose(2);
    // The last visible item cannot be hidden.
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({30, 20}));
    choose(UCustomView::kFirstVariantTag);
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({70}));
    EXPECT_EQ(view->getFrame().width(), 70);
    choose(UCustomView::kShowAllTag);
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 30, 20, 40}));
}

// A stored setup is taken when the view first enters a window; one that
// reuses a position, misses an item or names a variant out of range keeps
// the template's order (hidden flags are still taken).
TEST_F(CustomViewTest, StoredSetupsAreTakenOrRefused)
{
    struct Case
    {
        std::vector<std::int64_t> orders; // ports, state, logo, version; -99: missing
        std::int64_t variant;
        std::vector<std::int32_t> shown;
    };
    const Case cases[] = {
        {{3, 1, 2, 0}, -1, {40, 30, 20, 50}},   {{1, 1, 2, 0}, -1, {50, 30, 20, 40}},
        {{3, 1, 2, -99}, -1, {50, 30, 20, 40}}, {{-5, 1, 2, 1000}, -1, {50, 30, 20, 40}},
        {{0, 1, 2, 3}, 7, {50, 30, 20, 40}},    {{0, 1, 2, 3}, 0, {70}},
    };
    const char* names[] = {"ports", "state", "logo", "version"};
    for (const Case& c : cases)
    {
        FDefaultPool::instance().remove("custom view test", 0);
        auto* setup = new FAttributes;
        for (int k = 0; k < 4; ++k)
        {
            if (c.orders[k] == -99)
                continue;
            auto* item = new FAttributes;
            item->setInt64("Order", c.orders[k]);
            setup->setObject(names[k], item, true);
        }
        FDefaults* group = FDefaultPool::instance().getDefaults("custom view test", 0, true);
        group->setObject("Setup", setup);
        group->setInt("Variant", static_cast<std::int32_t>(c.variant));
        UCustomView* view = build();
        ASSERT_TRUE(view);
        EXPECT_EQ(widths(*view), c.shown) << "case " << (&c - cases);
    }

    // What a view saves, the next one shows.
    FDefaultPool::instance().remove("custom view test", 0);
    UCustomView* first = build();
    ASSERT_TRUE(first);
    first->setItemHidden(0, true);
    first->saveSetup();
    UCustomView* second = build();
    ASSERT_TRUE(second);
    EXPECT_EQ(widths(*second), std::vector<std::int32_t>({20, 40}));
}

// The setup dialog's lists show the offered items by their state; its
// buttons show, hide and move the selected ones in the view at once.
TEST_F(CustomViewTest, TheSetupDialogShowsHidesAndMovesItems)
{
    UCustomView* view = build();
    ASSERT_TRUE(view);
    auto* setup = new UCustomViewSetupController(*view);
    UIViewBuilder builder(wizard);
    UView* dialog = builder.buildTemplate(UCustomView::kSetupTemplate, setup);
    ASSERT_TRUE(dialog);
    host.add(dialog);
    UMatrixView* visible = setup->getList(false);
    UMatrixView* hidden = setup->getList(true);
    ASSERT_TRUE(visible && hidden);
    // "logo" is fixed: listed nowhere.
    EXPECT_EQ(setup->listedItems(false), std::vector<std::int32_t>({0, 3}));
    EXPECT_EQ(setup->listedItems(true), std::vector<std::int32_t>({1}));
    EXPECT_EQ(visible->getRowCount(), 2);

    auto press = [&](const char* name)
    {
        setup->findValue(name)->setValue(1);
        host.runIdle();
        setup->findValue(name)->setValue(0);
        host.runIdle();
    };
    hidden->selectRow(0);
    press("showItems");
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 30, 20, 40}));
    EXPECT_EQ(hidden->getRowCount(), 0);
    EXPECT_EQ(visible->getRowCount(), 3);

    // "version" (the last listed) moves up past "state".
    visible->selectRow(2);
    press("moveUp");
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 40, 30, 20}));
    EXPECT_TRUE(visible->isRowSelected(1));
    // The top item moving up changes nothing.
    for (std::int32_t row = 0; row < visible->getRowCount(); ++row)
        visible->deselectRow(row);
    visible->selectRow(0);
    press("moveUp");
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 40, 30, 20}));
    press("hideItems");
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({40, 30, 20}));
    EXPECT_EQ(setup->listedItems(true), std::vector<std::int32_t>({0}));
    setup->release();
}
