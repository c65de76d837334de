/*
 * Keeps lists of window layouts and workspaces and switches the screen between their entries.
 * Commands come in through receiveMessage, as menu tags or named actions, and end in methods that
 * capture the screen, restore an entry or change a list. The lists hold a reference to each entry,
 * while activeWorkspace and currentLayout merely point at entries, so whoever drops or swaps an
 * entry must move or clear those pointers as well. Global layouts and settings are stored through
 * the defaults hooks, workspaces and project layouts through storeProject and restoreProject.
 * Messages are ignored until enable has run, and menu commands also need enableMenus.
 */
#include "ui/shell/uwindowmanager.h"

#include "base/fmessage.h"
#include "base/fobjectstreamarchive.h"
#include "base/fstream.h"
#include "base/onetimeprocedure.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/objectfile.h"
#include "files/translatedtext.h"
#include "ui/shell/commandtable.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/unewlayoutdialog.h"
#include "ui/shell/uwindow.h"
#include "ui/shell/uwindowfactory.h"
#include "ui/shell/uwindowlayout.h"
#include "ui/shell/uwindowmanagercontroller.h"
#include "ui/shell/uwindowmenu.h"
#include "ui/values/commandlookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

MetaClass UWindowManager::metaClassRecord("UWindowManager", createObject<UWindowManager>, nullptr,
                                          &CmObject::metaClassRecord);

namespace
{
// The default keys of the workspaces: keypad 0 to 9 are keys 24 to 33.
constexpr std::uint8_t kKeypad0 = 24;
constexpr std::uint8_t kAlt = 0x02;
constexpr std::uint8_t kCtrl = 0x04;
// The action names must stay the same as those interpret compares and fillWorkspacesMenu looks up.
// "Workspace 3", for example, is key 24 + 3 = 27 with Alt; "Organize" is the one entry with a
// character instead of a key.
constexpr DefaultKeyCommand kDefaultKeys[] = {
    {"Workspaces", "New", 0, kKeypad0, kCtrl},
    {"Workspaces", "Lock/Unlock Active Workspace", 0, kKeypad0, kAlt},
    {"Workspaces", "Organize", 'W', 0, 0},
    {"Workspaces", "Workspace 1", 0, kKeypad0 + 1, kAlt},
    {"Workspaces", "Workspace 2", 0, kKeypad0 + 2, kAlt},
    {"Workspaces", "Workspace 3", 0, kKeypad0 + 3, kAlt},
    {"Workspaces", "Workspace 4", 0, kKeypad0 + 4, kAlt},
    {"Workspaces", "Workspace 5", 0, kKeypad0 + 5, kAlt},
    {"Workspaces", "Workspace 6", 0, kKeypad0 + 6, kAlt},
    {"Workspaces", "Workspace 7", 0, kKeypad0 + 7, kAlt},
    {"Workspaces", "Workspace 8", 0, kKeypad0 + 8, kAlt},
    {"Workspaces", "Workspace 9", 0, kKeypad0 + 9, kAlt},
};

const TranslatedText notFoundText("Not found");
const TranslatedText workspaceFormat("Workspace %d");
const TranslatedText workspacesTitle("Workspaces");
const TranslatedText windowTitle("Window");
const TranslatedText lockText("Lock Active Workspace");
const TranslatedText unlockText("Unlock Active Workspace");
const TranslatedText newWorkspaceText("New Workspace");
const TranslatedText organizeText("Organize...");
const TranslatedText moreText("More...");
const TranslatedText newLayoutTitle("New Window Layout");
const TranslatedText recaptureTitle("Recapture Layout");
const TranslatedText newWorkspaceTitle("New Workspace");

// Holds the reference that releaseInstance gives back. It can be set while the manager is not
// enabled, because instance() makes one on demand.
UWindowManager* theInstance = nullptr;
// Gates the two hooks, updateMenus and receiveMessage.
bool enabled = false;

// The defaults group of the manager and its "Keep Open" (1 unless set).
bool registerKeepOpen()
{
    if (FDefaults* group = FDefaultPool::instance().getDefaults("Window Manager", 0, true))
        group->setInt64IfMissing("Keep Open", 1);
    return true;
}
OneTimeProcedure keepOpenProcedure(true, registerKeepOpen, "UWindowManager", 50);

// Ends the manager through releaseInstance, after which a load or save hook that still runs finds
// no instance and does nothing.
bool endManager()
{
    UWindowManager::releaseInstance();
    return true;
}
OneTimeProcedure endManagerProcedure(false, endManager, "UWindowManager", 50);

// The hooks are plain functions that stay registered longer than a manager may live, so they look
// at the pointer on each call. They do not use instance(), which would make a manager just to load
// or save it.
void loadHook()
{
    if (enabled && theInstance)
        theInstance->load();
}

void saveHook()
{
    if (enabled && theInstance)
        (void)theInstance->save();
}

// Asks for the layout's name; false when the user cancelled.
bool askLayoutName(UWindowLayout& layout, const char16_t* title)
{
    auto* dialog = new UNewLayoutDialog(layout, title);
    dialog->runModal();
    // Read before the release, which may destroy the dialog.
    const bool accepted = dialog->isAccepted();
    dialog->release();
    return accepted;
}

// The number that follows the prefix of an action name ("Layout 3"); 0 when
// there is none.
std::int32_t numberAfter(const FString& name, std::int32_t start)
{
    if (name.length() <= start)
        return 0;
    // The start counts the space after the prefix: "Layout 12" with start 7 leaves "12" and gives
    // 12. strtol gives 0 when no digits follow, so callers take 0 and negative results as no
    // number.
    String rest(name);
    rest.remove(0, start);
    return static_cast<std::int32_t>(std::strtol(rest.text8(), nullptr, 10));
}
} // namespace

// ---- Instance ----

UWindowManager::UWindowManager()
{
    // A static initialised once, so a second manager, made after releaseInstance or through the
    // class record, does not add the hooks again.
    static const bool hooksAdded = []
    {
        FDefaultPool::addLoadHook(loadHook);
        FDefaultPool::addSaveHook(saveHook);
        return true;
    }();
    (void)hooksAdded;
}

UWindowManager::~UWindowManager()
{
    // Both only point at entries of the lists released next, so they hold no reference to give
    // back.
    activeWorkspace = nullptr;
    currentLayout = nullptr;
    releaseAll(layouts);
    releaseAll(workspaces);
    releaseAll(projectLayouts);
    for (UWindowFactory* factory : factories)
        factory->release();
    // The table must not keep a handler that no longer exists, or the next command would reach
    // freed memory.
    if (CommandTable* table = CommandTable::get())
        table->removeCommandHandler(this);
    // releaseInstance has cleared the pointer already. The comparison matters for a manager made
    // through the class record, which must not wipe the pointer to the shared one.
    if (theInstance == this)
        theInstance = nullptr;
}

UWindowManager* UWindowManager::instance()
{
    if (!theInstance)
        theInstance = new UWindowManager;
    return theInstance;
}

bool UWindowManager::hasInstance()
{
    return theInstance != nullptr;
}

void UWindowManager::releaseInstance()
{
    if (UWindowManager* manager = theInstance)
    {
        // Cleared before the release, so code that runs during destruction sees no instance
        // instead of a half-destroyed one.
        theInstance = nullptr;
        manager->release();
    }
    // Lets a later enable run in full again and add its handler for a new instance.
    enabled = false;
}

void UWindowManager::enable()
{
    // A repeated call must not add the command handler or the default keys a second time.
    if (enabled)
        return;
    enabled = true;
    UWindowManager* manager = instance();
    if (CommandTable* table = CommandTable::get())
    {
        table->addCommandHandler(manager);
        table->registerDefaultKeys(kDefaultKeys, static_cast<std::int32_t>(std::size(kDefaultKeys)));
    }
}

bool UWindowManager::isEnabled()
{
    return enabled;
}

// The flag has to be set before updateMenus, which reads it to decide whether the menus are filled
// or left empty and disabled.
void UWindowManager::enableMenus()
{
    setFlag(kMenusEnabled, true);
    updateMenus();
}

void UWindowManager::disableMenus()
{
    setFlag(kMenusEnabled, false);
    updateMenus();
}

// Gives back one reference per entry and empties the list. An entry that is also in another list,
// as after initProject, lives on there. Callers clear currentLayout or activeWorkspace themselves
// when these point into the list.
void UWindowManager::releaseAll(std::vector<UWindowLayout*>& list)
{
    for (UWindowLayout* layout : list)
        layout->release();
    list.clear();
}

// The list that layout indexes refer to. An index is therefore good only until the
// kUseProjectLayouts flag or the list changes, and must not be kept across either.
std::vector<UWindowLayout*>& UWindowManager::layoutsInUse()
{
    return hasFlag(kUseProjectLayouts) ? projectLayouts : layouts;
}

const std::vector<UWindowLayout*>& UWindowManager::layoutsInUse() const
{
    return hasFlag(kUseProjectLayouts) ? projectLayouts : layouts;
}

// updateMenus also announces the change with changed(1), but only while the manager is enabled.
void UWindowManager::changedAndModified()
{
    updateMenus();
    setModified();
}

// ---- Persistence ----

void UWindowManager::readLayouts(FAttributes* set, std::vector<UWindowLayout*>& list)
{
    // The old entries go first, so a null set leaves an empty list.
    releaseAll(list);
    if (!set)
        return;
    // The walk starts from a position kept in the set, so it is put back to the start in case the
    // list was read before.
    set->rewindList("Layouts");
    while (FAttributes* entry = set->nextSubAttributes("Layouts"))
    {
        auto* layout = new UWindowLayout;
        layout->restoreAttributes(entry);
        entry->release();
        // Each stored entry becomes one layout whatever restoreAttributes returned, so stored
        // positions such as "Active Workspace Index" still match the list.
        list.push_back(layout);
    }
}

void UWindowManager::writeLayouts(FAttributes* set, const std::vector<UWindowLayout*>& list)
{
    // The entries below are appended, so without this a second store into the same set would hold
    // the layouts twice.
    set->removeAttribute("Layouts");
    for (UWindowLayout* layout : list)
    {
        auto* entry = new FAttributes;
        layout->storeAttributes(entry);
        // The entry is not released here; its reference goes to the set.
        set->appendSubAttributes("Layouts", entry);
    }
}

bool UWindowManager::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Stores the global list even while project layouts are in use, since those are written by
    // storeProject.
    writeLayouts(attributes, layouts);
    attributes->setInt64("UseLayoutIDs", hasFlag(kUseLayoutIDs) ? 1 : 0);
    attributes->setInt64("UseProjectLayouts", hasFlag(kUseProjectLayouts) ? 1 : 0);
    attributes->setInt64("AutoInstantiate", hasFlag(kAutoInstantiate) ? 1 : 0);
    return true;
}

bool UWindowManager::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Tests the flag as it was before reading: with global layouts in use, the pointer refers to
    // an entry that readLayouts is about to release.
    if (!hasFlag(kUseProjectLayouts))
        currentLayout = nullptr;
    readLayouts(attributes, layouts);
    std::int64_t value = 0;
    // A setting that is missing from the attributes keeps its present value, here and for the two
    // below.
    if (attributes->getInt64("UseLayoutIDs", value))
        setFlag(kUseLayoutIDs, value != 0);
    if (attributes->getInt64("UseProjectLayouts", value))
        setFlag(kUseProjectLayouts, value != 0);
    if (attributes->getInt64("AutoInstantiate", value))
        setFlag(kAutoInstantiate, value != 0);
    updateMenus();
    return true;
}

bool UWindowManager::readBinaryLayouts(FObjectArchive& archive, std::vector<UWindowLayout*>& list)
{
    releaseAll(list);
    FStream* stream = archive.stream;
    std::int32_t marker = 0;
    std::int32_t count = 0;
    if (!stream || !stream->readInt32(marker))
        return false;
    // A marker of -1 stands for an empty list and no count follows. With another value, such as
    // the 0 that writeBinary puts there, the count and the layouts come next.
    if (marker == -1)
        return true;
    if (!stream->readInt32(count))
        return false;
    // A negative count gives an empty list. One larger than the data ends at the first layout that
    // cannot be read.
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* layout = new UWindowLayout;
        if (!layout->readBinary(archive))
        {
            layout->release();
            // All or nothing: a failure leaves the list empty, never partly filled.
            releaseAll(list);
            return false;
        }
        list.push_back(layout);
    }
    return true;
}

bool UWindowManager::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t version = 0;
    if (!stream || !stream->readInt32(version))
        return false;
    // Another version counts as read, but nothing after the number is taken and the manager keeps
    // what it has.
    if (version != 1)
        return true;
    std::uint16_t stored = 0;
    // Read into a local list first, so that a stream that breaks off within the flags or the
    // layouts leaves the present ones untouched.
    std::vector<UWindowLayout*> read;
    if (!stream->readInt16(stored) || !readBinaryLayouts(archive, read))
        return false;
    // The stored word uses the flag constants themselves as bits, so changing their values would
    // change the meaning of existing data.
    for (const std::uint16_t bit : {kUseLayoutIDs, kUseProjectLayouts, kAutoInstantiate})
        setFlag(bit, (stored & bit) != 0);
    if (!hasFlag(kUseProjectLayouts))
        currentLayout = nullptr;
    releaseAll(layouts);
    // The references move along with the pointers; the local list must not be released afterwards.
    layouts = std::move(read);
    updateMenus();
    // The value after the layouts is not interpreted, only kept, so that writeBinary can write it
    // back unchanged.
    return stream->readInt16(reserved);
}

bool UWindowManager::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    // Masks out the passing flags such as kMenusEnabled and kCaptureScreenSize, which must not
    // reach the stream.
    const auto settings = static_cast<std::uint16_t>(flags & (kUseLayoutIDs | kUseProjectLayouts | kAutoInstantiate));
    // The order must mirror readBinary and readBinaryLayouts: version, settings, marker, count.
    // The marker is 0 because -1 would announce an empty list without a count.
    if (!stream || !stream->writeInt32(1) || !stream->writeInt16(settings) ||
        !stream->writeInt32(0) || !stream->writeInt32(static_cast<std::int32_t>(layouts.size())))
        return false;
    for (UWindowLayout* layout : layouts)
        if (!layout->writeBinary(archive))
            return false;
    return stream->writeInt16(reserved);
}

// Reads a whole list and the index stored after it, and hands out the one layout the index names.
// Null when the list or index cannot be read or the index is out of range. The caller owns a
// reference.
UWindowLayout* UWindowManager::readLayoutAt(FStream& stream)
{
    FObjectStreamArchive archive(&stream, false);
    std::vector<UWindowLayout*> list;
    std::int32_t index = -1;
    UWindowLayout* found = nullptr;
    if (readBinaryLayouts(archive, list) && stream.readInt32(index) && index >= 0 &&
        static_cast<std::size_t>(index) < list.size())
    {
        found = list[static_cast<std::size_t>(index)];
        // Keeps the chosen layout alive through the releaseAll below, which drops the list's own
        // reference.
        found->addRef();
    }
    releaseAll(list);
    return found;
}

void UWindowManager::load()
{
    // A damaged file is kept aside by the reading (settingsfile.h); the
    // manager goes on with no layouts then.
    static_cast<void>(loadObjectFile(kFileName, kRootName, this));
}

bool UWindowManager::save()
{
    return saveObjectFile(kFileName, kRootName, this, false);
}

// ---- Layouts ----

std::int32_t UWindowManager::layoutCount() const
{
    return static_cast<std::int32_t>(layoutsInUse().size());
}

// Null for an index out of range, including the -1 that indexOfID gives when it finds nothing, so
// callers may pass such results straight on. The layout is not counted for the caller.
UWindowLayout* UWindowManager::layoutAt(std::int32_t index) const
{
    const auto& list = layoutsInUse();
    return index >= 0 && index < static_cast<std::int32_t>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

String UWindowManager::layoutName(std::int32_t index) const
{
    UWindowLayout* layout = layoutAt(index);
    return layout ? String(layout->getName()) : String(notFoundText.text());
}

std::int32_t UWindowManager::layoutID(std::int32_t index) const
{
    UWindowLayout* layout = layoutAt(index);
    return layout ? layout->getID() : -1;
}

std::int32_t UWindowManager::indexOfLayout(const UWindowLayout* layout) const
{
    const auto& list = layoutsInUse();
    auto found = std::find(list.begin(), list.end(), layout);
    return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
}

std::int32_t UWindowManager::currentLayoutIndex() const
{
    // Also -1 when the current layout is not in the list in use.
    return currentLayout ? indexOfLayout(currentLayout) : -1;
}

bool UWindowManager::isCurrentLayout(std::int32_t index) const
{
    // The null test is needed: layoutAt gives null for a bad index, which would otherwise equal a
    // missing current layout.
    return currentLayout && layoutAt(index) == currentLayout;
}

std::int32_t UWindowManager::newLayout(bool withDialog)
{
    auto* layout = new UWindowLayout;
    String name;
    // Numbered by the count, so with three layouts the next is "Layout 4". After a removal a name
    // can therefore occur twice; nothing here relies on unique names.
    name.printf8("Layout %d", layoutCount() + 1);
    layout->setName(name.text16());
    // Captured before the dialog opens, so the dialog cannot become part of the snapshot. A failed
    // capture or a cancelled dialog discards the layout before any list has seen it.
    if (!layout->capture(mode) || (withDialog && !askLayoutName(*layout, newLayoutTitle.text())))
    {
        layout->release();
        return -1;
    }
    layoutsInUse().push_back(layout);
    currentLayout = layout;
    changedAndModified();
    // With the dialog success is 1, without it the index of the new layout; failure is -1 either
    // way.
    return withDialog ? 1 : layoutCount() - 1;
}

// The layout joins no list, so the caller owns it.
UWindowLayout* UWindowManager::newLayoutFromScreen(std::int32_t captureMode)
{
    auto* layout = new UWindowLayout;
    const bool wasSet = hasFlag(kCaptureScreenSize);
    setFlag(kCaptureScreenSize, true);
    layout->capture(captureMode);
    // Put back to its earlier value, not simply cleared, because a caller may have the flag set
    // for its own work.
    setFlag(kCaptureScreenSize, wasSet);
    return layout;
}

bool UWindowManager::recaptureLayout()
{
    // Unlike in newLayout the dialog comes first: this layout already exists, and cancelling must
    // leave its stored windows as they are.
    if (!currentLayout || !askLayoutName(*currentLayout, recaptureTitle.text()))
        return false;
    currentLayout->capture(mode);
    changedAndModified();
    return true;
}

bool UWindowManager::restoreLayout(std::int32_t index)
{
    UWindowLayout* layout = layoutAt(index);
    if (!layout)
        return false;
    // Restoring the current layout once more changes nothing worth saving, so the manager is
    // marked modified only when the pointer moves.
    if (currentLayout != layout)
    {
        currentLayout = layout;
        changedAndModified();
    }
    layout->restore(0);
    const std::int32_t active = activeIndex();
    // An unlocked active workspace follows the screen, so it becomes a copy of the restored layout
    // under its own name. A locked one keeps its stored windows.
    if (activeWorkspace && !activeWorkspace->isLocked())
    {
        auto* copy = static_cast<UWindowLayout*>(layout->clone());
        copy->setFlag(UWindowLayout::kWorkspace, true);
        copy->setName(activeWorkspace->getName().text16());
        replaceWorkspace(active, copy);
    }
    // Sent even when the current layout stayed the same and changedAndModified was skipped above.
    changed(1);
    return true;
}

bool UWindowManager::removeLayout(std::int32_t index)
{
    UWindowLayout* layout = layoutAt(index);
    if (!layout)
        return false;
    // Cleared before the release below, which may destroy the layout.
    if (layout == currentLayout)
        currentLayout = nullptr;
    auto& list = layoutsInUse();
    list.erase(list.begin() + index);
    layout->release();
    changedAndModified();
    return true;
}

bool UWindowManager::renameLayout(std::int32_t index, const char16_t* text)
{
    UWindowLayout* layout = layoutAt(index);
    if (!layout)
        return false;
    // A null text gives an empty name.
    layout->setName(text);
    changedAndModified();
    return true;
}

bool UWindowManager::setLayoutID(std::int32_t index, std::int32_t id)
{
    UWindowLayout* layout = layoutAt(index);
    if (!layout)
        return false;
    layout->setID(id);
    changedAndModified();
    return true;
}

bool UWindowManager::toggleLayoutLock(std::int32_t index)
{
    UWindowLayout* layout = layoutAt(index);
    if (!layout)
        return false;
    layout->setFlag(UWindowLayout::kLocked, !layout->isLocked());
    setModified();
    // Announces the change directly instead of through updateMenus, since the menus show the locks
    // of workspaces but not of layouts.
    changed(1);
    return true;
}

// The pointer is neither checked nor counted: pass null or an entry of the list in use, and clear
// it before that entry goes away.
void UWindowManager::setCurrentLayout(UWindowLayout* layout)
{
    currentLayout = layout;
    changedAndModified();
}

bool UWindowManager::layoutToWorkspace(std::int32_t index)
{
    UWindowLayout* layout = layoutAt(index);
    if (!layout)
        return false;
    // A copy, so that the layout and the workspace can change independently from here on.
    auto* copy = static_cast<UWindowLayout*>(layout->clone());
    copy->setFlag(UWindowLayout::kWorkspace, true);
    workspaces.push_back(copy);
    changedAndModified();
    return true;
}

bool UWindowManager::workspaceToLayout(std::int32_t index)
{
    UWindowLayout* workspace = workspaceAt(index);
    if (!workspace)
        return false;
    UWindowLayout* layout = nullptr;
    // The stored windows of the active, unlocked workspace are as old as its last capture, so the
    // screen is captured for it instead. An inactive or locked workspace is represented by what it
    // stores and can be copied.
    if (workspace != activeWorkspace || workspace->isLocked())
    {
        layout = static_cast<UWindowLayout*>(workspace->clone());
        layout->setFlag(UWindowLayout::kWorkspace, false);
    }
    else
    {
        layout = new UWindowLayout;
        layout->setName(workspace->getName().text16());
        layout->setID(workspace->getID());
        if (!layout->capture(mode))
        {
            layout->release();
            return false;
        }
    }
    layoutsInUse().push_back(layout);
    changedAndModified();
    return true;
}

// ---- Workspaces ----

UWindowLayout* UWindowManager::workspaceAt(std::int32_t index) const
{
    return index >= 0 && index < workspaceCount() ? workspaces[static_cast<std::size_t>(index)] : nullptr;
}

String UWindowManager::workspaceName(std::int32_t index) const
{
    UWindowLayout* workspace = workspaceAt(index);
    return workspace ? String(workspace->getName()) : String(notFoundText.text());
}

std::int32_t UWindowManager::workspaceID(std::int32_t index) const
{
    UWindowLayout* workspace = workspaceAt(index);
    return workspace ? workspace->getID() : -1;
}

// Gives -1 without an active workspace; workspaceAt turns that into null, so toggling the lock
// then does nothing.
std::int32_t UWindowManager::activeIndex() const
{
    auto found = std::find(workspaces.begin(), workspaces.end(), activeWorkspace);
    return activeWorkspace && found != workspaces.end() ? static_cast<std::int32_t>(found - workspaces.begin())
                                                        : -1;
}

std::int32_t UWindowManager::newWorkspace(bool withDialog)
{
    auto* workspace = new UWindowLayout;
    workspace->setFlag(UWindowLayout::kWorkspace, true);
    String name;
    name.printChecked(workspaceFormat.text(), workspaceCount() + 1);
    workspace->setName(name.text16());
    if (withDialog && !askLayoutName(*workspace, newWorkspaceTitle.text()))
    {
        workspace->release();
        return -1;
    }
    // Has to be in the list before it is activated, because activateWorkspace works by index. That
    // call also saves the screen into the workspace being left, unless it is locked.
    workspaces.push_back(workspace);
    setModified();
    const std::int32_t index = workspaceCount() - 1;
    activateWorkspace(index);
    return index;
}

// Captures the screen into a new layout that takes the name and ID of an existing one. Working on
// a new object means a failed capture, which gives null, leaves the existing one whole. The caller
// owns the result and normally passes it to replaceWorkspace.
UWindowLayout* UWindowManager::captureLike(const UWindowLayout* like, bool locked)
{
    auto* layout = new UWindowLayout;
    layout->setFlag(UWindowLayout::kWorkspace, true);
    layout->setFlag(UWindowLayout::kLocked, locked);
    layout->setName(like->getName().text16());
    layout->setID(like->getID());
    if (!layout->capture(mode))
    {
        layout->release();
        return nullptr;
    }
    return layout;
}

// Takes over the caller's reference to the new layout and gives back the one to the old. The index
// is not checked and must be valid.
void UWindowManager::replaceWorkspace(std::int32_t index, UWindowLayout* layout)
{
    UWindowLayout* old = workspaces[static_cast<std::size_t>(index)];
    workspaces[static_cast<std::size_t>(index)] = layout;
    // Must happen before the release, or activeWorkspace would keep pointing at an object that may
    // be gone.
    if (activeWorkspace == old)
        activeWorkspace = layout;
    old->release();
}

bool UWindowManager::activateWorkspace(std::int32_t index)
{
    UWindowLayout* chosen = workspaceAt(index);
    // Choosing the active workspace again does nothing while it is unlocked, as the screen already
    // is that workspace. When it is locked, choosing it again brings back its stored arrangement.
    if (!chosen || (chosen == activeWorkspace && !chosen->isLocked()))
        return false;
    setFlag(kCaptureScreenSize, true);
    // Saves the screen into the workspace being left, before the restore changes it. A locked
    // workspace is left as stored, and when the capture fails the previous snapshot stays. The
    // swap touches another entry, so chosen stays valid.
    if (activeWorkspace && activeWorkspace != chosen && !activeWorkspace->isLocked())
        if (UWindowLayout* saved = captureLike(activeWorkspace, false))
            replaceWorkspace(activeIndex(), saved);
    // Set before updateMenus, which takes the check mark, the lock text and the menu title from
    // it.
    activeWorkspace = chosen;
    chosen->restore(mode);
    updateMenus();
    setFlag(kCaptureScreenSize, false);
    return true;
}

bool UWindowManager::removeWorkspace(std::int32_t index)
{
    UWindowLayout* workspace = workspaceAt(index);
    // The active workspace cannot be removed, so activeWorkspace needs no care here and the list
    // cannot become empty while one is active.
    if (!workspace || workspace == activeWorkspace)
        return false;
    workspaces.erase(workspaces.begin() + index);
    workspace->release();
    changedAndModified();
    return true;
}

bool UWindowManager::renameWorkspace(std::int32_t index, const char16_t* text)
{
    UWindowLayout* workspace = workspaceAt(index);
    if (!workspace)
        return false;
    workspace->setName(text);
    changedAndModified();
    return true;
}

bool UWindowManager::setWorkspaceID(std::int32_t index, std::int32_t id)
{
    UWindowLayout* workspace = workspaceAt(index);
    if (!workspace)
        return false;
    workspace->setID(id);
    changedAndModified();
    return true;
}

bool UWindowManager::toggleWorkspaceLock(std::int32_t index)
{
    UWindowLayout* workspace = workspaceAt(index);
    if (!workspace)
        return false;
    // Unlocking, or locking an inactive workspace, only flips the flag, because the stored windows
    // are the ones to keep.
    if (workspace->isLocked() || workspace != activeWorkspace)
    {
        workspace->setFlag(UWindowLayout::kLocked, !workspace->isLocked());
        updateMenus();
        return true;
    }
    setFlag(kCaptureScreenSize, true);
    // Locking the active workspace freezes the screen as it is now, not as last stored, so a fresh
    // capture takes its place. If that fails the workspace stays unlocked.
    UWindowLayout* locked = captureLike(workspace, true);
    setFlag(kCaptureScreenSize, false);
    if (!locked)
        return false;
    replaceWorkspace(index, locked);
    updateMenus();
    return true;
}

std::int32_t UWindowManager::indexOfID(std::int32_t id, bool inWorkspaces) const
{
    const auto& list = inWorkspaces ? workspaces : layoutsInUse();
    // IDs need not be unique; the first match wins. New layouts start with ID -1, so looking for
    // -1 would find the first one without an ID.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->getID() == id)
            return static_cast<std::int32_t>(i);
    return -1;
}

// ---- Settings ----

void UWindowManager::setUseLayoutIDs(bool on)
{
    setFlag(kUseLayoutIDs, on);
    changedAndModified();
}

void UWindowManager::setUseProjectLayouts(bool on)
{
    setFlag(kUseProjectLayouts, on);
    // The pointer refers to an entry of the list that was in use before the switch.
    currentLayout = nullptr;
    changedAndModified();
}

void UWindowManager::setAutoInstantiate(bool on)
{
    setFlag(kAutoInstantiate, on);
}

// ---- Projects ----

void UWindowManager::storeProject(FAttributes* attributes)
{
    if (!attributes)
        return;
    auto* workspaceSet = new FAttributes;
    // Stored as a position, since pointers mean nothing in a file. It holds as long as the list
    // below is written in the same order; -1 stands for no active workspace.
    workspaceSet->setInt64("Active Workspace Index", activeIndex());
    writeLayouts(workspaceSet, workspaces);
    attributes->setObject("Workspaces", workspaceSet, true);
    auto* layoutSet = new FAttributes;
    // Writes the list in use, so the project also carries the global layouts when project layouts
    // are switched off.
    writeLayouts(layoutSet, layoutsInUse());
    attributes->setObject("Project Layouts", layoutSet, true);
}

void UWindowManager::initProject(std::vector<UWindowLayout*>* list)
{
    activeWorkspace = nullptr;
    releaseAll(workspaces);
    if (list && !list->empty())
    {
        // Takes over the caller's entries together with their references. The caller's list is
        // then emptied so that they are not released twice.
        workspaces = *list;
        list->clear();
    }
    else if (hasFlag(kAutoInstantiate) && !layouts.empty())
    {
        for (UWindowLayout* layout : layouts)
        {
            // Copies are needed because a workspace carries its own flag and changes with the
            // screen, while the global layout must stay as it is.
            auto* copy = static_cast<UWindowLayout*>(layout->clone());
            copy->setFlag(UWindowLayout::kWorkspace, true);
            workspaces.push_back(copy);
        }
    }
    else
    {
        auto* main = new UWindowLayout;
        main->setFlag(UWindowLayout::kWorkspace, true);
        main->setName(u"Main");
        workspaces.push_back(main);
    }
    // Each of the three branches leaves at least one workspace, so front() is valid.
    activeWorkspace = workspaces.front();
    // With project layouts in use, currentLayout points into the list released just below.
    if (hasFlag(kUseProjectLayouts))
    {
        currentLayout = nullptr;
        changedAndModified();
    }
    releaseAll(projectLayouts);
    for (UWindowLayout* layout : layouts)
    {
        // Shares the global layouts instead of copying them, so renaming one shows in both lists.
        // The extra reference is needed because each list releases its entries on its own.
        layout->addRef();
        projectLayouts.push_back(layout);
    }
    updateMenus();
}

bool UWindowManager::restoreProject(FAttributes* attributes)
{
    FAttributes* workspaceSet = attributes ? attributes->getAttributes("Workspaces") : nullptr;
    if (!workspaceSet)
        return false;
    // Cleared before readLayouts releases the workspaces it points into.
    activeWorkspace = nullptr;
    readLayouts(workspaceSet, workspaces);
    std::int64_t active = -1;
    // An index out of range leaves no workspace active: with three stored, 0 to 2 are accepted.
    if (workspaceSet->getInt64("Active Workspace Index", active) && active >= 0 && active < workspaceCount())
        activeWorkspace = workspaces[static_cast<std::size_t>(active)];
    // A project without this set keeps the project layouts already there.
    if (FAttributes* layoutSet = attributes->getAttributes("Project Layouts"))
    {
        currentLayout = nullptr;
        readLayouts(layoutSet, projectLayouts);
        changedAndModified();
    }
    // A project with a single workspace is filled up from the global layouts, the first of which
    // is skipped because the existing workspace stands in its place. One workspace and four
    // layouts thus give four workspaces.
    if (hasFlag(kAutoInstantiate) && workspaceCount() == 1 && layouts.size() > 1)
        for (std::size_t i = 1; i < layouts.size(); ++i)
        {
            auto* copy = static_cast<UWindowLayout*>(layouts[i]->clone());
            copy->setFlag(UWindowLayout::kWorkspace, true);
            workspaces.push_back(copy);
        }
    updateMenus();
    return true;
}

// ---- Factories ----

void UWindowManager::addFactory(UWindowFactory* factory)
{
    if (!factory)
        return;
    // Counted once per entry. A factory added twice is listed twice and needs two calls of
    // removeFactory.
    factory->addRef();
    factories.push_back(factory);
}

bool UWindowManager::removeFactory(UWindowFactory* factory)
{
    auto found = std::find(factories.begin(), factories.end(), factory);
    if (found == factories.end())
        return false;
    factories.erase(found);
    factory->release();
    return true;
}

// The match is exact, including case, and a factory without a class name is passed over. The first
// one added wins, and the result is not counted for the caller.
UWindowFactory* UWindowManager::findFactoryByID(const char* id) const
{
    if (!id)
        return nullptr;
    for (UWindowFactory* factory : factories)
    {
        const char* own = factory->getWindowClassName();
        if (own && std::strcmp(own, id) == 0)
            return factory;
    }
    return nullptr;
}

UWindowFactory* UWindowManager::findFactoryForWindow(UWindow* window) const
{
    if (!window)
        return nullptr;
    for (UWindowFactory* factory : factories)
        if (factory->isFactoryOf(window))
            return factory;
    return nullptr;
}

// ---- Other ----

bool UWindowManager::restoreLayoutForWindow(UWindow* window, std::int32_t layoutMode, CmObject* object)
{
    // An object of another type, or none, gives null; the window is then just shown and brought to
    // the front.
    auto* layout = object && object->isTypeOf("UWindowLayout", true) ? static_cast<UWindowLayout*>(object)
                                                                      : nullptr;
    setFlag(kCaptureScreenSize, true);
    const bool restored = layout && window && layout->restoreWindow(layoutMode, window);
    // restoreWindow keeps the window and its state for the next restore, so this restore must
    // follow directly to arrange the other windows around it.
    if (restored)
        layout->restore(layoutMode);
    else if (window)
    {
        window->show();
        window->toFront();
    }
    setFlag(kCaptureScreenSize, false);
    return restored;
}

void UWindowManager::openOrganizer()
{
    UWindowManagerController::open();
}

UMenu* UWindowManager::createWorkspacesMenu()
{
    auto* menu = new UMenu(workspacesTitle.text(), UMenuItem::kEnabledFixed | UMenuItem::kUntidied, nullptr);
    fillWorkspacesMenu(menu);
    // Remembered without a reference so that updateMenus can refill it. A menu that goes away must
    // be taken out with forgetMenu first, or the next update would touch freed memory.
    workspaceMenus.push_back(menu);
    return menu;
}

void UWindowManager::fillWorkspacesMenu(UMenu* menu)
{
    if (!menu)
        return;
    auto withKey = [](UMenuItem* item, const char* name)
    {
        // Looks up the key assigned at present instead of reading kDefaultKeys, so the menu shows
        // what is in force. A command without character or key leaves the item without a shortcut.
        CommandMenuEntry entry;
        if (item && lookUpCommandForMenu("Workspaces", name, entry) && (entry.shortcut.character != 0 || entry.shortcut.virtualKey != 0))
            item->setShortcut(entry.shortcut);
    };
    const bool locked = activeWorkspace && activeWorkspace->isLocked();
    UMenuItem* lock = menu->addItem(locked ? unlockText.text() : lockText.text(), kLockTag, this);
    lock->setEnabled(activeWorkspace != nullptr);
    withKey(lock, "Lock/Unlock Active Workspace");
    withKey(menu->addItem(newWorkspaceText.text(), kNewWorkspaceTag, this), "New");
    withKey(menu->addItem(organizeText.text(), kOrganizeMoreTag, this), "Organize");
    menu->addItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    for (std::int32_t n = 1; n <= workspaceCount(); ++n)
    {
        // Nine workspaces are listed at most. With twelve, items 1 to 9 are followed by "More...",
        // which opens the organizer.
        if (n == 10)
        {
            menu->addItem(moreText.text(), kOrganizeMoreTag, this);
            break;
        }
        UWindowLayout* workspace = workspaceAt(n - 1);
        String title;
        // A period after the number marks a locked workspace, as in windowMenuTitle.
        title.printf8(workspace->isLocked() ? "(%d.) - " : "(%d) - ", n);
        title.append(workspace->getName());
        // performTag subtracts kFirstWorkspaceTag to get the index back, so that constant has to
        // be kNewWorkspaceTag + 1 for item n to reach index n - 1.
        UMenuItem* item = menu->addItem(title.text16(), kNewWorkspaceTag + n, this);
        item->setFlag(UMenuItem::kChecked, workspace == activeWorkspace);
        // Must agree with interpret: when IDs are used, the second workspace with ID 5 shows the
        // key of "Workspace 5", because that command will activate it. IDs outside 1 to 9 have no
        // such command.
        const std::int32_t key = hasFlag(kUseLayoutIDs) ? workspace->getID() : n;
        if (key >= 1 && key <= 9)
        {
            String name;
            name.printf8("Workspace %d", key);
            withKey(item, name.text8());
        }
    }
}

void UWindowManager::forgetMenu(UMenu* menu)
{
    workspaceMenus.erase(std::remove(workspaceMenus.begin(), workspaceMenus.end(), menu), workspaceMenus.end());
}

String UWindowManager::windowMenuTitle() const
{
    String title(windowTitle.text());
    // With the second workspace active the title is "Window (2)", or "Window (2.)" when it is
    // locked. With menus off or no active workspace it stays plain.
    if (hasFlag(kMenusEnabled) && activeWorkspace)
    {
        String number;
        number.printf8(activeWorkspace->isLocked() ? " (%d.)" : " (%d)", activeIndex() + 1);
        title.append(number);
    }
    return title;
}

void UWindowManager::updateMenus()
{
    if (!enabled)
        return;
    for (UMenu* menu : workspaceMenus)
    {
        // Filling appends items, so the old ones are removed first. With menus switched off the
        // menu stays empty and disabled.
        menu->removeAll();
        if (hasFlag(kMenusEnabled))
            fillWorkspacesMenu(menu);
        menu->setEnabled(hasFlag(kMenusEnabled));
    }
    const String title = windowMenuTitle();
    auto retitle = [&title](UMenuBar* bar)
    {
        UMenu* windowMenu = bar ? bar->getWindowMenu() : nullptr;
        if (windowMenu && !windowMenu->getTitle().equals(title))
            windowMenu->setTitle(title.text16());
    };
    // A main menu bar, where the controller has one, is the only one to retitle. Otherwise the
    // menu bar of each window on the desktop gets the title, and windows without one are passed
    // over.
    UController* controller = UController::get();
    if (controller && controller->getMainMenuBar())
        retitle(controller->getMainMenuBar());
    else if (UDesktop* desktop = UDesktop::get())
        for (UWindow* window : desktop->getWindows())
            retitle(window->getMenuBar());
    changed(1);
}

// ---- Messages ----

void UWindowManager::performTag(std::int32_t tag)
{
    // Tags in the layout and workspace ranges become indexes by subtracting the first tag. An
    // index without an entry does no harm, since the methods called check it.
    if (tag == kNewLayoutTag)
        newLayout(true);
    else if (tag == kOrganizeTag || tag == kOrganizeMoreTag)
        openOrganizer();
    else if (tag >= kFirstLayoutTag && tag <= kLastLayoutTag)
        restoreLayout(tag - kFirstLayoutTag);
    else if (tag == kRecaptureTag)
        recaptureLayout();
    else if (tag == kNewWorkspaceTag)
        newWorkspace(true);
    else if (tag >= kFirstWorkspaceTag && tag <= kLastWorkspaceTag)
        activateWorkspace(tag - kFirstWorkspaceTag);
    else if (tag == kLockTag)
        toggleWorkspaceLock(activeIndex());
}

std::int32_t UWindowManager::interpret(FMessage* message)
{
    if (!hasFlag(kMenusEnabled))
        return 0;
    CmObject* action = message->getObject("Action");
    if (!action)
        return -1;
    FString category, name;
    // A missing or unreadable action gives -1, a category of another handler 0, and a category
    // handled here 1 even if the command had no effect.
    if (!readActionNames(action, category, name))
        return -1;
    const bool byID = hasFlag(kUseLayoutIDs);
    if (category.equals8("Window Layout"))
    {
        if (name.equals8("New"))
            newLayout(true);
        else if (name.equals8("Recapture"))
            recaptureLayout();
        else if (name.equals8("Organize"))
            openOrganizer();
        else if (name.compare(0, String("Layout"), 6) == 0)
        {
            // "Layout 3" gives 3, which means the layout with ID 3 when IDs are used and index 2
            // otherwise.
            const std::int32_t number = numberAfter(name, 7);
            if (number > 0)
                restoreLayout(byID ? indexOfID(number, false) : number - 1);
        }
        return 1;
    }
    // The names are those of kDefaultKeys. A name that is none of the commands and carries no
    // positive number selects the first workspace.
    if (category.equals8("Workspaces"))
    {
        if (name.equals8("New"))
            newWorkspace(true);
        else if (name.equals8("Lock/Unlock Active Workspace"))
            toggleWorkspaceLock(activeIndex());
        else if (name.equals8("Organize"))
            openOrganizer();
        else if (name.compare(0, String("Workspace"), 9) == 0 && numberAfter(name, 10) > 0)
        {
            const std::int32_t number = numberAfter(name, 10);
            activateWorkspace(byID ? indexOfID(number, true) : number - 1);
        }
        else
            activateWorkspace(0);
        return 1;
    }
    return 0;
}

std::int32_t UWindowManager::receiveMessage(FMessage* message)
{
    if (!enabled || !message)
        return -1;
    if (message->isNamed("MenuSelect"))
    {
        if (!hasFlag(kMenusEnabled))
            return -1;
        performTag(static_cast<std::int32_t>(message->getInt("Tag")));
        return 1;
    }
    if (message->isNamed("MenuCanSelect"))
    {
        if (!hasFlag(kMenusEnabled))
            return 0;
        // Only the lock item depends on state: it cannot be chosen without an active workspace.
        return static_cast<std::int32_t>(message->getInt("Tag")) == kLockTag && !activeWorkspace ? 0 : 1;
    }
    if (message->isNamed("Interpret"))
        return interpret(message);
    return 0;
}
