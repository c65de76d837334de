/*
 * Keeps the state that menu entries share and carries each change on to the platform. The setters
 * for title, enabled state and mnemonic store the new value and call notifyPlatform, which finds
 * the platform menu through the parent and hands it a change code; for an item that is not
 * attached it stops there. Hiding takes its own path, since it can add or remove the platform's
 * entry. The nested Face gives plug-ins these same setters, so their changes travel the same way.
 */
#include "ui/shell/umenuitem.h"

#include "base/bitset.h"
#include "files/translator.h"
#include "platform/win32/wintypes.h"
#include "ui/shell/iplatformmenu.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/upluginmenutarget.h"

namespace
{
// The command IDs of menu items, from 100: the platform's popup tracking
// answers 0 for "nothing chosen", so no item may have that ID.
IDSet& menuIDs()
{
    static IDSet* ids = new IDSet(100, 256); // never destroyed: items may go at exit
    return *ids;
}

std::int32_t takeID()
{
    return menuIDs().allocate();
}

void giveBackID(std::int32_t id)
{
    menuIDs().release(id);
}
} // namespace

UMenuItem::UMenuItem(const char16_t* text, std::uint32_t flags, CmObject* target)
    : flags(flags | kEnabled), id(takeID()), target(target)
{
    // The item holds one count on its target from here to the destructor; null is allowed.
    if (target)
        target->addRef();
    // Going through the setter turns null into an empty title and cuts a long one. There is no
    // parent yet, so no platform menu is told.
    setTitle(text);
}

// kAttached is masked out because the platform menu holds the original under the original's ID,
// not this copy. The copy counts the shared target for itself, and its face refers to the copy.
UMenuItem::UMenuItem(const UMenuItem& other)
    : CmObject(other), flags(other.flags & ~kAttached), title(other.title), sourceTitle(other.sourceTitle),
      name(other.name), mnemonic(other.mnemonic), id(takeID()), target(other.target)
{
    if (target)
        target->addRef();
}

UMenuItem::~UMenuItem()
{
    if (target)
        target->release();
    // The next item made may get this ID, so nothing may look the item up by it any more.
    giveBackID(id);
}

std::int32_t UMenuItem::queryInterface(const FUID& iid, void** obj)
{
    // The pointer handed out is the member face, not the item, so it must not be cast back to
    // UMenuItem. Its addRef and release count the item.
    if (obj && iid == IMenuItem::iid)
    {
        addRef();
        *obj = &face;
        return S_OK;
    }
    return CmObject::queryInterface(iid, obj);
}

void UMenuItem::setFlag(std::uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

void UMenuItem::setTitle(const char16_t* text)
{
    String next(text ? text : u"");
    // A title of 100 characters stays whole; one of 101 keeps its first 96 and gains three dots,
    // 99 in all.
    if (next.length() > kLongestTitle)
    {
        next.remove(kCutTitleLength);
        next.append16(u"...");
    }
    // Compared after the cut, so two long texts that differ only past character 96 count as the
    // same title and cause no update.
    if (next.equals(title))
        return;
    title.take(next);
    notifyPlatform(IPlatformMenu::kTitleChanged);
}

void UMenuItem::setEnabled(bool on)
{
    if (!on && hasFlag(kKeepEnabled) && !hasFlag(kDisabledWithBar))
        return;
    if (on == isEnabled())
        return;
    setFlag(kEnabled, on);
    notifyPlatform(IPlatformMenu::kEnabledChanged);
}

void UMenuItem::setHidden(bool on)
{
    if (hasFlag(kHiddenFixed) || on == isHidden())
        return;
    // The flag changes before the platform is told, so the new state is in place when updateItem
    // gets the item.
    setFlag(kHidden, on);
    if (isMenuBar(parent))
    {
        // A menu of a bar leaves the platform bar or comes back into it.
        auto* bar = static_cast<UMenuBar*>(parent);
        IPlatformMenu* platform = bar->getPlatformBar();
        // True from updateItem means the platform bar has dealt with the change; otherwise the bar
        // attaches or detaches the whole sub-menu.
        if (isAttached() && platform && platform->updateItem(this, IPlatformMenu::kHiddenChanged))
            return;
        if (UMenu* menu = getSubMenu())
            bar->attachMenu(menu, !on);
        return;
    }
    UMenu* menu = getParentMenu();
    // An attached item that gets hidden is removed from the platform menu unless updateItem took
    // care of it. A detached item that is shown again is inserted, but only if its menu has a
    // platform menu at the moment; without one the flag alone changes.
    if (isAttached())
    {
        IPlatformMenu* platform = menu ? menu->getPlatformMenu() : nullptr;
        if (platform && platform->updateItem(this, IPlatformMenu::kHiddenChanged))
            return;
        if (on && menu)
            menu->removeFromPlatform(this);
    }
    else if (!on && menu && menu->getPlatformMenu())
        menu->insertIntoPlatform(this);
}

void UMenuItem::setMnemonic(char16_t character)
{
    if (hasFlag(kMnemonicFixed) || character == mnemonic)
        return;
    mnemonic = character;
    notifyPlatform(IPlatformMenu::kMnemonicChanged);
}

void UMenuItem::setIcon(char16_t character)
{
    // Set before the comparison, so the character is fixed even when it is the one already there.
    // This method does not test the flag, so it can still replace a fixed character.
    flags |= kMnemonicFixed;
    if (character == mnemonic)
        return;
    mnemonic = character;
    notifyPlatform(IPlatformMenu::kMnemonicChanged);
}

UMenu* UMenuItem::getParentMenu() const
{
    return parent && parent->isTypeOf("UMenu", true) ? static_cast<UMenu*>(parent) : nullptr;
}

std::int32_t UMenuItem::indexInParent() const
{
    UMenu* menu = getParentMenu();
    return menu ? menu->indexOf(this) : -1;
}

bool UMenuItem::isMenuBar(const CmObject* object)
{
    return object && object->isTypeOf("UMenuBar", true);
}

const String& UMenuItem::getSourceTitle()
{
    if (sourceTitle.isEmpty())
    {
        const char16_t* source = Translator::untranslate(title.text16());
        sourceTitle.assign16(source ? source : title.text16());
    }
    return sourceTitle;
}

bool UMenuItem::getPathName(String& path)
{
    path.assign(getSourceTitle());
    UMenuItem* level = this;
    // Climbs to the top menu, putting each menu's source title in front: "Open" in the menu "File"
    // becomes "File/Open", and, if that menu is in a bar, "/MainMenu/File/Open".
    while (UMenu* menu = level->getParentMenu())
    {
        String above(menu->getSourceTitle());
        above.appendChar16(u'/');
        above.append(path);
        path.take(above);
        level = menu;
    }
    if (!isMenuBar(level->getParent()))
        return false;
    String full(u"/MainMenu/");
    full.append(path);
    path.take(full);
    return true;
}

void UMenuItem::notifyPlatform(std::int32_t code)
{
    if (!isAttached())
        return;
    if (UMenu* menu = getParentMenu())
    {
        if (IPlatformMenu* platform = menu->getPlatformMenu())
            static_cast<void>(platform->updateItem(this, code));
        return;
    }
    if (isMenuBar(parent))
    {
        auto* bar = static_cast<UMenuBar*>(parent);
        if (IPlatformMenu* platform = bar->getPlatformBar())
        {
            static_cast<void>(platform->updateItem(this, code));
            // A change in a menu bar is followed by a redraw for the bar's window; a change inside
            // a menu gets no such call.
            platform->redraw(bar->getWindow());
        }
    }
}

std::int32_t UMenuItem::Face::getKind()
{
    if (item.isSeparator())
        return kSeparator;
    return item.getSubMenu() ? kSubMenu : kItem;
}

std::int32_t UMenuItem::Face::setTitle(const char16_t* text)
{
    item.setTitle(text);
    return S_OK;
}

IMenu* UMenuItem::Face::getParentMenu()
{
    UMenu* menu = item.getParentMenu();
    IMenu* answer = nullptr;
    if (menu && menu->queryInterface(IMenu::iid, reinterpret_cast<void**>(&answer)) == S_OK)
        menu->release(); // borrowed, as the parent holds the item
    return answer;
}

std::int32_t UMenuItem::Face::getState()
{
    return (item.isEnabled() ? kStateEnabled : 0) | (item.isChecked() ? kStateChecked : 0);
}

std::int32_t UMenuItem::Face::setState(std::int32_t state)
{
    // Only the bits that differ lead to a call: for an enabled, unchecked item, asking for enabled
    // and checked runs setChecked alone. Other bits in the state are ignored.
    const std::int32_t changed = state ^ getState();
    if (changed & kStateEnabled)
        item.setEnabled((state & kStateEnabled) != 0);
    if (changed & kStateChecked)
        item.setChecked((state & kStateChecked) != 0);
    return S_OK;
}

std::int32_t UMenuItem::Face::setTag(std::int32_t tag)
{
    item.setTag(tag);
    return S_OK;
}

std::int32_t UMenuItem::Face::setTarget(FUnknown* pluginTarget)
{
    IPluginMenuTarget* wanted = nullptr;
    if (pluginTarget &&
        pluginTarget->queryInterface(IPluginMenuTarget::iid, reinterpret_cast<void**>(&wanted)) != S_OK)
        wanted = nullptr;
    // Null, or an object without the interface, clears the command and still answers S_OK.
    if (!wanted)
    {
        item.setCommand(nullptr, false);
        return S_OK;
    }
    auto* receiver = new UPluginMenuTarget(wanted);
    // Gives back the count that queryInterface added; from here the receiver stands for the
    // plug-in's object.
    wanted->release();
    item.setCommand(receiver, true);
    receiver->release(); // the item owns it now
    return S_OK;
}

FUnknown* UMenuItem::Face::getTarget()
{
    CmObject* receiver = item.getCommand();
    // The command need not come from setTarget. Only the wrapper class carries a plug-in object,
    // so for another class the answer is null.
    if (!receiver || !receiver->isTypeOf("UPluginMenuTarget", false))
        return nullptr;
    return static_cast<UPluginMenuTarget*>(receiver)->getTarget();
}
