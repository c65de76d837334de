/*
 * Builds small trees of views that add titled items when asked, lets the shell walk from a view up
 * through its parent, and checks which menu comes out. No real menu appears: RecordingPlatformMenu
 * hands the finished menu to a callback, which notes the items and returns the choice a user would
 * have made. That callback is static and shared, so a test sets it before the call that pops the
 * menu up. The last tests leave the views' questions aside and drive the popup directly, then
 * through ContextMenuItems with a target that enables and receives items.
 */
#include "ui/shell/contextmenu.h"

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "base/rect.h"
#include "base/sharedref.h"
#include "base/upoint.h"
#include "recordingplatformmenu.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/values/uview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A view that answers "ContextMenu" with a set answer after adding its
// items, and notes where it was asked.
class MenuView : public UView
{
public:
    MenuView(const Rect& frame, std::vector<const char16_t*> titles, std::int32_t answer)
        : UView(frame, nullptr), titles(std::move(titles)), answer(answer)
    {
    }
    // The answer steers the walk: 0 lets it go on to the parent, 1 ends it as handled, and -1
    // refuses the whole menu. Items are added before answering, so even a refusing view has
    // already changed the menu.
    std::int32_t receiveMessage(FMessage* message) override
    {
        if (!message->isNamed("ContextMenu"))
            return UView::receiveMessage(message);
        ++asked;
        auto* menu = static_cast<UMenu*>(message->getObject("Menu"));
        for (const char16_t* title : titles)
            menu->addItem(title, 1, nullptr);
        // The point is copied out, so it can be compared after the message and its objects are
        // gone.
        if (auto* where = static_cast<UPoint*>(message->getObject("Where")))
            askedAt = Point(where->x, where->y);
        baseView = message->getObject("BaseView");
        return answer;
    }
    std::vector<const char16_t*> titles;
    std::int32_t answer;
    int asked = 0;
    Point askedAt{-1, -1};
    CmObject* baseView = nullptr;
};

// The titles of the visible items of the menu that popped up; empty when
// none did.
std::vector<std::u16string> shownTitles(UView* view, bool& answer)
{
    std::vector<std::u16string> shown;
    // Runs inside showContextMenu, so shown is complete when that call returns. Returning null
    // stands for a menu closed without a choice; if no menu pops up, this never runs and the list
    // stays empty.
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        for (UMenuItem* item : menu->getItems())
            if (!item->isHidden())
                shown.push_back(text(item->getTitle()));
        return nullptr;
    };
    answer = showContextMenu(view, false);
    return shown;
}

class ContextMenuTest : public ::testing::Test
{
protected:
    // outer (at 10, 20) holds inner (at 5, 5).
    void build(std::vector<const char16_t*> outerTitles, std::int32_t outerAnswer,
               std::vector<const char16_t*> innerTitles, std::int32_t innerAnswer)
    {
        outer = new MenuView(Rect(10, 20, 200, 200), std::move(outerTitles), outerAnswer);
        inner = new MenuView(Rect(5, 5, 50, 50), std::move(innerTitles), innerAnswer);
        // The tests release outer alone; inner goes with it and must not be used afterwards.
        outer->addView(inner);
    }
    void TearDown() override
    {
        // Null when a test built no views or has cleared the pointer after its own release.
        if (outer)
            outer->release();
    }

    PlatformMenuScope platformMenus;
    MenuView* outer = nullptr;
    MenuView* inner = nullptr;
};

TEST_F(ContextMenuTest, ItemsOfEachViewAreSeparatedOnce)
{
    const struct
    {
        const char* name;
        std::vector<const char16_t*> outerTitles;
        std::vector<const char16_t*> innerTitles;
        std::vector<std::u16string> shown;
    } cases[] = {
        {"only the parent adds: no leading separator", {u"Paste"}, {}, {u"Paste"}},
        {"both add: one separator between",
         {u"Paste", u"Select All"},
         {u"Cut"},
         {u"Cut", u"~-~", u"Paste", u"Select All"}},
        {"only the view adds", {}, {u"Cut"}, {u"Cut"}},
    };
    // The walk starts at inner, so its items come first: Cut, then the separator, then Paste and
    // Select All from outer.
    for (const auto& c : cases)
    {
        // New views for each case, because asked, askedAt and baseView keep their values from one
        // walk to the next.
        build(c.outerTitles, 0, c.innerTitles, 0);
        bool answer = false;
        EXPECT_EQ(shownTitles(inner, answer), c.shown) << c.name;
        EXPECT_TRUE(answer) << c.name;
        EXPECT_EQ(inner->baseView, inner) << c.name;
        // The parent is told where the walk began, not that it is now the one being asked.
        EXPECT_EQ(outer->baseView, inner) << c.name;
        outer->release();
        // Without this, TearDown would release the last case's view a second time.
        outer = nullptr;
    }
}

TEST_F(ContextMenuTest, EachViewIsAskedAtThePointInItsOwnCoordinates)
{
    build({u"Paste"}, 0, {u"Cut"}, 0);
    bool answer = false;
    static_cast<void>(shownTitles(inner, answer));
    // The menu comes up at the view's top-left corner.
    EXPECT_EQ(inner->askedAt, Point(0, 0));
    // inner sits at (5, 5) in outer, so its corner (0, 0) becomes (5, 5) there. The (10, 20) of
    // outer's own frame plays no part.
    EXPECT_EQ(outer->askedAt, Point(5, 5));
    EXPECT_EQ(RecordingPlatformMenu::live.size(), 0u); // detached again
}

TEST_F(ContextMenuTest, AHandledMessageStopsTheWalkAndARefusalShowsNothing)
{
    build({u"Paste"}, 0, {u"Cut"}, 1);
    bool answer = false;
    EXPECT_EQ(shownTitles(inner, answer), std::vector<std::u16string>{u"Cut"});
    EXPECT_EQ(outer->asked, 0);
    // build overwrites both pointers without releasing, so the old pair has to go first.
    outer->release();

    // The parent refuses, although the view added items.
    build({u"Paste"}, -1, {u"Cut"}, 0);
    // Cut was already in the menu when outer answered -1; the refusal still wins.
    EXPECT_TRUE(shownTitles(inner, answer).empty());
    EXPECT_FALSE(answer);
    outer->release();

    // Handled without items: nothing to show, but handled.
    build({}, 0, {}, 1);
    EXPECT_TRUE(shownTitles(inner, answer).empty());
    EXPECT_TRUE(answer);
    outer->release();

    // Nobody adds anything.
    build({}, 0, {}, 0);
    EXPECT_TRUE(shownTitles(inner, answer).empty());
    // Both views answered 0 and the menu stayed empty, so the request counts as not handled.
    // TearDown releases this last pair.
    EXPECT_FALSE(answer);
}

TEST_F(ContextMenuTest, PopupAtMouseNeedsAMenuWithItems)
{
    EXPECT_FALSE(popupMenuAtMouse(nullptr, nullptr));
    UMenu empty(u"E", 0, nullptr);
    EXPECT_FALSE(popupMenuAtMouse(&empty, nullptr));
    UMenu menu(u"M", 0, nullptr);
    // A separator with nothing above it, to see that the popup hides it and still shows Undo.
    menu.addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    menu.addItem(u"Undo", 1, nullptr);
    bool popped = false;
    RecordingPlatformMenu::choice = [&](UMenu*) -> UMenuItem*
    {
        popped = true;
        return nullptr;
    };
    EXPECT_TRUE(popupMenuAtMouse(&menu, nullptr));
    EXPECT_TRUE(popped);
    EXPECT_TRUE(menu.getItemAt(0)->isHidden()); // tidied
}

// A target of menu items: it lets tag 2 be chosen only while allowed and
// notes the tags chosen.
class ItemTarget : public CmObject
{
public:
    std::int32_t receiveMessage(FMessage* message) override
    {
        const auto tag = static_cast<std::int32_t>(message->getInt("Tag"));
        // Reads as (tag != 2 || allowTwo) ? 1 : 0, so with allowTwo false tag 2 gets 0 and tag 3
        // gets 1.
        if (message->isNamed("MenuCanSelect"))
            return tag != 2 || allowTwo ? 1 : 0;
        if (message->isNamed("MenuSelect"))
            chosen.push_back(tag);
        return 1;
    }
    bool allowTwo = false;
    std::vector<std::int32_t> chosen;
};

// The controls' menus come from the shell: a menu made through the seam
// goes into another as a sub-menu, and pops up at a point of a view with
// its items enabled as their target says; a chosen item fires at it.
TEST(ContextMenuItemsOfTheShell, MakeNestAndPopUpMenus)
{
    ASSERT_TRUE(OneTimeProcedure::runInit(50));
    PlatformMenuScope platformMenus;
    ItemTarget target;
    SharedRef<UMenu> host(new UMenu(u"Host", 0, nullptr));
    CmObject* sub = ContextMenuItems::newMenu(u"Customize View");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(ContextMenuItems::addItem(sub, u"Ports", 1, &target, true));
    EXPECT_TRUE(ContextMenuItems::addSubMenu(host, sub));
    ASSERT_EQ(host->countItems(), 1);
    // The entry in host is the very menu that was nested, not a copy or a wrapper around it.
    EXPECT_EQ(host->getItemAt(0), sub);
    EXPECT_EQ(text(host->getItemAt(0)->getTitle()), u"Customize View");
    EXPECT_EQ(ContextMenuItems::countItems(sub), 1);

    SharedRef<CmObject> own(ContextMenuItems::newMenu(u"Own"));
    ContextMenuItems::addItem(own, u"Show All", 2, &target);
    ContextMenuItems::addItem(own, u"Default", 3, &target);
    SharedRef<UView> view(new UView(Rect(10, 20, 100, 100)));
    std::vector<bool> enabled;
    RecordingPlatformMenu::choice = [&](UMenu* menu) -> UMenuItem*
    {
        for (UMenuItem* item : menu->getItems())
            enabled.push_back(item->isEnabled());
        // Picks Default, tag 3, since Show All at index 0 is disabled.
        return menu->getItemAt(1);
    };
    EXPECT_TRUE(ContextMenuItems::popupMenu(own, view, Point(5, 5)));
    // The target was asked about both tags before the menu showed: 2 is refused, 3 allowed.
    EXPECT_EQ(enabled, std::vector<bool>({false, true}));
    EXPECT_EQ(target.chosen, std::vector<std::int32_t>({3}));
    // The callback refers to the local enabled, which ends with this test while the static
    // callback would live on.
    RecordingPlatformMenu::choice = nullptr;
}
} // namespace
