/*
 * Turns a preset list and its sub-lists into one numbered value whose selection is applied to a
 * storage or a tracked object. flatLists fixes the breadth-first numbering, and lookup, menu tags
 * and the current index all depend on it. A chosen menu entry ends in setValue, which either runs
 * a hook's command or sets current and lets applyCurrent carry the preset over. In the other
 * direction, updateFrom moves current to the preset that the tracked object equals. storePreset
 * and renameCurrentPreset get a name, pass it through checkPresetName, then change the list and
 * announce it with changed(1).
 */
#include "editing/commands/upresetlistvalue.h"

#include "base/fmessage.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/ipresethook.h"
#include "editing/commands/upresetcontrollerhook.h"
#include "files/fattributes.h"
#include "files/translator.h"
#include "ui/shell/shelldialogs.h"
#include "ui/shell/ucommondialog.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kPresetMenuFlag = 0x400;
constexpr std::uint32_t kStoreWithoutOwner = 0x1000000;
// These results of checkPresetName are negative so that 0 and up can stand for the index of a
// preset to overwrite.
constexpr std::int32_t kAskAgain = -3;
constexpr std::int32_t kRefused = -2;
constexpr std::int32_t kFree = -1;

// The lists in flat order: the list, then its sub-lists level by level.
std::vector<FPresetList*> flatLists(FPresetList* list)
{
    std::vector<FPresetList*> lists;
    std::deque<FPresetList*> pending;
    if (list)
        pending.push_back(list);
    while (!pending.empty())
    {
        // Taking from the front while sub-lists join at the back gives the level order: list A
        // with sub-lists B and C, and D under B, yields A, B, C, D.
        FPresetList* next = pending.front();
        pending.pop_front();
        lists.push_back(next);
        for (std::int32_t index = 0; index < next->countSubLists(); ++index)
            pending.push_back(next->getSubList(index));
    }
    return lists;
}

// Replaces just the first %s, if there is one. The inserted part is not scanned again, so a preset
// name that contains %s itself stays as typed.
std::u16string replaceMark(const char16_t* format, const std::u16string& part)
{
    std::u16string text(format);
    const std::size_t mark = text.find(u"%s");
    if (mark != std::u16string::npos)
        text.replace(mark, 2, part);
    return text;
}

// Answers 0 when there are no shell dialogs. checkPresetName compares the answer with 1, so a
// question that cannot be shown counts as declined.
std::int32_t alert(const std::u16string& text, const char16_t* first, const char16_t* second)
{
    ShellDialogs* dialogs = ShellDialogs::get();
    return dialogs ? dialogs->runAlert(text.c_str(), second ? 1 : 0, first ? Translator::translate(first) : nullptr,
                                       second ? Translator::translate(second) : nullptr, nullptr, nullptr)
                   : 0;
}
} // namespace

bool findPresetByIndex(std::int32_t index, FPresetList* list, PresetLocation& out)
{
    if (index < 0 || !list)
        return false;
    // Each list passed takes its count off the index. With 3 presets in the list and 4 in its
    // first sub-list, index 5 is not below 3, becomes 2 and lands on the sub-list's preset 2.
    for (FPresetList* candidate : flatLists(list))
    {
        const std::int32_t count = candidate->countPresets();
        if (index < count)
        {
            out = {candidate, index};
            return true;
        }
        index -= count;
    }
    return false;
}

std::int32_t countAllPresets(FPresetList* list)
{
    std::int32_t total = 0;
    // A null list gives no candidates, so the total is 0 and getMax without hooks becomes -1.
    for (FPresetList* candidate : flatLists(list))
        total += candidate->countPresets();
    return total;
}

std::int32_t flatOffsetOf(FPresetList* list, FPresetList* subList)
{
    std::int32_t offset = 0;
    for (FPresetList* candidate : flatLists(list))
    {
        if (candidate == subList)
            return offset;
        offset += candidate->countPresets();
    }
    return -1;
}

UMenu* buildPresetMenu(FPresetList* list, std::int32_t selected, CmObject* target, UMenu* menu, bool withSeparator)
{
    if (!menu)
        menu = new UMenu(nullptr, 0, nullptr);
    menu->setFlag(kPresetMenuFlag, true);
    if (!list)
        return menu;
    // Each list travels with the menu its entries go into. The queue runs in the same order as
    // flatLists, so flat, counted on across the lists, is the index findPresetByIndex expects back
    // as a tag.
    std::deque<std::pair<FPresetList*, UMenu*>> pending{{list, menu}};
    std::int32_t flat = 0;
    bool first = true;
    while (!pending.empty())
    {
        auto [current, into] = pending.front();
        pending.pop_front();
        for (std::int32_t index = 0; index < current->countSubLists(); ++index)
        {
            FPresetList* sub = current->getSubList(index);
            // first is cleared by the first entry of the whole walk, so at most one separator is
            // added, ahead of the list's own entries, and none for an empty list.
            if (withSeparator && first)
                into->addItem(u"~-~", 0, nullptr);
            first = false;
            auto* subMenu = new UMenu(sub->getName().text16(), 0, nullptr);
            into->appendItem(subMenu);
            pending.emplace_back(sub, subMenu);
        }
        // flat is not reset between lists: 2 presets in the top list get tags 0 and 1, and the
        // first sub-list's presets start at 2.
        for (std::int32_t index = 0; index < current->countPresets(); ++index, ++flat)
        {
            if (withSeparator && first)
                into->addItem(u"~-~", 0, nullptr);
            first = false;
            const char16_t* name = current->getPresetName(index);
            if (UCommandMenuItem* item = into->addItem(name ? name : u"", flat, target))
                item->setChecked(flat == selected);
        }
    }
    return menu;
}

CmObject* choosePresetFromMenu(const Point& screen, FPresetList* list)
{
    UMenu* menu = buildPresetMenu(list, -1, nullptr);
    std::int32_t tag = -1;
    UMenuItem* chosen = nullptr;
    const bool picked = menu->popup(screen, -1, &tag, UMenu::kNoDefaultTag, &chosen) >= 0;
    // Only the tag is needed from here on, so the menu can go first; chosen must not be used after
    // this.
    menu->release();
    PresetLocation location;
    if (!picked || !findPresetByIndex(tag, list, location))
        return nullptr;
    CmObject* object = location.list->getPresetObject(location.index);
    // A folder list hands out a reference of the caller's already.
    if (object && location.list->getStorageKind() != FPresetList::kFolder)
        object->addRef();
    return object;
}

UPresetListValue::UPresetListValue(CmObject* owner, FPresetList* list, IPresetStorage* storage)
    : mode(kStorageMode), owner(owner), emptyText("-"), list(list), storage(storage)
{
    holdList();
}

UPresetListValue::UPresetListValue(CmObject* trackedObject, FPresetList* list, std::int32_t mode)
    : mode(mode), emptyText("-"), list(list)
{
    holdList();
    // The tracked object has to be set first, because updateFrom searches the list only for that
    // object. With notifications off, the call selects the preset that matches at the start
    // without announcing it.
    tracked.setPresetAndClient(trackedObject, this);
    enableNotify(false);
    updateFrom(trackedObject, 1);
    enableNotify(true);
}

bool UPresetListValue::addHook(FUnknown* object)
{
    void* answer = nullptr;
    if (!object || object->queryInterface(IPresetHook::iid, &answer) != S_OK || !answer)
        return false;
    // The reference obtained through queryInterface is kept in hooks and released by the
    // destructor, so no addRef is needed here.
    auto* hook = static_cast<IPresetHook*>(answer);
    hooks.push_back(hook);
    // A hook that works on this value points back at it without a
    // reference: each holding the other would keep both alive for good.
    if (auto* controllerHook = dynamic_cast<UPresetControllerHook*>(hook))
        controllerHook->heldByTarget(this);
    return true;
}

IPresetHook* UPresetListValue::getHook(std::int32_t index) const
{
    if (index < 0 || index >= countHooks())
        return nullptr;
    return hooks[static_cast<std::size_t>(index)];
}

UPresetListValue::~UPresetListValue()
{
    for (IPresetHook* hook : hooks)
    {
        // The back pointer is cleared before the release: another holder may keep the hook alive,
        // and it must not go on pointing at this value.
        if (auto* controllerHook = dynamic_cast<UPresetControllerHook*>(hook))
            controllerHook->targetGone(this);
        hook->release();
    }
    tracked.setPreset(nullptr);
    if (!list)
        return;
    // A folder list counts its holders through retain and releaseList;
    // other lists the value holds with a reference of its own.
    const bool folder = list->getStorageKind() == FPresetList::kFolder;
    // The storage kind is read before this call because the list may lose its last holder here.
    list->releaseList();
    if (!folder)
        list->release();
}

void UPresetListValue::holdList()
{
    if (!list)
        return;
    // Must mirror the end of the destructor: the same folder test decides in both places whether a
    // counted reference goes with the retain.
    list->retain();
    if (list->getStorageKind() != FPresetList::kFolder)
        list->addRef();
}

std::int32_t UPresetListValue::getMin()
{
    // -1 is the entry for no preset; while only the index is stored, the range starts at the first
    // preset.
    return (getFlags() & kIndexOnly) ? 0 : -1;
}

std::int32_t UPresetListValue::getMax()
{
    // Each hook adds its commands and one separator. With 5 presets and a hook of 2 commands the
    // result is 4 + 3 = 7: entry 5 is the separator, 6 and 7 are the commands.
    std::int32_t last = countAllPresets(list) - 1;
    for (IPresetHook* hook : hooks)
        last += hook->getCommandCount() + 1;
    return last;
}

bool UPresetListValue::findHookEntry(std::int32_t index, IPresetHook*& hook, std::int32_t& command) const
{
    // first is the entry of the separator of the hook being looked at. With 5 presets and a first
    // hook of 2 commands, entry 6 is command 0, entry 5 matches nothing, and the second hook's
    // separator is entry 8.
    std::int32_t first = countAllPresets(list);
    for (IPresetHook* each : hooks)
    {
        // The hook's separator, then its commands.
        const std::int32_t count = each->getCommandCount();
        if (index > first && index <= first + count)
        {
            hook = each;
            command = index - first - 1;
            return true;
        }
        if (index == first)
            break;
        first += count + 1;
    }
    hook = nullptr;
    command = -1;
    return false;
}

void UPresetListValue::appendHookItems(UMenu& menu)
{
    // Must count exactly as findHookEntry does: the separator uses up a number although its item
    // carries tag 0 and no target. Otherwise the tags would run the wrong commands.
    std::int32_t entry = countAllPresets(list);
    for (IPresetHook* hook : hooks)
    {
        menu.addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        ++entry;
        for (std::int32_t command = 0; command < hook->getCommandCount(); ++command, ++entry)
        {
            const char16_t* title = hook->getCommandTitle(command);
            menu.addItem(title ? title : u"", entry, this);
        }
    }
}

UMenu* UPresetListValue::createMenu()
{
    UMenu* menu = buildPresetMenu(list, current, this);
    appendHookItems(*menu);
    return menu;
}

PresetLocation UPresetListValue::getCurrentLocation() const
{
    PresetLocation location;
    // The result can be ignored because a failed search leaves location at its defaults; callers
    // test location.list for null instead.
    findPresetByIndex(current, list, location);
    return location;
}

void UPresetListValue::setValue(std::int32_t index)
{
    if (getFlags() & kIndexOnly)
    {
        // Stored as given: no clamping, no applying and no notification.
        current = index;
        return;
    }
    // An index out of range is pulled to the nearest entry: with 5 presets and no hooks, 9 becomes
    // 4 and -3 becomes -1. getMax is at least -1, so the bounds stay in order even for an empty
    // list.
    index = std::clamp(index, -1, getMax());
    if (index >= countAllPresets(list))
    {
        // A hook's command; the selected preset stays.
        IPresetHook* hook = nullptr;
        std::int32_t command = -1;
        // A separator's entry finds no hook, so choosing it does nothing.
        if (findHookEntry(index, hook, command))
            static_cast<void>(hook->performCommand(command, owner ? owner : this, storage));
        return;
    }
    // Choosing the selected preset again applies it afresh, which brings back its state after
    // edits; the index is the same, so no change is announced here.
    if (index == current)
    {
        if (index >= 0)
            applyCurrent();
        return;
    }
    // applyCurrent finds its preset through current, so this assignment comes first. If the preset
    // has no object, applyCurrent resets current to -1 and notifies by itself, hence the return
    // without a second changed.
    current = index;
    if (index >= 0 && !applyCurrent())
        return;
    changed(1);
}

bool UPresetListValue::applyCurrent()
{
    const PresetLocation location = getCurrentLocation();
    if (!location.list)
        return false;
    const bool fromFolder = location.list->getStorageKind() == FPresetList::kFolder;
    // A folder list hands over a reference that has to be released or passed on below; an object
    // of a plain list is only borrowed.
    CmObject* object = location.list->getPresetObject(location.index);
    if (!object)
    {
        alert(Translator::translate(u"Preset is invalid!"), u"OK", nullptr);
        current = -1;
        changed(1);
        return false;
    }
    CmObject* trackedObject = tracked.getPreset();
    if (storage)
    {
        storage->applyPresetObject(owner, object);
    }
    else if (trackedObject && mode == kAttributeMode)
    {
        if (auto* attributes = dynamic_cast<FAttributes*>(object))
        {
            trackedObject->restoreAttributes(attributes);
            trackedObject->changed(1);
        }
    }
    else if (trackedObject)
    {
        // A plain list's object stays in the list, so the tracked object is replaced by a clone
        // and later edits do not reach the preset. A folder's object is already the caller's and
        // is used directly.
        CmObject* replacement = fromFolder ? object : object->clone();
        if (!fromFolder)
            object = nullptr;
        tracked.replacePreset(replacement, this);
        replacement->release();
        return true;
    }
    // Reached by the storage and attribute paths, which only read the preset here and leave the
    // folder's reference to be given back.
    if (fromFolder)
        object->release();
    return true;
}

std::int32_t UPresetListValue::toStringIndex(std::int32_t index, String& out)
{
    if (index < 0)
    {
        out = emptyText;
        return 0;
    }
    PresetLocation location;
    if (!findPresetByIndex(index, list, location))
    {
        // Past the presets come the hooks' entries. A separator also answers 1, with the separator
        // title as its text; an index beyond getMax gives an empty string and 0.
        IPresetHook* hook = nullptr;
        std::int32_t command = -1;
        if (index >= countAllPresets(list) && index <= getMax())
        {
            const bool isCommand = findHookEntry(index, hook, command);
            const char16_t* title = isCommand ? hook->getCommandTitle(command) : UCommandMenuItem::kSeparatorTitle;
            out.assign16(title ? title : u"");
            return 1;
        }
        out.assign16(u"");
        return 0;
    }
    std::u16string text;
    // An unnamed preset is called by its flat index counted from 1, so index 4 reads "Preset 5",
    // even inside a sub-list.
    if (const char16_t* name = location.list->getPresetName(location.index); name && *name)
        text = name;
    else
        text = u"Preset " + std::u16string(String(std::to_string(index + 1).c_str()).text16());
    // The sub-list's name goes in front, so equal preset names in different lists can be told
    // apart.
    if (location.list != list)
        text = std::u16string(location.list->getName().text16()) + u" - " + text;
    out.assign16(text.c_str());
    return 1;
}

void UPresetListValue::toString(String& out)
{
    toStringIndex(current, out);
}

void UPresetListValue::setString(const char16_t* text)
{
    // With no preset selected the text is dropped.
    const PresetLocation location = getCurrentLocation();
    if (location.list)
        location.list->renamePreset(location.index, text);
}

std::int32_t UPresetListValue::receiveMessage(FMessage* message)
{
    // The tag is the entry number given by buildPresetMenu or appendHookItems, so presets and hook
    // commands arrive the same way.
    if (message->isNamed("MenuSelect"))
        setValue(static_cast<std::int32_t>(message->getInt("Tag")));
    return 1;
}

void UPresetListValue::updateFrom(CmObject* changed, std::int32_t message)
{
    CmObject* trackedObject = tracked.getPreset();
    // Comparing objects makes sense only where the list holds copies of the tracked object; folder
    // lists, attribute mode and other senders go to the base class.
    if (!trackedObject || changed != trackedObject || !list || list->getStorageKind() == FPresetList::kFolder ||
        mode == kAttributeMode)
    {
        UValue::updateFrom(changed, message);
        return;
    }
    std::vector<CmObject*> objects;
    list->collectPresetObjects(objects);
    std::int32_t matching = -1;
    // The position among the collected objects serves as the index; empty slots are skipped but
    // still counted. The first equal object wins.
    for (std::size_t index = 0; index < objects.size() && matching < 0; ++index)
        if (objects[index] && objects[index]->isEqual(trackedObject))
            matching = static_cast<std::int32_t>(index);
    // An edit that matches no preset leaves matching at -1 and so deselects. current is set
    // directly, not through setValue, which would apply the preset to the object being edited.
    if (matching != current)
    {
        current = matching;
        this->changed(1);
    }
}

std::int32_t UPresetListValue::checkPresetName(FPresetList* target, const char16_t* name, bool allowOverwrite)
{
    if (!name || !*name)
        return kAskAgain;
    std::int32_t found = -1;
    // Only the target list itself is searched, not its sub-lists, and the names must be exactly
    // equal.
    for (std::int32_t index = 0; index < target->countPresets() && found < 0; ++index)
        if (const char16_t* listed = target->getPresetName(index); listed && std::u16string(listed) == name)
            found = index;
    if (found < 0)
        return kFree;
    // A callback supplies names in place of the user, so a name already in use is refused without
    // a dialog.
    if (nameCallback)
        return kRefused;
    if (allowOverwrite && target->canModifyPreset(found))
        return alert(replaceMark(Translator::translate(
                                     u"There already is a preset named\n\"%s\"!\nDo you want to overwrite it?"),
                                 name),
                     u"Overwrite", u"Cancel") == 1
                   ? found
                   : kRefused;
    // The first button leads back to the name dialog, the second gives up.
    return alert(replaceMark(Translator::translate(
                                 u"There already is a preset named\n\"%s\"!\nIt is read only. You can not overwrite it!"),
                             name),
                 u"OK", u"Cancel") == 1
               ? kAskAgain
               : kRefused;
}

bool UPresetListValue::askName(const char16_t* title, const String& proposal, String& name)
{
    return askText(title ? title : Translator::translate(u"Type In Preset Name"), Translator::translate(u"Name"),
                   proposal.text16(), name);
}

bool UPresetListValue::storePreset(const char16_t* title)
{
    if (!list)
        return false;
    CmObject* made = nullptr;
    // The storage's object is made before the name is asked for, so a failure here ends the call
    // without bothering the user.
    if (storage && (owner || !(getFlags() & kStoreWithoutOwner)))
    {
        made = storage->createPresetObject(owner);
        if (!made)
            return false;
    }
    const PresetLocation location = getCurrentLocation();
    // A new preset goes into the list of the selected one, or into the top list when nothing is
    // selected.
    FPresetList* target = location.list ? location.list : list;
    String proposal;
    if (location.list && location.list->canModifyPreset(location.index))
        proposal.assign16(location.list->getPresetName(location.index));
    String name;
    std::int32_t checked = kAskAgain;
    // Repeats while the name is empty or the user wants to try another. A callback is asked only
    // once, since its empty name is turned into a refusal. Breaking off leaves checked at
    // kAskAgain, which is handled below as not stored.
    while (checked == kAskAgain)
    {
        const bool named = nameCallback ? nameCallback->askPresetName(tracked.getPreset(), name)
                                        : askName(title, proposal, name);
        if (!named)
            break;
        checked = checkPresetName(target, name.text16(), true);
        if (checked == kAskAgain && nameCallback)
            checked = kRefused;
    }
    if (checked == kAskAgain || checked == kRefused)
    {
        if (made)
            made->release();
        return false;
    }
    const bool folder = target->getStorageKind() == FPresetList::kFolder;
    CmObject* object = made;
    CmObject* trackedObject = tracked.getPreset();
    if (!object && storage && (getFlags() & kStoreWithoutOwner))
    {
        auto* nameObject = new CmObject;
        object = storage->createPresetObject(nameObject);
        nameObject->release();
    }
    else if (!object && trackedObject && mode == kAttributeMode)
    {
        auto* attributes = new FAttributes;
        if (!trackedObject->storeAttributes(attributes))
        {
            attributes->release();
            return false;
        }
        object = attributes;
    }
    else if (!object && trackedObject)
    {
        // A folder list writes the tracked object itself, so an extra reference balances the
        // release below; a plain list keeps a clone that later edits cannot change.
        object = folder ? trackedObject : trackedObject->clone();
        if (folder)
            object->addRef();
    }
    if (!object)
        return false;
    // The overwritten preset goes first, and its index is then passed to addPreset; a new name
    // passes -1 instead.
    if (checked >= 0)
        target->removePreset(checked);
    // A plain list takes over the reference; a folder list only writes the
    // object.
    if (!folder)
        object->addRef();
    const std::int32_t added = target->addPreset(object, name.text16(), true, checked >= 0 ? checked : -1);
    // Ends this method's own reference, whichever branch above obtained it.
    object->release();
    if (added < 0)
        return false;
    // added counts within target, current across all lists: index 2 in a sub-list that follows 3
    // presets becomes 5.
    current = added + flatOffsetOf(list, target);
    changed(1);
    return true;
}

bool UPresetListValue::removeCurrentPreset()
{
    const PresetLocation location = getCurrentLocation();
    if (!location.list)
        return false;
    location.list->removePreset(location.index);
    // The old index may now belong to another preset or to none, so the selection is cleared,
    // which applies nothing.
    setValue(-1);
    return true;
}

bool UPresetListValue::canModifyCurrentPreset()
{
    const PresetLocation location = getCurrentLocation();
    return location.list && location.list->canModifyPreset(location.index);
}

bool UPresetListValue::renameCurrentPreset()
{
    const PresetLocation location = getCurrentLocation();
    if (!location.list || !location.list->canModifyPreset(location.index))
        return false;
    const String old(location.list->getPresetName(location.index));
    String name;
    for (;;)
    {
        if (!askName(nullptr, old, name))
            return false;
        // An unchanged name counts as success. It has to be caught before checkPresetName, which
        // would find the preset itself and report the name as taken.
        if (name.equals16(old.text16()))
            return true;
        // Any name in use is refused, even a modifiable preset's.
        const std::int32_t checked = checkPresetName(location.list, name.text16(), false);
        if (checked == kFree)
        {
            const bool renamed = location.list->renamePreset(location.index, name.text16());
            changed(1);
            return renamed;
        }
        if (checked != kAskAgain)
            return false;
    }
}
