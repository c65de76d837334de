// The preset choice: the plain menu of a small bank (order, check mark,
// choosing, cancelling), the browser for larger ones, and the browser's
// informer: the shared filter, the active preset and activating entries.

#include "uploader/ppresetchoice.h"

#include "base/cmarray.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "tests/ui_shell/recordingplatformmenu.h"
#include "tests/uploader/popuploop.h"
#include "tests/uploader/presettesting.h"
#include "ui/description/uiattributelist.h"
#include "ui/description/uielementtable.h"
#include "ui/description/uiviewelements.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "uploader/pbrowsepreset.h"
#include "uploader/ppresetinformer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Gives "?" when the informer has no name for the object, so a comparison with an expected name
// fails visibly instead of reading a missing text.
std::u16string nameOf(GTreeInformer& informer, CmObject* object)
{
    String name;
    return informer.getDisplayName(object, name) ? std::u16string(name.text16()) : u"?";
}

// The names of what the informer gives for the object; the objects go.
std::vector<std::u16string> childrenOf(PPresetChoiceInformer& informer, CmObject* object)
{
    // The array only carries pointers. Each object in it comes with a reference that this function
    // has to drop.
    CmArray list(0, 8);
    std::int32_t flags = 0;
    // The call has to succeed even when the filter leaves nothing: the case "Snare" in the top
    // bank expects true together with an empty list.
    EXPECT_TRUE(informer.getSubObjects(object, list, flags));
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < list.count(); ++i)
    {
        // The name is copied into its own string before the release, because the object may be
        // gone afterwards.
        names.push_back(nameOf(informer, list.at(i)));
        list.at(i)->release();
    }
    return names;
}

// Searches the tree's entries in turn and returns the first whose whole name matches, so "Alpha"
// does not find "Alpha Pad". The entry stays the tree's own and no reference is taken. Null means
// the name is not in the tree, for instance because it was filtered out.
GTreeEntry* entryNamed(PPresetChoiceInformer& informer, const std::u16string& name)
{
    GTree* tree = informer.getTree();
    for (std::int32_t i = 0; i < tree->countEntries(); ++i)
        if (GTreeEntry* entry = tree->getEntryAt(i); nameOf(informer, entry->getDataObject()) == name)
            return entry;
    return nullptr;
}

class PresetChoiceBox : public ::testing::Test
{
protected:
    // Runs before the fixture's own members are destroyed, so the browsers still open are closed
    // while the loop, the menu scope and the pool exist.
    void TearDown() override
    {
        // The filter belongs to all informers together, so a temporary one without bank or node
        // can reset it. Without this, the text set by one test would hide entries in the next.
        PPresetChoiceInformer(nullptr, nullptr).setFilter(String(u""));
        UDesktop::get()->closeAll();
    }
    // A node with count presets "P1", "P2", ... (the parameter 10, 20, ...);
    // the caller's reference.
    static BankedNode* nodeWith(int count)
    {
        auto* node = new BankedNode;
        storePresets(*node, count);
        return node;
    }
    // The banks of the pool's list "Banked": Top with "Alpha" and "Beta",
    // "Drums" with "Kick" and "Snare", "Pads" with "Warm" and "Alpha Pad",
    // and the empty "Empty".
    void fillBankTree()
    {
        // Call this before making the bank or node that is to show these presets, as the tests do:
        // they look at what the pool's list held at that time.
        FakeList* top = static_cast<FakeList*>(pool.getPresetList(ConstString("Banked")));
        const auto add = [](FakeList* list, std::initializer_list<const char16_t*> names)
        {
            for (const char16_t* name : names)
            {
                // This reference ends with each turn of the loop, so the list has to hold the
                // preset itself.
                SharedRef<FAttribPreset> preset(new FAttribPreset);
                list->addPreset(preset, name);
            }
        };
        // A bank's own presets are numbered before those of its sub-banks, so Alpha and Beta get 0
        // and 1 although menu and browser show them below Drums and Pads.
        add(top, {u"Alpha", u"Beta"});
        add(top->addSubList(u"Drums"), {u"Kick", u"Snare"});
        add(top->addSubList(u"Pads"), {u"Warm", u"Alpha Pad"});
        top->addSubList(u"Empty");
    }

    // Members are destroyed in reverse order, so the pool goes first and the popup loop last. The
    // references local to a test are gone by then.
    PopupLoop loop;
    PlatformMenuScope menus;
    FakePool pool;
};

TEST_F(PresetChoiceBox, ASmallBanksMenuChecksTheCurrentPresetAndChoosingAppliesOne)
{
    SharedRef<BankedNode> node(nodeWith(3));
    SharedRef<PPresetChoice> box(new PPresetChoice(Rect(0, 0, 80, 20), 0, node));
    // Pointer equality: the box works on the node's own value object rather than on a copy of its
    // number.
    EXPECT_EQ(box->getValue(), node->getPresetChoiceValue());

    std::vector<std::u16string> checked;
    std::u16string pick = u"P2";
    // Takes the user's place while doPresetChoice runs. It notes the checked titles and returns
    // the item whose title equals pick, or null, which stands for a cancelled menu. It captures
    // locals by reference, so later changes to pick and checked reach it without setting it again.
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        UMenuItem* chosen = nullptr;
        for (UMenuItem* item : menu->getItems())
        {
            if (item->isChecked())
                checked.push_back(item->getTitle().text16());
            if (std::u16string(item->getTitle().text16()) == pick)
                chosen = item;
        }
        return chosen;
    };
    EXPECT_TRUE(box->doPresetChoice());
    // The titles are noted before the choice takes effect, so the check mark is still on the
    // preset that was current when the menu opened.
    EXPECT_EQ(checked, std::vector<std::u16string>{u"P1"});
    // The value counts from 0, so P2 is 1, and its parameter is 20 because preset n stores 10
    // times n.
    EXPECT_EQ(node->getPresetChoiceValue()->getValue(), 1);
    EXPECT_EQ(node->values[0]->getValue(), 20) << "the chosen preset is applied";

    checked.clear();
    // No item has this title, so the hook returns null and the menu ends without a choice.
    pick = u"none";
    EXPECT_FALSE(box->doPresetChoice()) << "a cancelled menu";
    // The check mark has moved to P2, which shows that the menu is built from the current value at
    // each opening.
    EXPECT_EQ(checked, std::vector<std::u16string>{u"P2"});
    EXPECT_EQ(node->getPresetChoiceValue()->getValue(), 1);

    // A node without a bank shows nothing.
    SharedRef<ParameterNode> plain(new ParameterNode("Plain", {1}));
    SharedRef<PPresetChoice> empty(new PPresetChoice(Rect(0, 0, 80, 20), 0, plain));
    checked.clear();
    EXPECT_FALSE(empty->doPresetChoice());
    // Without a bank there is no choice value to share, yet the box still has a value: a string
    // value.
    EXPECT_TRUE(empty->getValue()->isTypeOf("UStringValue", true));
}

TEST_F(PresetChoiceBox, ThirtyPresetsStillGetTheMenuAndThirtyOneTheBrowser)
{
    // The two counts lie on either side of the limit: 30 presets still fit the menu, and one more
    // leads to the browser.
    for (const int count : {30, 31})
    {
        SCOPED_TRACE(count);
        SharedRef<BankedNode> node(nodeWith(count));
        SharedRef<PPresetChoice> box(new PPresetChoice(Rect(0, 0, 80, 20), 0, node));
        bool menuShown = false;
        // Notes that a menu came up and cancels it. With 30 presets doPresetChoice therefore
        // returns false, while with 31 it returns true without this hook being called.
        RecordingPlatformMenu::choice = [&](UMenu*) -> UMenuItem*
        {
            menuShown = true;
            return nullptr;
        };
        const bool opened = box->doPresetChoice();
        EXPECT_EQ(menuShown, count == 30);
        EXPECT_EQ(opened, count == 31) << "the browser opens; the menu was cancelled";
        // Closes the browser of this turn before its box and node are released and before the next
        // count begins.
        UDesktop::get()->closeAll();
    }
}

TEST_F(PresetChoiceBox, MenuTagsFollowTheMenuOrderAndMapBackToRunningNumbers)
{
    fillBankTree();
    SharedRef<PHostPresets> bank(restoredBank("Banked"));
    // Running numbers: Alpha 0, Beta 1, Kick 2, Snare 3, Warm 4, Alpha Pad 5.
    SharedRef<UMenu> menu(new UMenu(nullptr, 0, nullptr));
    // Tags start at 1, which leaves 0 free to mean no preset.
    std::int32_t counter = 1;
    // Starts at a number that is no tag, so the expected 2 can only come from fillMenu.
    std::int32_t checkedTag = -1;
    // Sub-banks are filled before a bank's own presets, and only presets take a tag: Kick 1, Snare
    // 2, Warm 3, Alpha Pad 4, Alpha 5, Beta 6. The counter thus ends at 7, the next free tag. The
    // 3 passed in is Snare's running number, which becomes tag 2.
    PPresetChoice::fillMenu(*menu, bank, counter, 3, checkedTag);
    ASSERT_EQ(menu->countItems(), 4) << "Drums, Pads, Alpha, Beta; the empty bank is dropped";
    EXPECT_EQ(std::u16string(menu->getItemAt(0)->getTitle().text16()), u"Drums");
    EXPECT_EQ(std::u16string(menu->getItemAt(2)->getTitle().text16()), u"Alpha");
    EXPECT_EQ(checkedTag, 2) << "Snare, the current preset, has the menu's second tag";
    EXPECT_EQ(counter, 7);

    struct Case
    {
        std::int32_t tag;
        std::int32_t number;
    };
    // Tag 4 is Alpha Pad, the last preset of Pads, with running number 5. Tag 5 then goes back to
    // the top bank's Alpha, number 0. Tag 7 is past the last item and 0 is before the first, so
    // both give -1.
    for (const Case& c : {Case{1, 2}, Case{2, 3}, Case{4, 5}, Case{5, 0}, Case{6, 1}, Case{7, -1}, Case{0, -1}})
    {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(PPresetChoice::runningNumberOfTag(bank, c.tag), c.number);
    }
}

TEST_F(PresetChoiceBox, TheFilterKeepsMatchingBanksWholeAndMatchingPresetsOfOthers)
{
    fillBankTree();
    SharedRef<PHostPresets> bank(restoredBank("Banked"));
    // No node is passed, since filtering depends on the bank and the shared text alone.
    SharedRef<PPresetChoiceInformer> informer(new PPresetChoiceInformer(bank, nullptr));
    // Sub-banks are counted in the order they were added, so 0 is Drums and 1 is Pads.
    PPresetBank* drums = bank->getSubBank(0);
    PPresetBank* pads = bank->getSubBank(1);

    struct Case
    {
        const char16_t* filter;
        PPresetBank* bank;
        std::vector<std::u16string> shown;
    };
    // A bank is judged by its own name, not by what it holds. "Alpha" in the top bank therefore
    // drops Pads although Alpha Pad lies inside it, and "Snare" finds nothing there. "Drums" in
    // Drums keeps Kick and Snare, because a bank whose name matches is kept whole.
    const Case cases[] = {
        {u"", bank, {u"Drums", u"Pads", u"Empty", u"Alpha", u"Beta"}},
        {u"", drums, {u"Kick", u"Snare"}},
        {u"Alpha", bank, {u"Alpha"}},
        {u"Alpha", pads, {u"Alpha Pad"}},
        {u"Drums", bank, {u"Drums"}},
        {u"Drums", drums, {u"Kick", u"Snare"}},
        {u"Snare", bank, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(String(c.filter).text8()) + " in " + String(c.bank->getName()).text8());
        informer->setFilter(String(c.filter));
        // An empty filter may have no text pointer at all, and a string must not be built from
        // null, so that case is turned into an empty string before comparing.
        EXPECT_EQ(PPresetChoiceInformer::getFilter().text16() ? std::u16string(PPresetChoiceInformer::getFilter().text16())
                                                               : std::u16string(),
                  std::u16string(c.filter));
        EXPECT_EQ(childrenOf(*informer, c.bank), c.shown);
    }
    // The last case left "Snare" as the filter. This informer never had one set, and still finds
    // nothing in the top bank.
    SharedRef<PPresetChoiceInformer> next(new PPresetChoiceInformer(bank, nullptr));
    EXPECT_EQ(childrenOf(*next, bank), std::vector<std::u16string>{}) << "every browser shares the last filter";
}

// Without a filter the browser starts with only the bank of the active
// preset open; with one, every bank stays open on what matched.
TEST_F(PresetChoiceBox, WithoutAFilterOnlyTheActivePresetsBankIsOpen)
{
    fillBankTree();
    SharedRef<BankedNode> node(new BankedNode);
    node->getPresetChoiceValue()->setValue(4); // Warm, in Pads
    struct Case
    {
        const char16_t* filter;
        bool drumsOpen;
    };
    // "s" keeps both banks whose names hold it.
    for (const Case& c : {Case{u"", false}, Case{u"s", true}})
    {
        SCOPED_TRACE(String(c.filter).text8());
        // Set before the tree is built, because refreshTree decides by the filter which entries
        // exist and which banks start open.
        PPresetChoiceInformer(nullptr, nullptr).setFilter(String(c.filter));
        // The node is passed along with its bank so that the informer can tell which preset is
        // active.
        SharedRef<PPresetChoiceInformer> informer(new PPresetChoiceInformer(node->bank, node));
        informer->refreshTree(false);
        GTreeEntry* drums = entryNamed(*informer, u"Drums");
        GTreeEntry* pads = entryNamed(*informer, u"Pads");
        ASSERT_NE(drums, nullptr);
        ASSERT_NE(pads, nullptr);
        EXPECT_TRUE(pads->hasFlags(GTreeEntry::kOpen)) << "the active preset's bank";
        // Drums does not hold Warm, so only a filter can open it: it is closed with no filter and
        // open with "s".
        EXPECT_EQ(drums->hasFlags(GTreeEntry::kOpen), c.drumsOpen);
        EXPECT_TRUE(informer->getTree()->getRoot()->hasFlags(GTreeEntry::kOpen));
    }
}

TEST_F(PresetChoiceBox, ActivatingAPresetAppliesItAndTheActiveOneIsMarked)
{
    // A new node's choice value is 0, so P1 is the active preset at the start.
    SharedRef<BankedNode> node(nodeWith(3));
    SharedRef<PPresetChoiceInformer> informer(new PPresetChoiceInformer(node->bank, node));
    informer->refreshTree(false);
    GTreeEntry* first = entryNamed(*informer, u"P1");
    GTreeEntry* third = entryNamed(*informer, u"P3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(informer->isActivePreset(first));
    EXPECT_FALSE(informer->isActivePreset(third));
    EXPECT_FALSE(informer->isActivePreset(informer->getTree()->getRoot())) << "a bank is no preset";

    // Activation goes through to the node: P3 sets the parameter to 30, and the mark follows from
    // the first to the third entry without rebuilding the tree.
    EXPECT_TRUE(informer->activateEntry(third, 0));
    EXPECT_EQ(node->values[0]->getValue(), 30);
    EXPECT_TRUE(informer->isActivePreset(third));
    EXPECT_FALSE(informer->isActivePreset(first));
    EXPECT_TRUE(informer->activateEntry(third, 0)) << "the active one only closes the browser";
    EXPECT_EQ(node->values[0]->getValue(), 30);
    // The browser is there for choosing only, so its entries may not be removed, not even a preset
    // the user has just activated.
    EXPECT_FALSE(informer->canRemove(third->getDataObject(), false));
}

} // namespace

namespace
{

// A node makes its preset choice box for the control "Presets" of class
// "PresetChoice" in the element's rectangle, and leaves other elements to
// the builder.
TEST_F(PresetChoiceBox, ANodeMakesTheBoxForItsPresetsElement)
{
    SharedRef<BankedNode> node(nodeWith(2));
    QueryPtr<IController> controller(node.get(), IController::iid);
    ASSERT_NE(controller.get(), nullptr);
    struct Case
    {
        const char* name;
        const char* className;
        bool made;
    };
    // Name and class both have to match. The second case has only the right name and the third
    // only the right class, and for both the node returns null.
    for (const Case& c : {Case{"Presets", "PresetChoice", true}, Case{"Presets", "combobox", false},
                          Case{"Other", "PresetChoice", false}})
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.className);
        std::unique_ptr<UIElement> element(createElementByType(findElementType("control")));
        UIAttributeList attributes;
        attributes.set("name", c.name);
        attributes.set("class", c.className);
        attributes.set("size", "10, 20, 90, 18");
        element->readAttributes(attributes);
        UView* view = controller->createView(element.get(), nullptr);
        EXPECT_EQ(view != nullptr, c.made);
        // The cast of a null view gives null as well, so this block is skipped for the elements
        // the node declines.
        if (auto* box = dynamic_cast<PPresetChoice*>(view))
        {
            EXPECT_EQ(box->getNode(), node.get());
            EXPECT_EQ(box->getValue(), node->getPresetChoiceValue());
        }
        // createView hands its caller a reference, and since the view is never put into a parent
        // here, the test has to drop it.
        if (view)
            view->release();
    }
}

} // namespace

// The browser's filter field and tree over a bank tree with the active
// preset selected, as the user sees it: the filter's text, then the banks
// and presets that hold it, one a row, presets indented below their bank,
// the active one in the selection colour. Written as
// preset_browser_picture.png beside the test program for a look.
#include "editing/trees/gtreeview.h"
#include "editing/trees/gtreeviewer.h"
#include "tests/ui_values/pictureplaces.h"
#include "tests/ui_values/viewtesthost.h"
#include "ui/graphics/uscheme.h"

namespace
{

TEST_F(PresetChoiceBox, BrowserPicture)
{
    fillBankTree();
    SharedRef<BankedNode> node(new BankedNode);
    // Warm, which the filter leaves in the tree.
    node->getPresetChoiceValue()->setValue(4);
    SharedRef<PPresetChoice> box(new PPresetChoice(Rect(0, 0, 80, 20), 0, node));
    // Set before the parts are made, so that the field starts with this text and the tree is built
    // under it.
    PPresetChoiceInformer(nullptr, nullptr).setFilter(String(u"a"));
    ViewTestHost host(230, 220);
    // The two parts are stacked as in the browser: the field takes the top 20 pixels and the tree
    // the remaining 200.
    UView* filter = host.add(box->makeBrowserPart("filter", Rect(0, 0, 230, 20)));
    auto* tree = dynamic_cast<GTreeView*>(host.add(box->makeBrowserPart("tree", Rect(0, 20, 230, 220))));
    ASSERT_NE(tree, nullptr);
    // The tree view already exists at this point, so the rebuilt entries reach its viewer, and the
    // idle run that follows lays them out and paints them before pixels are counted.
    box->getInformer()->refreshTree(false);
    host.runIdle();
    EXPECT_TRUE(host.writePng(u"preset_browser_picture.png"));

    EXPECT_GT(host.count(inWindow(*filter), isDark), 5) << "the filter's text";

    // "Drums" holds no "a": only Pads and the presets that hold it are listed.
    GTreeViewer* viewer = tree->getTreeViewer();
    // Turned into the form in which the host reports pixels, so that the two can be compared
    // directly.
    const COLORREF selection = UScheme::getCurrent()->getColor(UScheme::kSelect).toColorRef();
    struct Row
    {
        const char16_t* name;
        bool inBank;
    };
    // The order is the one expected on screen: the sub-bank with its presets, then the top bank's
    // own presets. Pads has to come first because its left edge is what the two rows in the bank
    // are measured against.
    const Row rows[] = {
        {u"Pads", false}, {u"Warm", true}, {u"Alpha Pad", true}, {u"Alpha", false}, {u"Beta", false}};
    const Rect area = inWindow(*viewer);
    std::int32_t bankLeft = -1;
    // Starts at the viewer's top edge and then holds the bottom of the row before, so a row that
    // overlaps its predecessor or comes too early fails.
    std::int32_t above = area.top;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(String(row.name).text8());
        GTreeEntry* entry = entryNamed(*box->getInformer(), row.name);
        ASSERT_NE(entry, nullptr);
        GTreeViewerBase::RowRef ref;
        ref.entry = entry;
        Rect name;
        ASSERT_TRUE(viewer->getRowRect(ref, name));
        // The row's rectangle is relative to the viewer, while the pixels are counted in window
        // coordinates, so the viewer's origin is added.
        name =
            Rect(area.left + name.left, area.top + name.top, area.left + name.right, area.top + name.bottom);
        EXPECT_GE(name.top, above) << "rows in order";
        above = name.bottom;
        if (!row.inBank)
            bankLeft = name.left;
        else
            EXPECT_GT(name.left, bankLeft) << "indented below its bank";
        const bool active = std::u16string(row.name) == u"Warm";
        // More than half of the pixels must have the selection colour, which leaves room for the
        // letters. The comparison with active works both ways: Warm has to be filled, and the
        // other four rows must not be.
        EXPECT_EQ(host.count(name, [selection](COLORREF c) { return c == selection; }) >
                      name.width() * name.height() / 2,
                  active);
        // The text on the selected row is light and on the others dark, so the colour that counts
        // as text depends on the row.
        EXPECT_GT(host.count(name, active ? isLight : isDark), 10) << "the name";
    }
    // Looks from just under the last row to the viewer's bottom, so a filtered entry that was
    // still painted would show up.
    EXPECT_EQ(host.count(Rect(area.left, above + 1, area.right, area.bottom), isDark), 0)
        << "nothing below Beta";
}

} // namespace

// The browser's column, its skin icons, activation from the keyboard, and
// the box's rename in place and painting at once.
#include "base/fmessenger.h"
#include "base/updatehandler.h"
#include "editing/trees/gtreeviewerbase.h"
#include "tests/ui_values/scriptedmousedesktop.h"
#include "ui/controls/ucolumn.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/graphics/graphicsservices.h"
#include "ui/graphics/udibitmap.h"
#include "ui/controls/controlviewmakers.h"
#include "ui/controls/utextedit.h"
#include "ui/shell/utimer.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ukeycode.h"
#include "ui/values/ustringvalue.h"
#include "uploader/ppresetchoicevalue.h"

#include <map>
#include <utility>

namespace
{

// A skin with a bitmap for each name it is given.
class IconSkin : public GraphicsServices
{
public:
    explicit IconSkin(std::initializer_list<const char*> names)
    {
        // The map holds one reference to each bitmap, which the destructor gives back.
        for (const char* name : names)
            bitmaps[name] = new UDIBitmap(Point(16, 16), 32, nullptr);
        GraphicsServices::install(this);
    }
    ~IconSkin() override
    {
        // Uninstalled before the bitmaps are released, so that no lookup can reach one that is
        // already gone.
        GraphicsServices::install(nullptr);
        for (auto& [name, bitmap] : bitmaps)
            bitmap->release();
    }
    UBitmap* findSkinBitmap(const char* name) override
    {
        auto it = bitmaps.find(name);
        if (it == bitmaps.end())
            return nullptr;
        // Each successful lookup hands out a further reference, which is the caller's to release.
        // The map's own stays untouched.
        it->second->addRef();
        return it->second;
    }
    // The name of the skin bitmap the icon stands for, or "none".
    std::string nameOf(UBitmap* icon) const
    {
        // Compares the bitmap behind the icon by identity, since the icon is an object of its own
        // that only refers to the skin's bitmap. A null icon ends as "none".
        for (const auto& [name, bitmap] : bitmaps)
            if (icon && icon->getBitmap() == bitmap)
                return name;
        return "none";
    }
    std::map<std::string, UBitmap*> bitmaps;
};

TEST_F(PresetChoiceBox, TheBrowserShowsOnePatchBanksColumnAndTheSkinsIcons)
{
    fillBankTree();
    SharedRef<BankedNode> node(new BankedNode);
    node->getPresetChoiceValue()->setValue(3); // Snare
    SharedRef<PPresetChoiceInformer> informer(new PPresetChoiceInformer(node->bank, node));
    SharedRef<UColumnList> columns(new UColumnList);
    ASSERT_TRUE(informer->setupColumns(nullptr, *columns, 0));
    ASSERT_EQ(columns->getCount(), 1);
    EXPECT_TRUE(columns->getColumnAt(0)->getTitle().equals16(u"Patch Banks"));
    EXPECT_EQ(columns->getColumnAt(0)->getWidth(), 100);

    informer->refreshTree(false);
    // The entry is always looked up in the first informer's tree, whichever informer is asked for
    // the icon. The plain informer below can thus be tested without a tree of its own.
    const auto iconOf = [&](GTreeInformer& shown, const std::u16string& name, const IconSkin& skin)
    {
        UBitmap* icon = nullptr;
        const bool has = shown.getEntryIcon(entryNamed(*informer, name), false, icon);
        // The result and the pointer have to agree: true comes with an icon, false leaves it null.
        EXPECT_EQ(has, icon != nullptr);
        return skin.nameOf(icon);
    };
    {
        // Lives in this block only, so it is uninstalled before the bare skin is installed.
        IconSkin skin{"bmDevtreePresetOpen", "bmDevtreePresetSlotOpen", "bmPresetSelectIcon", "bmPresetNormalIcon"};
        EXPECT_EQ(iconOf(*informer, u"Snare", skin), "bmPresetSelectIcon");
        EXPECT_EQ(iconOf(*informer, u"Kick", skin), "bmPresetNormalIcon");
        EXPECT_EQ(iconOf(*informer, u"Drums", skin), "bmDevtreePresetSlotOpen");
        // The plain informer does not tell the active preset apart.
        PPresetInformerBase plain(node->bank);
        // Snare is still the active preset here, yet the base class gives it the icon it uses for
        // presets in general.
        EXPECT_EQ(iconOf(plain, u"Snare", skin), "bmDevtreePresetOpen");
    }
    // A skin without them gives no icon.
    SharedRef<PPresetChoiceInformer> later(new PPresetChoiceInformer(node->bank, node));
    IconSkin bare{};
    UBitmap* icon = nullptr;
    EXPECT_FALSE(later->getEntryIcon(entryNamed(*informer, u"Kick"), false, icon));
}

TEST_F(PresetChoiceBox, ReturnInTheBrowserAppliesTheFocusPresetAndClosesIt)
{
    SharedRef<BankedNode> node(nodeWith(31));
    SharedRef<PPresetChoice> box(new PPresetChoice(Rect(0, 0, 80, 20), 0, node));
    UWindow* browser = box->popupPresetBrowser(Point(10, 10));
    ASSERT_NE(browser, nullptr);
    PPresetChoiceInformer* informer = box->getInformer();
    auto* viewer = dynamic_cast<GTreeViewerBase*>(informer->getViewer(0));
    ASSERT_NE(viewer, nullptr);

    GTreeEntry* third = entryNamed(*informer, u"P3");
    ASSERT_NE(third, nullptr);
    viewer->selectEntry(third, false, true, true);
    // Return acts on the focus entry, so the test makes sure that selecting has moved the focus
    // before the key is sent.
    ASSERT_EQ(viewer->getFocusEntry(), third);
    UKeyCode returnKey;
    returnKey.virtualKey = UKeyCode::kReturn;
    // The result is dropped on purpose, as only what the key does to the node and the browser is
    // tested.
    static_cast<void>(viewer->onKeyDown(returnKey));
    EXPECT_EQ(node->values[0]->getValue(), 30) << "the focus preset is applied";
    EXPECT_EQ(node->getPresetChoiceValue()->getValue(), 2);
    // Closing is posted rather than done within the key handler, so the window is still there to
    // be asked about.
    EXPECT_TRUE(FMessenger::instance()->isPending(browser, "closeWindow"));
    // Takes back the posted message, so that it cannot arrive once TearDown has closed the window.
    FMessenger::instance()->cancel(browser);
}

// A selection in the browser is applied once it has rested for 200 ms: each
// selection starts the browser's timer with that period, a second one
// before the tick starts it again, and the tick (given here as the platform
// gives it) applies only the last selection.
TEST_F(PresetChoiceBox, ASelectionIsAppliedOnlyOnceItHasRested)
{
    SharedRef<BankedNode> node(nodeWith(31));
    SharedRef<PPresetChoice> box(new PPresetChoice(Rect(0, 0, 80, 20), 0, node));
    UWindow* browser = box->popupPresetBrowser(Point(10, 10));
    ASSERT_NE(browser, nullptr);
    PPresetChoiceInformer* informer = box->getInformer();
    auto* viewer = dynamic_cast<GTreeViewerBase*>(informer->getViewer(0));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(informer->getSelectionTimer(), nullptr) << "opening selects, but that is no choice";
    // Kept to show that neither selection changes the parameter before the tick.
    const std::int32_t before = node->values[0]->getValue();

    viewer->selectEntry(entryNamed(*informer, u"P3"), false, true, true);
    UpdateHandler::instance()->deliverDeferred(nullptr); // the informer hears of the selection
    UTimer* timer = informer->getSelectionTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getInterval(), 200);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(node->values[0]->getValue(), before) << "nothing is applied at once";

    // Stopped here, the wait runs again only if the next selection starts it.
    timer->cancel();
    viewer->selectEntry(entryNamed(*informer, u"P4"), false, true, true);
    UpdateHandler::instance()->deliverDeferred(nullptr);
    // Asked for again, because the informer may have made a new timer and the earlier pointer need
    // not be the current one.
    timer = informer->getSelectionTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isRunning()) << "a second selection starts the wait again";
    EXPECT_EQ(timer->getInterval(), 200);
    EXPECT_EQ(node->values[0]->getValue(), before);

    // Calls the tick directly, so the test does not have to wait 200 ms. The informer gives up its
    // timer in this call, so the pointer must not be used after it.
    timer->onTimer(nullptr);
    EXPECT_EQ(node->values[0]->getValue(), 40) << "P4, the last selection";
    EXPECT_EQ(node->getPresetChoiceValue()->getValue(), 3);
    EXPECT_EQ(informer->getSelectionTimer(), nullptr) << "the tick ends the wait";
}

// Without a skin the browser is the built-in template: the filter field
// with the shared filter text along the top, the tree viewer filling the
// rest of the window, whatever height the window gets.
TEST_F(PresetChoiceBox, TheBrowsersTemplateGivesTheFilterAboveTheTree)
{
    registerControlViewMakers(); // the filter field's maker
    SharedRef<BankedNode> node(nodeWith(31));
    SharedRef<PPresetChoice> box(new PPresetChoice(Rect(0, 0, 80, 20), 0, node));
    // Each of P1 to P31 holds a "P", so the field has a text to show while all 31 rows stay, which
    // the height comparison further down needs.
    PPresetChoiceInformer(nullptr, nullptr).setFilter(String(u"P"));
    UWindow* browser = box->popupPresetBrowser(Point(10, 10));
    ASSERT_NE(browser, nullptr);
    Rect window;
    browser->getSizeRect(window);
    // The template's root is the window's single child and fills it, so the positions below can be
    // measured against the window.
    ASSERT_EQ(browser->countSubViews(), 1);
    Rect content;
    browser->getFirstSubView()->getSizeRect(content);
    EXPECT_EQ(content.width(), window.width());
    EXPECT_EQ(content.height(), window.height());

    // A point within the top 20 pixels, where the field has to be the view that is hit.
    Point top(5, 5);
    auto* filter = dynamic_cast<UTextEdit*>(browser->findViewAt(top, true, nullptr));
    ASSERT_NE(filter, nullptr) << "the filter field lies along the top";
    String text;
    filter->getText(text);
    EXPECT_EQ(std::u16string(text.text16()), u"P");

    auto* viewer = dynamic_cast<UView*>(box->getInformer()->getViewer(0));
    ASSERT_NE(viewer, nullptr);
    UView* scroller = viewer->findAncestor("GTreeView");
    ASSERT_NE(scroller, nullptr) << "the rows scroll inside the browser";
    const Rect below = scroller->getFrame();
    EXPECT_EQ(below.top, 20);
    EXPECT_EQ(below.bottom, window.height()) << "the tree reaches the window's bottom";
    EXPECT_EQ(below.width(), window.width());
    EXPECT_GT(viewer->getHeight(), below.height()) << "31 rows are more than the window shows";
    // The keyboard starts in the tree rather than in the filter field, so keys such as Return
    // reach the presets without a click.
    EXPECT_EQ(browser->getFocusView(), viewer);
}

// A bank whose presets may be renamed; it keeps the names it was given.
class RenamingBank final : public PHostPresets
{
public:
    bool canRenamePresets() const override { return allowed; }
    bool renamePreset(const char16_t* text, std::int32_t index) override
    {
        // The name is copied, so the record outlives the caller's text. No preset is really
        // renamed; returning true only reports success.
        renamed.emplace_back(text, index);
        return true;
    }
    bool allowed = true;
    std::vector<std::pair<std::u16string, std::int32_t>> renamed;
};

// A node whose presets, the pool's list "Renaming" with three, live in a
// RenamingBank.
class RenamingNode final : public ParameterNode
{
public:
    explicit RenamingNode(FakePool& pool) : ParameterNode("Synth", {1})
    {
        // The list is filled before the bank is restored, because the bank finds its presets
        // through the "Bank ID" set below.
        static_cast<FakeList*>(pool.getPresetList(ConstString("Renaming")))->fill(3);
        SharedRef<FAttributes> attributes(new FAttributes);
        attributes->setString("Bank ID", ConstString("Renaming"), true);
        EXPECT_TRUE(bank->restoreAttributes(attributes));
    }
    ~RenamingNode() override { bank->release(); }
    // Hands out the pointer without adding a reference. Any index but 0 has no bank.
    PPresetBank* getPresetBank(std::int32_t index) override { return index == 0 ? bank : nullptr; }
    // Made by the initializer, so it exists before the constructor's body restores it. This first
    // reference is the node's and is dropped in its destructor.
    RenamingBank* bank = new RenamingBank;
};

TEST_F(PresetChoiceBox, ADoubleClickTypesTheChosenPresetsNewNameWhereTheBankAllowsIt)
{
    struct Case
    {
        const char* what;
        std::uint32_t style;
        bool doubleClick;
        bool bankRenames;
        bool enabled;
        bool edits;
        bool menu;
    };
    const std::uint32_t rename = PPresetChoice::kRenameOnDoubleClick;
    // The editor opens only when style, double click, bank and enabled value all agree. Each of
    // the next three cases takes away one of the first three, and the press falls back to the
    // menu. A disabled value gives neither editor nor menu.
    for (const Case& c : {Case{"double click", rename, true, true, true, true, false},
                          Case{"single click", rename, false, true, true, false, true},
                          Case{"bank without renaming", rename, true, false, true, false, true},
                          Case{"style without renaming", 0, true, true, true, false, true},
                          Case{"disabled value", rename, true, true, false, false, false}})
    {
        SCOPED_TRACE(c.what);
        SharedRef<RenamingNode> node(new RenamingNode(pool));
        node->bank->allowed = c.bankRenames;
        // The second preset is current, so the rename has to arrive with index 1. A mistaken 0
        // would show.
        node->getPresetChoiceValue()->setValue(1);
        node->getPresetChoiceValue()->setEnabled(c.enabled);
        ViewTestHost host(200, 40);
        auto* box = host.add(new PPresetChoice(Rect(0, 0, 80, 20), c.style, node));
        bool menuShown = false;
        RecordingPlatformMenu::choice = [&](UMenu*) -> UMenuItem*
        {
            menuShown = true;
            return nullptr;
        };
        {
            // Stands in for the desktop during the press only, which is why the keyboard focus is
            // checked inside this block.
            ScriptedMouseDesktop desktop(host, {});
            desktop.doubleClick = c.doubleClick;
            Point inside(10, 10);
            // Holds for the disabled box too: it does nothing with the press but does not pass it
            // on.
            EXPECT_TRUE(box->onMouseDown(inside)) << "the press is consumed";
            if (c.edits)
            {
                EXPECT_EQ(desktop.getFocusView(), box->getTextEditor()) << "the editor keeps the keyboard";
            }
        }
        EXPECT_EQ(box->getTextEditor() != nullptr, c.edits);
        EXPECT_EQ(menuShown, c.menu);
        if (!box->getTextEditor())
            continue;

        // Plays the part of the editor's value, so no keys have to be typed.
        SharedRef<UStringValue> typed(new UStringValue);
        typed->setString(u"Lead");
        box->updateFrom(typed, 1); // the editor's text is written
        EXPECT_EQ(box->getTextEditor(), nullptr);
        using Renamed = std::vector<std::pair<std::u16string, std::int32_t>>;
        // The whole record is compared, so a second call or a wrong index would fail as well as a
        // wrong name.
        EXPECT_EQ(node->bank->renamed, (Renamed{{u"Lead", 1}}));
    }
}

// Counts the box's paints.
class CountingChoice final : public PPresetChoice
{
public:
    using PPresetChoice::PPresetChoice;
    bool drawContent(Rect& update) override
    {
        // Counted before the base class paints, so each call adds one whatever it draws.
        ++paints;
        return PPresetChoice::drawContent(update);
    }
    int paints = 0;
};

TEST_F(PresetChoiceBox, WithItsStyleTheBoxPaintsAChangeAtOnce)
{
    for (const std::uint32_t style : {0u, PPresetChoice::kRedrawAtOnce})
    {
        SCOPED_TRACE(style);
        SharedRef<BankedNode> node(nodeWith(3));
        ViewTestHost host(200, 40);
        auto* box = host.add(new CountingChoice(Rect(0, 0, 80, 20), style, node));
        // Lets the first paint of the new view pass, so that the count taken next changes only
        // because of the new value.
        host.runIdle();
        const int before = box->paints;
        node->getPresetChoiceValue()->setValue(2);
        UpdateHandler::instance()->deliverDeferred(nullptr); // the box hears of it, nothing is painted yet
        // With style 0 the delivery leaves the count as it was and the paint waits for the idle
        // run; with kRedrawAtOnce the box has already painted inside the delivery.
        EXPECT_EQ(box->paints > before, style != 0);
        host.runIdle();
        EXPECT_GT(box->paints, before) << "painted by the next idle time in any case";
    }
}

} // namespace
