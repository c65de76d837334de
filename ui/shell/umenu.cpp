/*
 * Keeps a tree of reference-counted items and, while a menu is attached, a platform menu that
 * follows it. The kAttached flag of an item records whether it stands in the platform menu, and
 * platform positions are counted by that flag, so the two must change together. popup joins the
 * parts: it attaches the menu if needed, marks the default item, lets the platform menu run, hands
 * over or selects the choice and detaches again. It calls neither updateEnabled nor tidy itself.
 * The deep lookups share one walk, so their indexes agree with each other and with popup's answer.
 */
#include "ui/shell/umenu.h"

#include "base/metaclass.h"
#include "base/textfunctions.h"
#include "files/languagetable.h"
#include "files/translator.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/iplatformmenu.h"
#include "ui/shell/platformmenufactory.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/uwindowmanager.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/commandlookup.h"

#include <algorithm>

namespace
{
FUnknown* createMenuItem()
{
    auto* item = new UCommandMenuItem(nullptr, 0, nullptr, nullptr, 0);
    return item->getInterface(); // the creation's reference
}

// queryInterface adds a reference to the one from the creation; releasing one of the two leaves
// the caller with exactly one.
FUnknown* createMenu()
{
    auto* menu = new UMenu(nullptr, 0, nullptr);
    IMenu* face = nullptr;
    static_cast<void>(menu->queryInterface(IMenu::iid, reinterpret_cast<void**>(&face)));
    menu->release(); // the face holds the one reference now
    return face;
}

MetaClass menuItemByID(nullptr, createMenuItem, &IMenuItem::iid);
MetaClass menuByID(nullptr, createMenu, &IMenu::iid);

bool isAsianLanguage()
{
    return LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex());
}

// Leaf numbering shared by the deep lookups: walks the items, sub-menus by
// their contents, until visit answers true.
template <class Visit> bool walkLeaves(const std::vector<UMenuItem*>& items, std::int32_t& index, Visit visit)
{
    // The index is shared by reference through the recursion, so the numbering runs on across
    // sub-menus, which take no number themselves: A, a sub-menu of B and C, then D are numbered 0,
    // 1, 2, 3. Separators and hidden items are numbered too.
    for (UMenuItem* item : items)
    {
        if (UMenu* sub = item->getSubMenu())
        {
            if (walkLeaves(sub->getItems(), index, visit))
                return true;
        }
        else if (visit(item, index++))
            return true;
    }
    return false;
}

// The controller's menu-tracking flag for the duration of a popup.
class MenuTracking
{
public:
    MenuTracking() : controller(UController::get())
    {
        // The former state is kept and put back, so a popup opened during another does not end the
        // outer one's tracking.
        if (controller)
            previous = controller->setMenuTracking(true);
    }
    ~MenuTracking()
    {
        if (controller)
            controller->setMenuTracking(previous);
    }
    // A copy would put the former state back a second time.
    MenuTracking(const MenuTracking&) = delete;
    MenuTracking& operator=(const MenuTracking&) = delete;

private:
    UController* controller;
    bool previous = false;
};
} // namespace

UMenuItem* menuItemOf(FUnknown* object)
{
    // The type check by name guards the static cast; an object with some other class behind it
    // gives null.
    CmObject* found = unknownToCmObject(object);
    return found && found->isTypeOf("UMenuItem", true) ? static_cast<UMenuItem*>(found) : nullptr;
}

UMenu::UMenu(const char16_t* title, std::uint32_t flags, CmObject* target) : UMenuItem(title, flags, target)
{
}

// platformMenu is left out here and so starts as null, and the two faces are bound to the new menu
// by their initialisers. Sub-menus are copied with their contents, since clone leads back to this
// constructor.
UMenu::UMenu(const UMenu& other) : UMenuItem(other)
{
    for (UMenuItem* item : other.items)
    {
        auto* copy = static_cast<UMenuItem*>(item->clone());
        // insertIntoPlatform passes over items that carry the flag, so a copy that kept it would
        // never reach the new menu's platform menu.
        copy->setFlag(kAttached, false);
        copy->setParent(this);
        items.push_back(copy);
    }
}

UMenu::~UMenu()
{
    if (UApplication* application = UApplication::get())
        application->removeMenuTarget(this);
    else if (UWindowManager::hasInstance())
        // Without an application (a test, a tool) nobody else tells the
        // window manager that one of its menus goes.
        UWindowManager::instance()->forgetMenu(this);
    // The platform menu goes while the items still exist, as detaching walks through them.
    detachPlatform();
    for (UMenuItem* item : items)
    {
        // Others may hold references and keep the item alive beyond this menu, so its pointer to
        // the parent must be cleared first.
        item->setParent(nullptr);
        item->release();
    }
}

std::int32_t UMenu::queryInterface(const FUID& iid, void** obj)
{
    if (obj && iid == IMenu::iid)
    {
        // The faces are members without a count of their own: a reference taken through either one
        // counts for the whole menu.
        addRef();
        *obj = &menuFace;
        return S_OK;
    }
    if (obj && iid == IMenuPopup::iid)
    {
        addRef();
        *obj = &popupFace;
        return S_OK;
    }
    return UMenuItem::queryInterface(iid, obj);
}

bool UMenu::inheritsFixedEnabled() const
{
    // Starts with the menu itself, so the flag on any level fixes all menus below it.
    for (const UMenuItem* level = this; level; level = level->getParentMenu())
        if (level->hasFlag(kEnabledFixed))
            return true;
    return false;
}

// Works from the leaves up: a sub-menu updates its own items first and answers its resulting
// state. With kDisabledWithBar the items are not asked at all, and under a fixed enabled state the
// present state is answered unchanged.
bool UMenu::updateEnabled()
{
    if (hasFlag(kDisabledWithBar))
        return false;
    if (!inheritsFixedEnabled())
    {
        for (UMenuItem* item : items)
        {
            if (item->updateEnabled())
                item->setEnabled(true);
            else if (!item->getSubMenu()) // a sub-menu has set its own state
                item->setEnabled(false);
        }
        // A menu directly in a menu bar keeps the state it has, even when empty.
        if (!isMenuBar(getParent()))
            setEnabled(!items.empty());
    }
    return isEnabled();
}

void UMenu::attachPlatform()
{
    if (platformMenu)
        return;
    // Comes before the insertion, so that the items have their mnemonics when the platform menu
    // receives them.
    assignMnemonics();
    platformMenu = createPlatformMenu(this);
    if (!platformMenu)
        return;
    for (UMenuItem* item : items)
        if (!item->isHidden())
            insertIntoPlatform(item);
    platformMenu->refresh();
}

// Clearing the flag on every item, hidden ones included, lets a later attachPlatform insert them
// afresh.
void UMenu::detachPlatform()
{
    for (UMenuItem* item : items)
    {
        item->detachPlatform();
        item->setFlag(kAttached, false);
    }
    if (platformMenu)
    {
        platformMenu->release();
        platformMenu = nullptr;
    }
}

void UMenu::insertIntoPlatform(UMenuItem* item)
{
    if (!platformMenu || item->isAttached())
        return;
    // Attaching first gives a sub-menu its own platform menu before it is inserted; if the
    // insertion fails, this is undone below.
    item->attachPlatform();
    // The platform menu knows just the attached items, so these alone are counted. With A and C
    // attached and B hidden between them, an item placed after C has index 3 in the list but
    // platform position 2.
    std::int32_t position = 0;
    for (UMenuItem* before : items)
    {
        if (before == item)
            break;
        if (before->isAttached())
            ++position;
    }
    if (platformMenu->insertItem(item, position))
        item->setFlag(kAttached, true);
    else
        item->detachPlatform();
}

void UMenu::removeFromPlatform(UMenuItem* item)
{
    if (platformMenu && item->isAttached())
        platformMenu->removeItem(item);
    // Done for an item outside the platform menu as well; both steps leave it in the detached
    // state.
    item->detachPlatform();
    item->setFlag(kAttached, false);
}

UMenuItem* UMenu::insertItemAt(UMenuItem* item, std::int32_t position)
{
    if (!item)
        return nullptr;
    const auto count = static_cast<std::int32_t>(items.size());
    // A position past the end appends, just as a negative one does.
    if (position < 0 || position > count)
        position = count;
    items.insert(items.begin() + position, item);
    item->setParent(this);
    // The sub-menu takes over this menu's setting, whether on or off, in place of its own; with it
    // on, assignMnemonicsOf leaves the sub-menu's mnemonic alone.
    if (UMenu* sub = item->getSubMenu())
        sub->setFlag(kMnemonicFixed, hasFlag(kMnemonicFixed));
    if (platformMenu && !item->isHidden())
    {
        // The whole row is assigned again, because the new item can take a letter that an item
        // after it had.
        assignMnemonics();
        insertIntoPlatform(item);
    }
    return item;
}

UCommandMenuItem* UMenu::insertItem(std::int32_t position, const char16_t* title, std::int32_t tag,
                                    CmObject* receiver, CmObject* target, std::uint32_t flags)
{
    if (!title)
        return nullptr;
    // The reference from the creation passes to the menu, so the pointer returned is borrowed.
    auto* item = new UCommandMenuItem(title, tag, receiver, target, flags);
    insertItemAt(item, position);
    return item;
}

UCommandMenuItem* UMenu::insertCommandItem(const char* category, const char* name, const char16_t* title,
                                           std::int32_t position, std::int32_t tag, CmObject* target)
{
    if (!name || !*name)
        return nullptr;
    CommandMenuEntry entry;
    if (!lookUpCommandForMenu(category, name, entry))
        return nullptr;
    // A hidden item joins the list but is left out of the platform menu by insertItemAt, so these
    // flags must be settled before the insertion.
    std::uint32_t flags = 0;
    if (!entry.hasMenuState)
        flags = UMenuItem::kHiddenFixed;
    else if (!entry.enabled)
        flags = UMenuItem::kHidden;
    auto* item =
        new UCommandMenuItem(title ? title : entry.title.text16(), tag, entry.command, target, flags);
    UKeyCode shortcut = entry.shortcut;
    shortcut.character = toUpper16(shortcut.character);
    item->setShortcut(shortcut);
    insertItemAt(item, position);
    return item;
}

UCommandMenuItem* UMenu::addItem(const char16_t* title, std::int32_t tag, CmObject* receiver,
                                 CmObject* target, std::uint32_t flags)
{
    return insertItem(-1, title, tag, receiver, target, flags);
}

bool UMenu::removeItem(UMenuItem* item)
{
    // The pointer is merely compared until it is found, so null or an item of another menu is
    // refused untouched.
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    removeFromPlatform(item);
    items.erase(found);
    item->setParent(nullptr);
    // This may delete the item, so it comes last; a caller who needs the item afterwards must hold
    // a reference.
    item->release();
    return true;
}

bool UMenu::removeAll()
{
    while (!items.empty())
        removeItem(items.front());
    return true;
}

UMenuItem* UMenu::getItemAt(std::int32_t index) const
{
    return index >= 0 && index < countItems() ? items[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t UMenu::indexOf(const UMenuItem* item) const
{
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
}

UMenuItem* UMenu::findItemByTag(std::int32_t tag)
{
    // The tag of a sub-menu itself is not compared, unlike its ID in findItemByID and its name in
    // findItemByName.
    for (UMenuItem* item : items)
    {
        if (UMenu* sub = item->getSubMenu())
        {
            if (UMenuItem* found = sub->findItemByTag(tag))
                return found;
        }
        else if (item->getTag() == tag && !item->isSeparator())
            return item;
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByTitle(const char16_t* text)
{
    const String wanted(text ? text : u"");
    for (UMenuItem* item : items)
        if (item->getTitle().firstDifference(wanted, true) < 0)
            return item;
    return nullptr;
}

UMenuItem* UMenu::findItemByTitleExact(const char16_t* text)
{
    for (UMenuItem* item : items)
        if (item->getTitle().equals16(text ? text : u""))
            return item;
    return nullptr;
}

UMenuItem* UMenu::findItemByID(std::int32_t id)
{
    for (UMenuItem* item : items)
    {
        // The entry is compared before its contents, so a sub-menu can itself be the result and
        // comes before its own items.
        if (item->getID() == id)
            return item;
        if (UMenu* sub = item->getSubMenu())
            if (UMenuItem* found = sub->findItemByID(id))
                return found;
    }
    return nullptr;
}

UMenuItem* UMenu::findItemByName(const char* itemName)
{
    if (!itemName || !*itemName)
        return nullptr;
    for (UMenuItem* item : items)
    {
        if (item->getName().equals8(itemName))
            return item;
        if (UMenu* sub = item->getSubMenu())
            if (UMenuItem* found = sub->findItemByName(itemName))
                return found;
    }
    return nullptr;
}

std::int32_t UMenu::countItemsDeep() const
{
    std::int32_t count = 0;
    // The visitor never stops the walk, so the counter ends at the number of leaves: A, a sub-menu
    // of B and C, then D give 4, where countAll gives 5.
    walkLeaves(items, count, [](UMenuItem*, std::int32_t) { return false; });
    return count;
}

UMenuItem* UMenu::itemAtDeepIndex(std::int32_t index) const
{
    UMenuItem* found = nullptr;
    std::int32_t counter = 0;
    // A negative index or one past the last leaf matches no visit, which leaves the result null.
    walkLeaves(items, counter,
               [&](UMenuItem* item, std::int32_t at)
               {
                   if (at != index)
                       return false;
                   found = item;
                   return true;
               });
    return found;
}

std::int32_t UMenu::deepIndexOf(const UMenuItem* item) const
{
    std::int32_t found = -1;
    std::int32_t counter = 0;
    // Sub-menus are never visited themselves, so asking for one gives -1, as does an item from
    // elsewhere.
    walkLeaves(items, counter,
               [&](UMenuItem* leaf, std::int32_t at)
               {
                   if (leaf != item)
                       return false;
                   found = at;
                   return true;
               });
    return found;
}

std::int32_t UMenu::countAll() const
{
    std::int32_t count = 0;
    for (UMenuItem* item : items)
    {
        ++count;
        if (UMenu* sub = item->getSubMenu())
            count += sub->countAll();
    }
    return count;
}

bool UMenu::findItemByShortcut(const UKeyCode& key)
{
    for (UMenuItem* item : items)
    {
        // A sub-menu is searched for its contents; a shortcut of its own is not compared.
        if (UMenu* sub = item->getSubMenu())
        {
            if (sub->findItemByShortcut(key))
                return true;
            continue;
        }
        UKeyCode shortcut;
        if (item->getShortcut(shortcut) && shortcut.equals(key))
        {
            item->select();
            return true;
        }
    }
    return false;
}

std::int32_t UMenu::popup(const Point& screen, std::int32_t checkedIndex, std::int32_t* tag,
                          std::int32_t defaultTag, UMenuItem** chosen)
{
    if (items.empty())
        return -1;
    // checkedIndex counts direct items, while the answer counts leaves: in A, a sub-menu of B and
    // C, then D, the last is item 2 but leaf 3.
    if (checkedIndex != -1)
        if (UMenuItem* checked = getItemAt(checkedIndex))
            checked->setChecked(true);
    // Selecting an item can run code that gives up the menu, so the menu holds itself until the
    // end.
    addRef();
    // A menu that was attached before the call stays attached after it; otherwise the platform
    // menu lives just for this popup.
    const bool wasAttached = platformMenu != nullptr;
    attachPlatform();
    std::int32_t answer = -1;
    {
        // The inner block ends the tracking before the menu is detached and released; the
        // selection still happens within it.
        MenuTracking tracking;
        if (platformMenu && defaultTag != kNoDefaultTag)
        {
            // The default item, and each enclosing sub-menu in its parent.
            UMenuItem* level = findItemByTag(defaultTag);
            // The tag is searched in sub-menus too. For an item two levels down, the item is
            // marked in its own menu, then that menu in its parent, and so on until this menu is
            // reached.
            while (level && level != this)
            {
                UMenu* menu = level->getParentMenu();
                if (!menu)
                    break;
                if (IPlatformMenu* platform = menu->getPlatformMenu())
                    platform->setDefaultItem(level, menu->indexOf(level));
                level = menu;
            }
        }
        if (UMenuItem* item = platformMenu ? platformMenu->popup(this, screen) : nullptr)
        {
            // select may remove the item from its menu, yet it is still needed for the index
            // below. The reference is given back before the return, so chosen receives a borrowed
            // pointer.
            item->addRef();
            if (UController* controller = UController::get())
                controller->updateModifiers();
            if (tag)
                *tag = item->getTag();
            if (chosen)
                *chosen = item;
            else
                item->select();
            answer = deepIndexOf(item);
            item->release();
        }
    }
    if (!wasAttached)
        detachPlatform();
    release();
    return answer;
}

// A visible separator counts as a leaf here, so tidy must have run on the menu first for one with
// nothing but separators to count as empty.
bool UMenu::hasVisibleLeaf() const
{
    for (UMenuItem* item : items)
    {
        if (item->isHidden())
            continue;
        if (UMenu* sub = item->getSubMenu())
        {
            if (sub->hasVisibleLeaf())
                return true;
        }
        else
            return true;
    }
    return false;
}

void UMenu::tidy()
{
    if (hasFlag(kUntidied))
        return;
    // Sub-menus come before the separators, because hiding one can leave the separators around it
    // side by side.
    for (UMenuItem* item : items)
    {
        UMenu* sub = item->getSubMenu();
        if (!sub || sub->hasFlag(kUntidied))
            continue;
        sub->tidy();
        if (!sub->hasVisibleLeaf())
            sub->setHidden(true);
    }
    // A separator is needed only after a visible item that is not a separator. Separator, A,
    // separator, separator, B, separator becomes A, separator, B: the loop hides the first and the
    // third separator, the step after it the last.
    UMenuItem* lastVisible = nullptr;
    for (UMenuItem* item : items)
    {
        if (item->isSeparator())
        {
            const bool redundant = !lastVisible || lastVisible->isSeparator();
            if (!item->isHidden() && redundant)
                item->setHidden(true);
            else if (item->isHidden() && !redundant)
                item->setHidden(false);
        }
        if (!item->isHidden())
            lastVisible = item;
    }
    // Whether a separator ends the menu is known only now. The next run shows it again in the loop
    // and hides it here once more if nothing visible follows.
    if (lastVisible && lastVisible->isSeparator())
        lastVisible->setHidden(true);
}

// Goes through the row in order, each title taking its first letter not yet used: "File", "Format"
// and "Find" get F, o and i. An item whose letters are all taken, or that has no source title
// where one is needed, gets 0. Earlier items thus have the first pick, and a change in the order
// can change the letters.
void UMenu::assignMnemonicsOf(const std::vector<UMenuItem*>& row)
{
    std::vector<char16_t> used;
    const bool fromSource = isAsianLanguage();
    for (UMenuItem* item : row)
    {
        String text;
        if (fromSource)
        {
            // The shortcut letters of these languages come from the English
            // title (shown after the title in brackets).
            if (const char16_t* source = Translator::untranslate(item->getTitle().text16()))
                text.assign16(source);
        }
        else
            text.assign(item->getTitle());
        char16_t found = 0;
        for (std::int32_t i = 0; i < text.length() && !found; ++i)
        {
            char16_t c = text.getChar16(i);
            if (fromSource)
                c = toUpper16(c);
            if (isAlpha16(c) && std::find(used.begin(), used.end(), c) == used.end())
                found = c;
        }
        if (found)
            used.push_back(found);
        // A fixed item keeps its mnemonic, but the letter found for it still counts as used for
        // the items after it.
        if (!item->hasFlag(kMnemonicFixed))
            item->setMnemonic(found);
    }
}

std::int32_t UMenu::MenuFace::insertItem(FUnknown* object, std::int32_t position)
{
    if (!object)
    {
        // A null object stands for a separator.
        menu.insertItem(position, UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        return S_OK;
    }
    UMenuItem* item = menuItemOf(object);
    if (!item)
        return E_INVALIDARG;
    // insertItemAt takes over a reference, and the plug-in keeps its own.
    item->addRef(); // the menu takes one of its own
    menu.insertItemAt(item, position);
    return S_OK;
}

std::int32_t UMenu::MenuFace::removeItem(FUnknown* object)
{
    UMenuItem* item = menuItemOf(object);
    if (!item)
        return E_INVALIDARG;
    menu.removeItem(item);
    return S_OK;
}

std::int32_t UMenu::MenuFace::removeAll()
{
    menu.removeAll();
    return S_OK;
}

IMenuItem* UMenu::MenuFace::insertCommandItem(const char* category, const char* name, std::int32_t position)
{
    UCommandMenuItem* item = menu.insertCommandItem(category, name, nullptr, position);
    // No reference is added for the caller; the menu's own keeps the item alive, here and in the
    // lookups below.
    return item ? item->getInterface() : nullptr;
}

IMenuItem* UMenu::MenuFace::findItemByTag(std::int32_t tag)
{
    UMenuItem* item = menu.findItemByTag(tag);
    return item ? item->getInterface() : nullptr;
}

IMenuItem* UMenu::MenuFace::itemAt(std::int32_t index)
{
    UMenuItem* item = menu.getItemAt(index);
    return item ? item->getInterface() : nullptr;
}

IMenuItem* UMenu::MenuFace::itemAtDeep(std::int32_t index)
{
    UMenuItem* item = menu.itemAtDeepIndex(index);
    return item ? item->getInterface() : nullptr;
}

std::int32_t UMenu::MenuFace::deepIndexOf(FUnknown* object)
{
    UMenuItem* item = menuItemOf(object);
    return item ? menu.deepIndexOf(item) : -1;
}

std::int32_t UMenu::PopupFace::popup(std::int32_t x, std::int32_t y, std::int32_t checkedIndex,
                                     std::int32_t* tag, std::int32_t defaultTag)
{
    // Any deep index from 0 up becomes 0 and no choice becomes 1. As chosen is not passed, the
    // item has already been selected on return.
    return menu.popup(Point(x, y), checkedIndex, tag, defaultTag) >= 0 ? 0 : 1;
}
