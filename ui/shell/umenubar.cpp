/*
 * Keeps an ordered row of menus and mirrors it into a platform menu bar: attach builds the
 * platform side from the row, detach takes it down, and attachMenu moves single menus in or out in
 * between. Command IDs and opening menus come in from the platform, are matched against the row
 * and passed to the item or menu found. The optional window menu is kept in step by addWindow and
 * removeWindow, which share a limited run of entries at its end with an overflow list. Its
 * commands arrive as messages and act on the desktop's active window or on the listed and waiting
 * windows.
 */
#include "ui/shell/umenubar.h"

#include "base/cmiterator.h"
#include "base/fmessage.h"
#include "base/fstring.h"
#include "base/metaclass.h"
#include "files/translatedtext.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/iplatformmenu.h"
#include "ui/shell/platformmenufactory.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/gwindowsbrowser.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/shell/uwindowmenu.h"
#include "ui/values/commandlookup.h"
#include "ui/values/ukeycode.h"
#include "ui/values/uview.h"

#include <algorithm>
#include <string>

namespace
{
TranslatedText windowTitle("Window");
TranslatedText minimizeTitle("Minimize");
TranslatedText maximizeTitle("Maximize");
TranslatedText closeAllTitle("Close All");
TranslatedText minimizeAllTitle("Minimize All");
TranslatedText restoreAllTitle("Restore All");
TranslatedText windowsTitle("Windows...");

// The controller class of the window browser that "Windows..." brings to the
// front.

// The main menu bar's face, counted; null without one.
FUnknown* createMainMenuBar()
{
    UController* controller = UController::get();
    UMenuBar* bar = controller ? controller->getMainMenuBar() : nullptr;
    if (!bar)
        return nullptr;
    // The face has no count of its own and forwards to the bar, so the reference the caller later
    // gives back through the face has to be taken on the bar.
    bar->addRef();
    return bar->getInterface();
}

// Creating an object by this ID yields the existing main bar with one more reference, not a new
// bar, so a change made through it shows in the running program.
MetaClass mainMenuBarByID(nullptr, createMainMenuBar, &IMenuBar::iid);

UMenu* menuOf(FUnknown* object)
{
    CmObject* found = unknownToCmObject(object);
    // The type test guards the static_cast: an object from outside that is no UMenu comes out as
    // null, which the face's methods answer with 1.
    return found && found->isTypeOf("UMenu", true) ? static_cast<UMenu*>(found) : nullptr;
}

IMenu* faceOf(UMenu* menu)
{
    IMenu* face = nullptr;
    // queryInterface adds a reference that is given back at once, so the caller must not release
    // the result and may use it only while something else keeps the menu alive.
    if (menu && menu->queryInterface(IMenu::iid, reinterpret_cast<void**>(&face)) == S_OK)
        menu->release(); // borrowed: the bar holds the menu
    return face;
}

bool isWindowEntry(const UMenuItem* item)
{
    // The tag alone is not enough: a separator is never counted as an entry, whatever tag it
    // carries, so entry counts and window lookups skip it.
    return item && item->getTag() == UMenuBar::kWindowEntryTag && !item->isSeparator();
}

UWindow* windowOfEntry(const UMenuItem* item)
{
    // An entry stores its window as its command, so the command is the way back from a menu item
    // to the window; other items give null.
    return isWindowEntry(item) ? asWindow(item->getCommand()) : nullptr;
}

// Whether the window is the ancestor or the window itself.
bool isWithin(UWindow* window, UWindow* ancestor)
{
    for (UWindow* level = window; level; level = level->getParentWindow())
        if (level == ancestor)
            return true;
    return false;
}

bool isDesktop(UWindow* window)
{
    return window && window->getWindowType() == UWindow::kDesktop;
}

std::int32_t applicationMode()
{
    UApplication* application = UApplication::get();
    return application ? application->getMode() : 0;
}
} // namespace

UMenuBar::UMenuBar()
{
    // The array must not release menus by itself: removeMenu hands the reference to the caller,
    // and the destructor releases the remaining menus explicitly.
    menus.setOwnership(CmContainer::kNotOwning);
}

// The attached flag is masked out and the window and platform bar keep their null defaults, so a
// copy of a shown bar starts unattached. The other flags, such as kDisabled and kNoPlatformBar,
// carry over.
UMenuBar::UMenuBar(const UMenuBar& other) : CmObject(other), flags(other.flags & ~kAttachedToWindow)
{
    menus.setOwnership(CmContainer::kNotOwning);
    for (std::int32_t i = 0; i < other.countMenus(); ++i)
    {
        UMenu* source = other.getMenuAt(i);
        auto* copy = static_cast<UMenu*>(source->clone());
        // The cloned menu may carry the attached flag of its source. Left set, it would make
        // attachMenu take the copy for shown and never insert it.
        copy->setFlag(UMenuItem::kAttached, false);
        copy->setParent(this);
        menus.add(copy);
        // The special pointers are matched by identity with the source and set to the copy, so
        // they never point into the other bar. The cast relies on clone returning an object of the
        // source's own class.
        if (source == other.windowMenu)
            windowMenu = static_cast<UWindowMenu*>(copy);
        if (source == other.fixedMenu)
            fixedMenu = copy;
    }
}

UMenuBar::~UMenuBar()
{
    detach();
    for (std::int32_t i = 0; i < countMenus(); ++i)
    {
        UMenu* menu = getMenuAt(i);
        // A menu can outlive the bar when someone else holds a reference, so its parent pointer is
        // cleared before the bar lets go.
        menu->setParent(nullptr);
        menu->release();
    }
    menus.removeAll();
}

std::int32_t UMenuBar::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IMenuBar::iid)
    {
        // The reference goes to the bar, because the face is a member of it and lives exactly as
        // long.
        addRef();
        *obj = &face;
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

CmIterator* UMenuBar::newMenuIterator() const
{
    return menus.newIterator();
}

void UMenuBar::setFlag(std::uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

UMenu* UMenuBar::getMenuAt(std::int32_t index) const
{
    return static_cast<UMenu*>(menus.at(index));
}

std::int32_t UMenuBar::indexOfMenu(const UMenu* menu) const
{
    return menus.indexOf(menu);
}

void UMenuBar::redraw()
{
    if (platformBar)
        platformBar->redraw(window);
}

void UMenuBar::assignMnemonics()
{
    std::vector<UMenuItem*> row;
    for (std::int32_t i = 0; i < countMenus(); ++i)
        row.push_back(getMenuAt(i));
    // The whole row is handed over in one call, hidden menus included, so the letters are chosen
    // with all the titles in view.
    UMenu::assignMnemonicsOf(row);
}

void UMenuBar::addMenu(UMenu* menu)
{
    insertMenu(menu, nullptr);
}

void UMenuBar::addFixedMenu(UMenu* menu)
{
    if (!menu)
        return;
    fixedMenu = menu;
    // Set before the menu joins the row, so that it is already in force when addMenu shows the
    // menu in a live platform bar.
    menu->setFlag(UMenuItem::kEnabledFixed, true);
    addMenu(menu);
}

void UMenuBar::insertMenu(UMenu* menu, UMenu* before)
{
    if (!menu)
        return;
    // A null or foreign menu to insert before gives -1, which appends.
    const std::int32_t at = before ? indexOfMenu(before) : -1;
    if (at < 0)
        menus.add(menu);
    else
        menus.insertAt(at, menu);
    menu->setParent(this);
    // Comes after the menu is in the array, because attachMenu refuses a menu it cannot find
    // there. Hidden menus stay in the row without a platform item.
    if (platformBar && !menu->isHidden())
        attachMenu(menu, true);
}

bool UMenuBar::removeMenu(UMenu* menu)
{
    const std::int32_t at = indexOfMenu(menu);
    if (at < 0)
        return false;
    // The platform item goes first, while the menu still has an index; after removeAt, attachMenu
    // would return false and leave the item in the platform bar.
    if (platformBar)
        attachMenu(menu, false);
    menus.removeAt(at);
    menu->setParent(nullptr);
    // Clearing these pointers keeps later window calls off a menu the bar no longer holds: with no
    // window menu, addWindow and removeWindow do nothing and receiveMessage answers -1.
    if (menu == windowMenu)
        windowMenu = nullptr;
    if (menu == fixedMenu)
        fixedMenu = nullptr;
    return true;
}

bool UMenuBar::attachMenu(UMenu* menu, bool attach)
{
    if (!platformBar || !menu || indexOfMenu(menu) < 0)
        return false;
    bool changed = false;
    if (attach && !menu->isAttached())
    {
        // Mnemonics are assigned before the platform menu is made and inserted, so both are built
        // with the current ones.
        assignMnemonics();
        menu->attachPlatform();
        // Its place: the number of attached menus before it.
        std::int32_t position = 0;
        // The index in the row is no platform position, since hidden menus have no item there.
        // With A attached, B hidden and C being shown, C has index 2 but goes to position 1.
        for (std::int32_t i = 0; i < indexOfMenu(menu); ++i)
            if (getMenuAt(i)->isAttached())
                ++position;
        // The attached flag is set only once the platform took the item. On failure the platform
        // menu just made is dropped again, so the flag and the platform state agree.
        if (platformBar->insertItem(menu, position))
        {
            menu->setFlag(UMenuItem::kAttached, true);
            changed = true;
        }
        else
            menu->detachPlatform();
    }
    else if (!attach && menu->isAttached())
    {
        platformBar->removeItem(menu);
        menu->setFlag(UMenuItem::kAttached, false);
        menu->detachPlatform();
        changed = true;
    }
    redraw();
    return changed;
}

void UMenuBar::attach(UWindow* newWindow)
{
    window = newWindow;
    // With a platform bar already present, only the window pointer and the flag change; the menus
    // are not inserted a second time.
    if (!platformBar)
    {
        assignMnemonics();
        if (!hasFlag(kNoPlatformBar))
            platformBar = createPlatformMenu(this);
        if (platformBar)
        {
            // Needs platformBar to be set, as attachMenu does nothing without one. The row is
            // filled before the bar is put on the window.
            for (std::int32_t i = 0; i < countMenus(); ++i)
                if (!getMenuAt(i)->isHidden())
                    attachMenu(getMenuAt(i), true);
            platformBar->attach(window);
            redraw();
        }
    }
    // Set even when there is no platform bar, because selectByID depends on this flag and must
    // also work for a bar with kNoPlatformBar.
    setFlag(kAttachedToWindow, true);
}

void UMenuBar::detach()
{
    // The menus let go of their platform menus before the platform bar is released. The row itself
    // stays as it is, so a later attach can build everything anew.
    for (std::int32_t i = 0; i < countMenus(); ++i)
    {
        UMenu* menu = getMenuAt(i);
        menu->detachPlatform();
        menu->setFlag(UMenuItem::kAttached, false);
    }
    if (platformBar)
    {
        platformBar->detach(window);
        platformBar->release();
        platformBar = nullptr;
    }
    setFlag(kAttachedToWindow, false);
}

void UMenuBar::setDisabled(bool disabled)
{
    if (disabled == hasFlag(kDisabled))
        return;
    setFlag(kDisabled, disabled);
    for (std::int32_t i = 0; i < countMenus(); ++i)
    {
        UMenu* menu = getMenuAt(i);
        // The bar's state is kept in a flag of its own on each menu, and the menu's own enabled
        // state is not touched. Enabling the bar therefore does not switch on a menu that was
        // disabled by itself.
        menu->setFlag(UMenuItem::kDisabledWithBar, disabled);
        if (!disabled && platformBar && menu->isAttached())
            static_cast<void>(platformBar->updateItem(menu, IPlatformMenu::kEnabledChanged));
    }
    redraw();
}

bool UMenuBar::prepareMenu(HMENU handle, HMENU subMenu)
{
    // The opening menu must belong to this bar's platform bar before the sub-menu is looked up;
    // otherwise the notification is left to others by returning false.
    if (!platformBar || !platformBar->ownsHandle(handle))
        return false;
    UMenu* menu = findMenuByPlatformHandle(subMenu);
    if (!menu)
        return false;
    menu->updateEnabled();
    return true;
}

bool UMenuBar::selectByID(std::int32_t id)
{
    if (!hasFlag(kAttachedToWindow))
        return false;
    UMenuItem* found = nullptr;
    for (std::int32_t i = 0; i < countMenus() && !found; ++i)
    {
        UMenu* menu = getMenuAt(i);
        // A menu in the row can itself carry the ID, so it is tested before its items. A hidden
        // match does not end the search; the next menu is tried.
        UMenuItem* item = menu->getID() == id ? menu : menu->findItemByID(id);
        if (item && !item->isHidden())
            found = item;
    }
    if (!found)
        return false;
    // Held during the action, because a command may change the menus and drop the item while its
    // select is still running.
    found->addRef();
    constexpr std::int32_t kFirstEditingTag = 8;
    constexpr std::int32_t kLastEditingTag = 15;
    const std::int32_t tag = found->getTag();
    bool taken = false;
    UDesktop* desktop = UDesktop::get();
    // Tags 8 and 15 are both inside the range. The item's own action runs only when the view
    // answers 0 or there is no focus view; either way the ID counts as handled and the result is
    // true.
    if (UView* focus = desktop ? desktop->getFocusView() : nullptr;
        focus && tag >= kFirstEditingTag && tag <= kLastEditingTag)
    {
        // The focus view does Cut, Copy, Paste and the like on what it shows.
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        taken = focus->receiveMessage(&message) != 0;
    }
    if (!taken)
        found->select();
    found->release();
    return true;
}

bool UMenuBar::handleKey(const UKeyCode& key)
{
    if (hasFlag(kNoPlatformBar) && key.virtualKey == UKeyCode::kAltKey && key.character == 0)
        return true; // no bar to open: the platform must not go into its menu mode
    // Menus are asked in row order and the first one that knows the key ends the search, so of two
    // menus with the same shortcut the earlier wins.
    for (std::int32_t i = 0; i < countMenus(); ++i)
        if (getMenuAt(i)->findItemByShortcut(key))
            return true;
    return false;
}

UMenu* UMenuBar::findMenuByTitle(const char16_t* text) const
{
    const String wanted(text ? text : u"");
    // A negative first difference means the titles do not differ. A null text is searched for as
    // an empty title.
    for (std::int32_t i = 0; i < countMenus(); ++i)
        if (getMenuAt(i)->getTitle().firstDifference(wanted, true) < 0)
            return getMenuAt(i);
    return nullptr;
}

UMenu* UMenuBar::findMenuByPath(const char* path) const
{
    if (!path)
        return nullptr;
    UMenu* found = nullptr;
    const std::string text(path);
    std::size_t start = 0;
    bool first = true;
    // The path is cut at each slash and empty parts are skipped, so "/File//Export/" is read as
    // File, then Export. When no slash is left, end is the text size and start becomes size + 1,
    // which ends the loop. A path without any non-empty part returns null.
    while (start <= text.size())
    {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        const String title(part.c_str());
        if (first)
            found = findMenuByTitle(title.text16());
        else
        {
            // Parts after the first are looked up among the items of the menu found so far. An
            // item without a sub-menu ends the search with null, so the result is never a plain
            // item.
            UMenuItem* item = found->findItemByTitle(title.text16());
            found = item ? item->getSubMenu() : nullptr;
        }
        first = false;
        if (!found)
            return nullptr;
    }
    return found;
}

void UMenuBar::update()
{
    for (std::int32_t i = 0; i < countMenus(); ++i)
        if (!getMenuAt(i)->hasFlag(UMenuItem::kUntidied))
            getMenuAt(i)->tidy();
    redraw();
}

UMenu* UMenuBar::findMenuByPlatformHandle(HMENU handle) const
{
    if (!handle)
        return nullptr;
    for (std::int32_t i = 0; i < countMenus(); ++i)
        if (IPlatformMenu* platform = getMenuAt(i)->getPlatformMenu(); platform && platform->ownsHandle(handle))
            return getMenuAt(i);
    return nullptr;
}

// ---- The window menu ----

bool UMenuBar::addWindowMenuItems()
{
    if (windowMenu)
        return false;
    windowMenu = new UWindowMenu(windowTitle.text(), 0);
    UMenu* menu = windowMenu;
    // The commands of "Windows" come from the command table, which makes
    // those it does not know yet; without one the bar does their work.
    if (menu->insertCommandItem(kWindowsCategory, "Minimize", minimizeTitle.text(), -1, kMinimizeTag))
    {
        menu->insertCommandItem(kWindowsCategory, "Maximize", maximizeTitle.text(), -1, kMaximizeTag);
        menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        menu->insertCommandItem(kWindowsCategory, "Close All", closeAllTitle.text(), -1, kCloseAllTag);
        menu->insertCommandItem(kWindowsCategory, "Minimize All", minimizeAllTitle.text(), -1, kMinimizeAllTag);
        menu->insertCommandItem(kWindowsCategory, "Restore All", restoreAllTitle.text(), -1, kRestoreAllTag);
    }
    else
    {
        menu->setFlag(UMenuItem::kEnabledFixed, true);
        menu->addItem(closeAllTitle.text(), kCloseAllTag, this);
        menu->addItem(minimizeAllTitle.text(), kMinimizeAllTag, this);
        menu->addItem(restoreAllTitle.text(), kRestoreAllTag, this);
    }
    menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    // The window manager's workspaces, while it is switched on.
    if (UWindowManager::isEnabled())
    {
        UWindowManager* manager = UWindowManager::instance();
        menu->appendItem(manager->createWorkspacesMenu());
        menu->setTitle(manager->windowMenuTitle().text16());
    }
    UCommandMenuItem* browser = menu->addItem(windowsTitle.text(), kWindowsBrowserTag, this);
    // A menu of fixed states is not asked again, so the item starts as it
    // can act now.
    if (browser && menu->hasFlag(UMenuItem::kEnabledFixed))
        browser->setEnabled(menuCanSelect(kWindowsBrowserTag) > 0);
    // Taken after the last fixed item, so everything from this index on belongs to the window
    // list. addWindow measures distances from here; an item added to the fixed part later would
    // shift the list without moving this index.
    windowMenu->setFirstWindowIndex(menu->countItems());
    addMenu(menu);
    return true;
}

std::int32_t UMenuBar::countWindowEntries() const
{
    if (!windowMenu)
        return 0;
    return static_cast<std::int32_t>(std::count_if(windowMenu->getItems().begin(), windowMenu->getItems().end(),
                                                   [](const UMenuItem* item) { return isWindowEntry(item); }));
}

UWindow* UMenuBar::referenceWindow() const
{
    return window && (window->getWindowFlags() & UWindow::kListsDescendants) ? window : nullptr;
}

std::int32_t UMenuBar::depthOf(UWindow* listed) const
{
    UWindow* reference = referenceWindow();
    std::int32_t depth = 0;
    // Counts the parents between the window and the desktop or the reference window, neither of
    // which counts. For desktop, main, child, grandchild, the grandchild has depth 2; if main is
    // the reference window it has depth 1.
    for (UWindow* level = listed->getParentWindow(); level && !isDesktop(level) && level != reference;
         level = level->getParentWindow())
        ++depth;
    return depth;
}

String UMenuBar::entryTitle(UWindow* listed) const
{
    String title;
    UWindow* parent = listed->getParentWindow();
    // Titles stay flat in application mode 1 without a reference window, and for windows directly
    // below the desktop or without a parent. Otherwise each level adds two spaces, so depth 2
    // gives four.
    const bool plain = (applicationMode() == 1 && !referenceWindow()) || !parent || isDesktop(parent);
    if (!plain)
        for (std::int32_t i = depthOf(listed); i > 0; --i)
            title.append16(u"  ");
    title.append(listed->getTitle());
    return title;
}

void UMenuBar::addWindow(UWindow* listed)
{
    if (!windowMenu || !listed)
        return;
    UMenu* menu = windowMenu;
    if (!menu->isEnabled())
        menu->setEnabled(true);
    const std::int32_t entries = countWindowEntries();
    const bool full = entries >= kMostWindowEntries;
    // The separator exists only while there are entries: the first window brings it, and
    // removeWindow takes it away with the last.
    if (entries == 0)
        menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    std::vector<UWindow*>& overflow = windowMenu->getOverflow();
    UWindow* parent = listed->getParentWindow();
    std::int32_t position = -1; // the end
    const bool nested = !(applicationMode() == 1 && !referenceWindow()) && parent && !isDesktop(parent);
    if (nested)
    {
        // Right after the last entry of the parent's family.
        for (std::int32_t i = 0; i < menu->countItems(); ++i)
            if (UWindow* entry = windowOfEntry(menu->getItemAt(i)); entry && isWithin(entry, parent))
                position = i + 1;
        if (position >= menu->countItems())
            position = -1;
    }
    if (full)
    {
        // A window meant for the end of a full list has no place in the menu, so it joins the end
        // of the waiting line.
        if (position < 0)
        {
            overflow.push_back(listed);
            return;
        }
        const std::int32_t distance = position - windowMenu->getFirstWindowIndex();
        // The place lies behind the part of the list that is kept, so the window waits instead of
        // pushing another out. A distance of 10 gives overflow index 0, the front; the index is
        // capped at the list's size to keep the insertion valid.
        if (distance > kMostWindowEntries - 1)
        {
            const auto at = std::min<std::size_t>(static_cast<std::size_t>(distance - kMostWindowEntries),
                                                  overflow.size());
            overflow.insert(overflow.begin() + static_cast<std::ptrdiff_t>(at), listed);
            return;
        }
        // The last entry makes room and waits first in line.
        UMenuItem* last = menu->getItemAt(menu->countItems() - 1);
        // Moving the last entry to the front of the overflow keeps the entry count at
        // kMostWindowEntries after the insertion below. The window is read before its item is
        // removed.
        if (UWindow* moved = windowOfEntry(last))
        {
            overflow.insert(overflow.begin(), moved);
            menu->removeItem(last);
        }
    }
    const String title = entryTitle(listed);
    auto* entry = new UCommandMenuItem(title.text16(), kWindowEntryTag, listed, nullptr, UMenuItem::kEnabledFixed);
    menu->insertItemAt(entry, position);
}

void UMenuBar::removeWindow(UWindow* listed)
{
    if (!windowMenu || !listed)
        return;
    std::vector<UWindow*>& overflow = windowMenu->getOverflow();
    // A waiting window has no entry, so taking it off the list is enough and nobody moves up.
    if (const auto waiting = std::find(overflow.begin(), overflow.end(), listed); waiting != overflow.end())
    {
        overflow.erase(waiting);
        return;
    }
    UMenu* menu = windowMenu;
    for (UMenuItem* item : menu->getItems())
        if (windowOfEntry(item) == listed)
        {
            menu->removeItem(item);
            // The loop must stop here, since removing the item changes the list it walks over.
            break;
        }
    // One place has become free, and the window that waited longest at the front takes it. It goes
    // through addWindow, so it gets a fresh title and its place beneath its parent.
    if (!overflow.empty())
    {
        UWindow* next = overflow.front();
        overflow.erase(overflow.begin());
        addWindow(next);
    }
    if (countWindowEntries() == 0 && menu->countItems() > 0)
        if (UMenuItem* last = menu->getItemAt(menu->countItems() - 1); last->isSeparator())
            menu->removeItem(last);
}

void UMenuBar::updateWindowTitle(UWindow* listed)
{
    if (!windowMenu || !listed)
        return;
    // A waiting window needs nothing here: its title is read when addWindow makes its entry.
    for (UMenuItem* item : windowMenu->getItems())
        if (windowOfEntry(item) == listed)
            item->setTitle(entryTitle(listed).text16());
}

bool UMenuBar::collectListedWindows(std::vector<UWindow*>& out) const
{
    if (!windowMenu)
        return false;
    for (UMenuItem* item : windowMenu->getItems())
        if (UWindow* listed = windowOfEntry(item))
            out.push_back(listed);
    return true;
}

std::vector<UWindow*> UMenuBar::listedAndOverflowWindows() const
{
    // Built as a separate list, so callers can minimize or restore windows while walking it even
    // if the menu or the overflow changes meanwhile.
    std::vector<UWindow*> all;
    collectListedWindows(all);
    if (windowMenu)
        all.insert(all.end(), windowMenu->getOverflow().begin(), windowMenu->getOverflow().end());
    return all;
}

void UMenuBar::closeAll()
{
    // A window that closes takes its entry with it: the same place is
    // looked at again.
    // A window that closed but stayed listed is passed, so the walk ends.
    std::int32_t at = 0;
    while (windowMenu && at < windowMenu->countItems())
    {
        UMenuItem* entry = windowMenu->getItemAt(at);
        UWindow* listed = windowOfEntry(entry);
        // The window menu is checked again because closing may have removed it. When the entry at
        // this place has changed, the index stays, so with A and B listed, closing A leaves the
        // index at 0 and B is next. Waiting windows that move up during the walk are reached as
        // well.
        if (listed && listed->close() && windowMenu && windowMenu->getItemAt(at) != entry)
            continue;
        ++at;
    }
}

// ---- Messages ----

std::int32_t UMenuBar::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool perform = message->isNamed("Interpret");
    // Both messages run the same checks; only "Interpret" also carries the command out.
    if (perform || message->isNamed("CanInterpret"))
        return windowMenu ? interpret(message, perform) : -1;
    if (message->isNamed("MenuCanSelect"))
        return windowMenu ? menuCanSelect(static_cast<std::int32_t>(message->getInt("Tag"))) : -1;
    if (message->isNamed("MenuSelect"))
        return windowMenu ? menuSelect(static_cast<std::int32_t>(message->getInt("Tag"))) : -1;
    return windowMenu ? 0 : -1;
}

std::int32_t UMenuBar::interpret(FMessage* message, bool perform)
{
    CmObject* action = message->getObject("Action");
    if (!action)
        return -1;
    FString category, name;
    // 0 means the action is none of this bar's commands, 1 that it can be or was done, and -1 that
    // there is no action or the active window does not allow it.
    if (!readActionNames(action, category, name) || !category.equals8(kWindowsCategory))
        return 0;
    UDesktop* desktop = UDesktop::get();
    UWindow* active = desktop ? desktop->getActiveWindow() : nullptr;
    if (name.equals8("Minimize"))
    {
        if (!active || !active->hasStyle(UWindow::kMinimizeBox))
            return -1;
        if (perform)
            active->setMinimizedState(true);
        return 1;
    }
    if (name.equals8("Maximize"))
    {
        if (!active || !active->hasStyle(UWindow::kSizable))
            return -1;
        if (perform)
            active->setMaximizedState(!active->isMaximized());
        return 1;
    }
    const bool minimizeAll = name.equals8("Minimize All");
    if (name.equals8("Close All"))
    {
        if (perform)
            closeAll();
        return 1;
    }
    if (minimizeAll || name.equals8("Restore All"))
    {
        if (perform)
            for (UWindow* listed : listedAndOverflowWindows())
                if (listed->hasStyle(UWindow::kMinimizeBox))
                    listed->setMinimizedState(minimizeAll);
        return 1;
    }
    return 0;
}

std::int32_t UMenuBar::menuCanSelect(std::int32_t tag)
{
    UDesktop* desktop = UDesktop::get();
    // Availability is judged by the first window in the desktop's list, while menuSelect acts on
    // the active window.
    UWindow* front = desktop && !desktop->getWindows().empty() ? desktop->getWindows().front() : nullptr;
    switch (tag)
    {
    case kWindowsBrowserTag:
        return 1;
    case kMinimizeTag:
        return front && front->hasStyle(UWindow::kMinimizeBox) ? 1 : 0;
    case kMaximizeTag:
        return front && front->hasStyle(UWindow::kMaximizeBox) ? 1 : 0;
    default:
        return front ? 1 : 0;
    }
}

std::int32_t UMenuBar::menuSelect(std::int32_t tag)
{
    UDesktop* desktop = UDesktop::get();
    UWindow* active = desktop ? desktop->getActiveWindow() : nullptr;
    switch (tag)
    {
    case kCloseAllTag:
        closeAll();
        break;
    case kWindowsBrowserTag:
        openWindowsBrowser();
        break;
    case kMinimizeTag:
        if (active)
        {
            // The maximized state is dropped before minimizing; "Minimize All" keeps the same
            // order.
            active->setMaximizedState(false);
            active->setMinimizedState(true);
        }
        break;
    case kMaximizeTag:
        if (active)
            active->setMaximizedState(!active->isMaximized());
        break;
    case kMinimizeAllTag:
    case kRestoreAllTag:
    {
        // The windows are chosen before any state changes, and all of them leave the maximized
        // state before the first is minimized. Windows without a minimize box are left alone.
        std::vector<UWindow*> affected;
        for (UWindow* listed : listedAndOverflowWindows())
            if (listed->hasStyle(UWindow::kMinimizeBox))
                affected.push_back(listed);
        if (tag == kMinimizeAllTag)
            for (UWindow* listed : affected)
                listed->setMaximizedState(false);
        for (UWindow* listed : affected)
            listed->setMinimizedState(tag == kMinimizeAllTag);
        break;
    }
    default:
        break;
    }
    return 1;
}

// ---- IMenuBar ----

IMenu* UMenuBar::Face::menuAt(std::int32_t index)
{
    // The index comes from outside and getMenuAt does not check it, so anything out of range gives
    // null here.
    return index >= 0 && index < bar.countMenus() ? faceOf(bar.getMenuAt(index)) : nullptr;
}

IMenu* UMenuBar::Face::findMenuByPath(const char* path)
{
    return faceOf(bar.findMenuByPath(path));
}

std::int32_t UMenuBar::Face::addMenu(FUnknown* object)
{
    UMenu* menu = menuOf(object);
    if (!menu)
        return 1;
    // addMenu takes over a reference, but the caller of the interface keeps its own, so the bar
    // needs an extra one.
    menu->addRef(); // the bar's own reference
    bar.addMenu(menu);
    return 0;
}

std::int32_t UMenuBar::Face::removeMenu(FUnknown* object)
{
    UMenu* menu = menuOf(object);
    if (!menu)
        return 1;
    // Gives back the reference taken in addMenu, and only if the menu really was in the bar;
    // otherwise the release would hit someone else's reference. The result is 0 in both cases.
    if (bar.removeMenu(menu))
        menu->release();
    return 0;
}

std::int32_t UMenuBar::Face::update()
{
    bar.update();
    return 0;
}
