#include "base/cmcontainer.h"
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "tests/ui_controls/recordingmenu.h"
#include "tests/ui_values/probeview.h"
#include "tests/ui_values/valuerecorder.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/controls/customviewpresets.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/ucustomview.h"
#include "ui/controls/ucustomviewsetupcontroller.h"
#include "ui/controls/umatrixview.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uintvalue.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uvalue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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
                            "<customsettings name=\"custom view extended\" style=\"extended\">"
                            "<customitem name=\"ports\" title=\"Ports\"/>"
                            "</customsettings>"
                            "<customsettings name=\"custom view closed\" style=\"extended|nomenu\">"
                            "<customitem name=\"ports\" title=\"Ports\"/>"
                            "</customsettings>"
                            "<customsettings name=\"custom view inner\">"
                            "<customitem name=\"version\" title=\"Version\"/>"
                            "</customsettings>"
                            "<customsettings name=\"custom view outer\">"
                            "<customitem name=\"ports\" title=\"Ports\"/>"
                            "<customitem name=\"inner\" title=\"Inner\"/>"
                            "</customsettings>"
                            "</resources>"
                            "<template name=\"ports\" size=\"0,0,50,20\"/>"
                            "<template name=\"state\" size=\"0,0,30,20\"/>"
                            "<template name=\"logo\" size=\"0,0,20,20\"/>"
                            "<template name=\"version\" size=\"0,0,40,20\"/>"
                            "<template name=\"compact\" size=\"0,0,70,15\"/>"
                            "<template name=\"CustomViewSetup\" size=\"0,0,200,120\">"
                            "<view name=\"visibleItems\" size=\"0,0,90,100\"/>"
                            "<view name=\"hiddenItems\" size=\"100,0,190,100\"/>"
                            "<button name=\"moveUp\" title=\"Move Up\" size=\"0,100,80,20\"/>"
                            "</template>"
                            "<template name=\"t\" size=\"0,0,300,100\">"
                            "<customview name=\"custom view test\" size=\"0,0,10,10\"/>"
                            "</template>"
                            "<template name=\"extended\" size=\"0,0,300,100\">"
                            "<customview name=\"custom view extended\" size=\"0,0,10,10\"/>"
                            "</template>"
                            "<template name=\"closed\" size=\"0,0,300,100\">"
                            "<customview name=\"custom view closed\" size=\"0,0,10,10\"/>"
                            "</template>"
                            "<template name=\"inner\" size=\"0,0,60,30\">"
                            "<customview name=\"custom view inner\" size=\"0,0,60,30\"/>"
                            "</template>"
                            "<template name=\"outer\" size=\"0,0,300,100\">"
                            "<customview name=\"custom view outer\" size=\"0,0,300,100\"/>"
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
    UCustomView* build(const char* name = "t", IController* controller = nullptr)
    {
        UIViewBuilder builder(wizard);
        UView* made = builder.buildTemplate(name, controller);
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

    // A right click pops the view's own menu up where it was.
    EXPECT_TRUE(host.click(Point(5, 5), UView::kRightButton));
    RecordingMenu* menu = RecordingMenus::popped;
    ASSERT_TRUE(menu);
    EXPECT_EQ(RecordingMenus::poppedBy, view);
    EXPECT_EQ(RecordingMenus::poppedAt, Point(5, 5));
    EXPECT_EQ(menu->title, "Customize View");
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

namespace
{
// Presets kept in memory: each a stored setup with a name; the setup
// dialog's value only counts as made.
class MemoryPresets : public CustomViewPresets
{
public:
    MemoryPresets() { install(this); }
    ~MemoryPresets() override
    {
        install(nullptr);
        for (auto& [name, object] : presets)
            object->release();
    }
    MemoryPresets(const MemoryPresets&) = delete;
    MemoryPresets& operator=(const MemoryPresets&) = delete;

    std::vector<String> presetNames(const char16_t* category) override
    {
        std::vector<String> names;
        if (category && std::u16string(category) == u"custom view test")
            for (const auto& [name, object] : presets)
                names.emplace_back(name.c_str());
        return names;
    }
    CmObject* presetObject(const char16_t*, std::int32_t index) override
    {
        if (index < 0 || index >= static_cast<std::int32_t>(presets.size()))
            return nullptr;
        CmObject* object = presets[static_cast<std::size_t>(index)].second;
        object->addRef();
        return object;
    }
    UValue* createPresetValue(const char16_t*, UCustomView&) override
    {
        ++valuesMade;
        return new UIntValue(0, 1);
    }
    void add(const char16_t* name, CmObject* object) { presets.emplace_back(name, object); }

    std::vector<std::pair<std::u16string, CmObject*>> presets; // counted
    std::int32_t valuesMade = 0;
};

// A stored setup of the four items (ports, state, logo, version) by order,
// hiding the named one.
FAttributes* setupOf(const std::vector<std::int64_t>& orders, const char* hidden)
{
    auto* setup = new FAttributes;
    const char* names[] = {"ports", "state", "logo", "version"};
    for (std::size_t k = 0; k < 4; ++k)
    {
        auto* item = new FAttributes;
        item->setInt64("Order", orders[k]);
        if (std::string(names[k]) == hidden)
            item->setInt64("Hidden", 1);
        setup->setObject(names[k], item, true);
    }
    return setup;
}
} // namespace

// The menu offers the first 21 presets of the settings' category; choosing
// one restores its setup, a preset of another kind changes nothing.
TEST_F(CustomViewTest, PresetsAreOfferedInTheMenuAndRestoreTheirSetup)
{
    RecordingMenus menus;
    MemoryPresets presets;
    presets.add(u"Wide", setupOf({3, 1, 2, 0}, "state"));
    presets.add(u"Broken", new UIntValue(0, 1));
    for (int i = 2; i < 30; ++i)
        presets.add(u"More", setupOf({0, 1, 2, 3}, ""));
    UCustomView* view = build();
    ASSERT_TRUE(view);

    RecordingMenu* menu = view->popupMenu(Point(5, 5)) ? RecordingMenus::popped : nullptr;
    ASSERT_TRUE(menu);
    std::vector<std::string> offered;
    for (const std::string& item : menu->items)
        if (item.find("/20") != std::string::npos && item != "Default/2001" && item != "Setup.../2023")
            offered.push_back(item);
    ASSERT_EQ(offered.size(), 21u);
    EXPECT_EQ(offered.front(), "Wide/2002");
    EXPECT_EQ(offered.back(), "More/2022");
    // A separator sets the presets apart from the variants.
    const auto first = std::find(menu->items.begin(), menu->items.end(), "Wide/2002");
    ASSERT_NE(first, menu->items.begin());
    EXPECT_EQ(*(first - 1), "~-~/0");

    auto choose = [&](std::int32_t tag)
    {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        view->receiveMessage(&message);
    };
    choose(UCustomView::kFirstVariantTag);
    choose(UCustomView::kFirstPresetTag);
    EXPECT_EQ(view->getCurrentVariant(), -1);
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({40, 20, 50}));
    choose(UCustomView::kFirstPresetTag + 1);
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({40, 20, 50}));

    // The setup dialog gets its "Preset" value from the presets.
    auto* setup = new UCustomViewSetupController(*view);
    EXPECT_EQ(presets.valuesMade, 1);
    EXPECT_NE(setup->findValue("Preset"), nullptr);
    setup->release();
}

// "Default" puts back the description's own setup of the settings (order,
// hidden items, no variant) as a preset, so the view's dependents hear of
// it like any preset.
TEST_F(CustomViewTest, DefaultPutsBackTheDescriptionsSetup)
{
    UCustomView* view = build();
    ASSERT_TRUE(view);
    SharedRef<FAttributes> wide(setupOf({3, 1, 2, 0}, "ports"));
    ASSERT_TRUE(view->applyPreset(wide.get()));
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({40, 30, 20}));
    view->setCurrentVariant(0);
    ValueRecorder dependent;
    view->addDependent(&dependent);
    ValueRecorder::flush();
    dependent.messages.clear();

    FMessage message("MenuSelect");
    message.setInt("Tag", UCustomView::kDefaultTag);
    EXPECT_EQ(view->receiveMessage(&message), 1);
    EXPECT_EQ(view->getCurrentVariant(), -1);
    EXPECT_EQ(widths(*view), std::vector<std::int32_t>({50, 20, 40}));
    EXPECT_TRUE(view->isItemHidden(1));
    ValueRecorder::flush();
    EXPECT_EQ(dependent.messages, std::vector<std::int32_t>({1}));
    view->removeDependent(&dependent);
}

// The setup dialog's buttons stay pressed (their value at its maximum) once
// pressed; the next press of the same button acts again all the same.
TEST_F(CustomViewTest, EveryPressOfASetupButtonActs)
{
    UCustomView* view = build();
    ASSERT_TRUE(view);
    view->showAll();
    auto* setup = new UCustomViewSetupController(*view);
    UIViewBuilder builder(wizard);
    UView* dialog = builder.buildTemplate(UCustomView::kSetupTemplate, setup);
    ASSERT_TRUE(dialog);
    host.add(dialog);
    UMatrixView* visible = setup->getList(false);
    ASSERT_TRUE(visible);
    UControl* moveUp = nullptr;
    for (UView* sub : dialog->getSubViews())
        if (auto* control = dynamic_cast<UControl*>(sub);
            control && control->getValueObject() == setup->findValue("moveUp"))
            moveUp = control;
    ASSERT_TRUE(moveUp);

    // "version" (the last listed) moves up past "state", then past "ports".
    visible->selectRow(2);
    std::vector<std::vector<std::int32_t>> shown;
    for (int press = 0; press < 2; ++press)
    {
        moveUp->takeFocus();
        EXPECT_TRUE(host.key(UKeyCode::kEnter));
        host.runIdle();
        shown.push_back(widths(*view));
    }
    EXPECT_EQ(shown, (std::vector<std::vector<std::int32_t>>{{50, 40, 30, 20}, {40, 50, 30, 20}}));
    setup->release();
}

// With "extended" the host's context menu gets the menu as the sub-menu
// "Customize View" and a right click pops nothing of the view's own;
// "nomenu" keeps it out of the host's menu too. Without "extended" the
// host's menu gets nothing: the right click is the view's.
TEST_F(CustomViewTest, TheHostsContextMenuHoldsTheMenuOnlyWhenTheSettingsSaySo)
{
    RecordingMenus menus;
    const struct
    {
        const char* templateName;
        std::int32_t answer;
        std::vector<std::string> hostItems;
        bool ownPopup;
    } cases[] = {
        {"t", 0, {}, true},
        {"extended", 2, {"Customize View>"}, false},
        {"closed", 0, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.templateName);
        RecordingMenus::forget();
        UCustomView* view = build(c.templateName);
        ASSERT_TRUE(view);
        SharedRef<RecordingMenu> menu(new RecordingMenu);
        FMessage contextMenu("ContextMenu");
        contextMenu.setObject("Menu", menu.get(), false);
        EXPECT_EQ(view->receiveMessage(&contextMenu), c.answer);
        EXPECT_EQ(menu->items, c.hostItems);
        if (!menu->subMenus.empty())
        {
            EXPECT_EQ(menu->subMenus[0]->items,
                      std::vector<std::string>({"Ports/1/on", "~-~/0", "Show All/1001", "Default/2001",
                                                "~-~/0", "Setup.../2023"}));
        }
        host.click(Point(5, 5), UView::kRightButton);
        EXPECT_EQ(RecordingMenus::popped != nullptr, c.ownPopup);
        FMessage aware("UExpandViewAware");
        EXPECT_EQ(view->receiveMessage(&aware), 1);
        host.window().removeView(view->getParent());
        view->getParent()->release();
    }
}

// A right click pops up the menu of the innermost custom view under it, at
// the point in that view's coordinates, unless a view there that takes
// right clicks handles it, or both Alt and Control are held.
TEST_F(CustomViewTest, ARightClickPopsTheMenuOfTheInnermostCustomView)
{
    RecordingMenus menus;
    UCustomView* outer = build("outer");
    ASSERT_TRUE(outer);
    // "ports" (50 wide), then "inner" (60 by 30) holding its own view.
    ASSERT_EQ(outer->countSubViews(), 2);
    auto* inner = dynamic_cast<UCustomView*>(outer->getSubViews()[1]->getFirstSubView());
    ASSERT_TRUE(inner);
    auto* taker = new ProbeView(Rect(200, 50, 220, 70));
    taker->setFlag(UView::kRightClicks, true);
    taker->handlesClicks = true;
    outer->addView(taker);
    auto* passer = new ProbeView(Rect(250, 50, 270, 70));
    passer->setFlag(UView::kRightClicks, true);
    outer->addView(passer);

    const std::int32_t both = UKeyCode::kAlt | UKeyCode::kControl;
    const struct
    {
        const char* what;
        Point click;
        std::int32_t modifiers;
        UView* popper;
        Point at;
    } cases[] = {
        {"on an item", Point(10, 10), 0, outer, Point(10, 10)},
        {"on the inner custom view", Point(60, 15), 0, inner, Point(10, 15)},
        {"with Alt and Control", Point(10, 10), both, nullptr, Point()},
        {"on a view that takes it", Point(210, 60), 0, nullptr, Point()},
        {"on a view that lets it pass", Point(260, 60), UKeyCode::kAlt, outer, Point(260, 60)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingMenus::forget();
        host.click(c.click, UView::kRightButton, c.modifiers);
        EXPECT_EQ(RecordingMenus::poppedBy, c.popper);
        if (c.popper)
        {
            EXPECT_EQ(RecordingMenus::poppedAt, c.at);
        }
    }
    EXPECT_EQ(taker->downs.size(), 1u);
}

namespace
{
// A controller that notes the names that "Reset State" carries.
class ResetRecorder : public FController
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("Reset State"))
            return 0;
        parent = message->getObject("Parent");
        names.clear();
        if (auto* list = dynamic_cast<CmContainer*>(message->getObject("Current Custom Item Names")))
            for (std::int32_t i = 0; i < list->count(); ++i)
                names.emplace_back(static_cast<CmString*>(list->at(i))->text8());
        return 1;
    }
    CmObject* parent = nullptr;
    std::vector<std::string> names;
};
} // namespace

// "Reset State" names the items shown, or the variant chosen.
TEST_F(CustomViewTest, ResetStateNamesWhatIsShown)
{
    ResetRecorder controller;
    UCustomView* view = build("t", &controller);
    ASSERT_TRUE(view);
    view->sendResetState();
    EXPECT_EQ(controller.parent, view);
    EXPECT_EQ(controller.names, std::vector<std::string>({"ports", "logo", "version"}));
    view->setCurrentVariant(0);
    view->sendResetState();
    EXPECT_EQ(controller.names, std::vector<std::string>({"compact"}));
    // The view tells its controller when it goes, while the controller lives.
    UView* top = view->getParent();
    host.window().removeView(top);
    top->release();
}
