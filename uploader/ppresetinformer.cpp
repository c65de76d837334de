/*
 * Feeds banks and presets to tree viewers and turns what the user does there into applied presets.
 * The base class supplies names, icons and sub-entries; the choice informer adds a filter shared
 * by its instances, marks the active preset and applies presets. Selecting an entry starts a timer
 * whose message applies the preset or opens the bank, while activating an entry acts at once. A
 * new filter reloads the tree, after which refreshTree selects the active preset again and
 * discards the pending selection that its own selecting may have caused.
 */
#include "uploader/ppresetinformer.h"

#include "base/cmarray.h"
#include "base/cmiterator.h"
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/fmessenger.h"
#include "editing/commands/gapplication.h"
#include "editing/trees/gtree.h"
#include "editing/trees/gtreeentry.h"
#include "editing/trees/gtreeselection.h"
#include "editing/trees/gtreeviewerbase.h"
#include "files/translatedtext.h"
#include "ui/controls/ucolumnlist.h"
#include "ui/graphics/uskinbitmap.h"
#include "ui/shell/utimer.h"
#include "ui/shell/uwindow.h"
#include "ui/values/ustringvalue.h"
#include "uploader/pbrowsepreset.h"
#include "uploader/pdevicenode.h"
#include "uploader/ppresetbank.h"

#include <memory>

namespace
{
const TranslatedText patchBanksText("Patch Banks");

// Shared by every browser of the run: the next one opens with it.
FString& filterText()
{
    static FString text;
    return text;
}

bool holdsFilter(const ConstString& name)
{
    // A hit at the very start is position 0, hence the comparison with >= 0.
    return filterText().isEmpty() || name.findFirst(0, filterText()) >= 0;
}

// The node's choice: its preset choice value's value, else the bank's.
std::int32_t currentChoiceOf(PDeviceNode* node, PPresetBank* bank)
{
    if (UValue* value = node->getPresetChoiceValue())
        return value->getValue();
    return bank->getCurrentChoice(node);
}

// The list takes over one reference for each object. New preset objects bring their own from new,
// but banks are borrowed from their owner and need an extra one.
void addWithReference(CmContainer& list, CmObject* object)
{
    object->addRef();
    list.add(object);
}

// The tree's root entry takes over the reference it is given.
GTree* treeOn(CmObject* start)
{
    if (start)
        start->addRef();
    return new GTree(String(), start, GTree::kTakesData);
}
} // namespace

// ---- PPresetInformerBase ----

PPresetInformerBase::PPresetInformerBase(CmObject* start) : GTreeInformer(treeOn(start), 3)
{
    tree->release(); // held by this informer only
}

PPresetInformerBase::~PPresetInformerBase()
{
    for (USkinBitmap* icon : {presetIcon, bankIcon})
        if (icon)
            icon->release();
}

UBitmap* PPresetInformerBase::skinIcon(USkinBitmap*& slot, const char* name)
{
    // The bitmap is kept even when it turns out invalid, so a picture the skin lacks is not
    // created anew for each entry; the caller gets null instead.
    if (!slot)
        slot = new USkinBitmap(name);
    return slot->isValid() ? slot : nullptr;
}

bool PPresetInformerBase::getEntryIcon(GTreeEntry* entry, bool, UBitmap*& icon)
{
    CmObject* data = entry ? entry->getDataObject() : nullptr;
    // Cleared first, so entries that are neither preset nor bank report no icon and leave no stale
    // pointer.
    icon = nullptr;
    if (dynamic_cast<PBrowsePreset*>(data))
        icon = skinIcon(presetIcon, "bmDevtreePresetOpen");
    else if (PPresetBank::cast(data))
        icon = skinIcon(bankIcon, "bmDevtreePresetSlotOpen");
    return icon != nullptr;
}

bool PPresetInformerBase::setupColumns(CmObject*, UColumnList& columns, std::int32_t)
{
    columns.clear();
    return columns.addColumn(kColumnWidth, patchBanksText.text()) != nullptr;
}

bool PPresetInformerBase::getDisplayName(CmObject* dataObject, String& out)
{
    if (PDeviceNode* node = PDeviceNode::cast(dataObject))
        out.assign(node->getTitle());
    else if (PPresetBank* bank = PPresetBank::cast(dataObject))
        out.assign(bank->getName());
    else if (auto* preset = dynamic_cast<PBrowsePreset*>(dataObject))
        out.assign(preset->getName());
    else if (auto* text = dynamic_cast<CmString*>(dataObject))
        out.assign(*text);
    else
        return false;
    return true;
}

bool PPresetInformerBase::isExpandable(CmObject* dataObject, GTreeEntry*)
{
    return PDeviceNode::cast(dataObject) || PPresetBank::cast(dataObject);
}

bool PPresetInformerBase::getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t&)
{
    if (PDeviceNode* node = PDeviceNode::cast(dataObject))
    {
        if (PPresetBank* bank = node->getPresetBank(0))
            addWithReference(list, bank);
        // A node without a bank is still a known object with an empty list; false is kept for
        // types this informer does not handle.
        return true;
    }
    PPresetBank* bank = PPresetBank::cast(dataObject);
    if (!bank)
        return false;
    for (std::int32_t i = 0; i < bank->countSubBanks(); ++i)
        if (PPresetBank* sub = bank->getSubBank(i))
            addWithReference(list, sub);
    // Each entry remembers its bank and its position in that bank, not the running number, which
    // isActivePreset works out from the bank's first index.
    for (std::int32_t i = 0; i < bank->countPresets(); ++i)
        list.add(new PBrowsePreset(bank->getPresetName(i), bank, i));
    return true;
}

std::int32_t PPresetInformerBase::hasSubObjects(CmObject* dataObject, bool)
{
    if (PDeviceNode::cast(dataObject))
        return 1;
    // Only sub-banks count here, so a bank that holds nothing but presets gives 0. The choice
    // informer overrides this for the root and while a filter is set.
    if (PPresetBank* bank = PPresetBank::cast(dataObject))
        return bank->countSubBanks() > 0 ? 1 : 0;
    return 0;
}

PDeviceNode* PPresetInformerBase::getDeviceNode(GTreeEntry* entry)
{
    // The search starts at the entry itself and climbs, so the nearest node wins; a null entry
    // gives null.
    for (; entry; entry = entry->getParentEntry())
        if (PDeviceNode* node = PDeviceNode::cast(entry->getDataObject()))
            return node;
    return nullptr;
}

// ---- PPresetChoiceInformer ----

PPresetChoiceInformer::PPresetChoiceInformer(PPresetBank* bank, PDeviceNode* node)
    : PPresetInformerBase(bank), node(node)
{
}

PPresetChoiceInformer::PPresetChoiceInformer(const PPresetChoiceInformer& other)
    : PPresetInformerBase(other), node(other.node)
{
}

PPresetChoiceInformer::~PPresetChoiceInformer()
{
    // Stopped first, as the timer sends its message to this object.
    if (timer)
        UTimer::stop(timer);
    for (USkinBitmap* icon : {activeIcon, normalIcon})
        if (icon)
            icon->release();
    // A "WantFocus" still waiting must not reach an informer that is gone.
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(static_cast<FObject*>(this));
}

const FString& PPresetChoiceInformer::getFilter()
{
    return filterText();
}

// Null when the tree has no root or the root shows something other than a bank.
PPresetBank* PPresetChoiceInformer::topBank() const
{
    return tree && tree->getRoot() ? PPresetBank::cast(tree->getRoot()->getDataObject()) : nullptr;
}

bool PPresetChoiceInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& icon)
{
    if (!entry || !dynamic_cast<PBrowsePreset*>(entry->getDataObject()))
        return PPresetInformerBase::getEntryIcon(entry, open, icon);
    // Worked out at each call, so a redraw is enough to move the mark after another preset was
    // applied.
    icon = isActivePreset(entry) ? skinIcon(activeIcon, "bmPresetSelectIcon")
                                 : skinIcon(normalIcon, "bmPresetNormalIcon");
    return icon != nullptr;
}

bool PPresetChoiceInformer::isExpandable(CmObject* dataObject, GTreeEntry* parentEntry)
{
    return (tree && tree->getRoot() && dataObject == tree->getRoot()->getDataObject()) ||
           PPresetInformerBase::isExpandable(dataObject, parentEntry);
}

std::int32_t PPresetChoiceInformer::hasSubObjects(CmObject* dataObject, bool onlyExpandable)
{
    // The root reports sub-entries whatever it holds, even a bank with presets only, so the
    // browser can open it.
    if (tree && tree->getRoot() && dataObject == tree->getRoot()->getDataObject())
        return 1;
    // Under a filter a bank without sub-banks must be expandable too, or the presets that matched
    // in it could not be reached.
    if (!filterText().isEmpty() && PPresetBank::cast(dataObject))
        return 1;
    return PPresetInformerBase::hasSubObjects(dataObject, onlyExpandable);
}

// Tests the bank and its ancestors, but not the top bank: a match there would let through every
// preset of the tree. With the filter "Bass", a bank "Old" inside a bank "Bass" passes because of
// its parent.
bool PPresetChoiceInformer::passesByBankName(PPresetBank* bank) const
{
    PPresetBank* top = topBank();
    for (PPresetBank* level = bank; level && level != top; level = PPresetBank::cast(level->getParent()))
        if (holdsFilter(level->getName()))
            return true;
    return false;
}

// A matching bank is added whole and not searched further, while a bank that does not match is
// searched and left out itself. With the filter "Bass", a bank "Bass" inside "Keys" thus appears
// directly under the root.
void PPresetChoiceInformer::collectMatchingBanks(PPresetBank* bank, CmContainer& list) const
{
    for (std::int32_t i = 0; i < bank->countSubBanks(); ++i)
    {
        PPresetBank* sub = bank->getSubBank(i);
        if (!sub)
            continue;
        if (holdsFilter(sub->getName()))
            addWithReference(list, sub);
        else
            collectMatchingBanks(sub, list);
    }
}

bool PPresetChoiceInformer::getSubObjects(CmObject* dataObject, CmContainer& list, std::int32_t& outFlags)
{
    if (filterText().isEmpty())
        return PPresetInformerBase::getSubObjects(dataObject, list, outFlags);
    if (PDeviceNode* owner = PDeviceNode::cast(dataObject))
    {
        if (PPresetBank* bank = owner->getPresetBank(0))
            addWithReference(list, bank);
        return true;
    }
    PPresetBank* bank = PPresetBank::cast(dataObject);
    if (!bank)
        return false;
    // Below the root only banks that matched, or lie inside one that did, are reached, so their
    // sub-banks are listed without another test.
    if (bank == topBank())
        collectMatchingBanks(bank, list);
    else
        for (std::int32_t i = 0; i < bank->countSubBanks(); ++i)
            if (PPresetBank* sub = bank->getSubBank(i))
                addWithReference(list, sub);
    // Null marks the end of the matching presets. Each one comes with the reference from new,
    // which passes to the list.
    for (std::int32_t n = 0;; ++n)
    {
        PBrowsePreset* preset = presetAt(bank, n);
        if (!preset)
            break;
        list.add(preset);
    }
    return true;
}

PDeviceNode* PPresetChoiceInformer::getDeviceNode(GTreeEntry* entry)
{
    PDeviceNode* found = PPresetInformerBase::getDeviceNode(entry);
    // The tree normally starts at a bank, with no device node among its entries; the node given at
    // construction then stands in.
    return found ? found : node;
}

// Returns a new object that the caller owns. For presets "Pad", "Bass 1" and "Bass 2" with the
// filter "Bass" and no matching bank name, n = 1 skips "Pad", counts down to 0 at "Bass 1" and
// returns "Bass 2" with its real position 2, so that selecting it reaches the right preset.
PBrowsePreset* PPresetChoiceInformer::presetAt(PPresetBank* bank, std::int32_t n)
{
    if (!bank || n < 0)
        return nullptr;
    const bool all = filterText().isEmpty() || passesByBankName(bank);
    for (std::int32_t i = 0; i < bank->countPresets(); ++i)
    {
        const char16_t* name = bank->getPresetName(i);
        if (!all && !holdsFilter(ConstString(name ? name : u"")))
            continue;
        if (n-- == 0)
            return new PBrowsePreset(name, bank, i);
    }
    return nullptr;
}

bool PPresetChoiceInformer::isActivePreset(GTreeEntry* entry)
{
    auto* preset = entry ? dynamic_cast<PBrowsePreset*>(entry->getDataObject()) : nullptr;
    PDeviceNode* owner = preset ? getDeviceNode(entry) : nullptr;
    PPresetBank* bank = preset ? preset->getBank() : nullptr;
    if (!owner || !bank)
        return false;
    const std::int32_t current = currentChoiceOf(owner, bank);
    // A position past the bank's presets stands for no preset and is active only when the choice
    // is -1. Otherwise the numbers are compared: first index 12 plus position 3 is active for
    // choice 15.
    if (preset->getIndex() >= bank->countPresets())
        return current == -1;
    return current == bank->getFirstIndex() + preset->getIndex();
}

bool PPresetChoiceInformer::applyPreset(GTreeEntry* entry)
{
    auto* preset = entry ? dynamic_cast<PBrowsePreset*>(entry->getDataObject()) : nullptr;
    PDeviceNode* owner = preset ? getDeviceNode(entry) : nullptr;
    if (!owner || !preset->getBank())
        return false;
    return preset->getBank()->selectPreset(preset->getIndex(), owner);
}

bool PPresetChoiceInformer::activateEntry(GTreeEntry* entry, std::int32_t flags)
{
    if (!entry)
        return false;
    if (dynamic_cast<PBrowsePreset*>(entry->getDataObject()))
    {
        // The active preset is not applied a second time; the browser closes for it even without
        // kCloseAfterApply.
        if (isActivePreset(entry))
        {
            closeBrowserWindow();
            return true;
        }
        // When the bank refuses the preset, the browser stays open.
        if (!applyPreset(entry))
            return false;
        if (flags & kCloseAfterApply)
            closeBrowserWindow();
        else
            redrawViewers();
        return true;
    }
    // Anything but a preset is toggled, whereas the timer path in receiveMessage only opens it.
    if (tree)
        tree->openEntry(entry, !entry->hasFlags(GTreeEntry::kOpen));
    redrawViewers();
    return true;
}

bool PPresetChoiceInformer::activateFocusEntry(std::int32_t flags)
{
    // The first viewer with a focus entry decides; later ones are not asked.
    for (std::int32_t i = 0; i < countViewers(); ++i)
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer(i)); viewer && viewer->getFocusEntry())
            return activateEntry(viewer->getFocusEntry(), flags);
    return false;
}

void PPresetChoiceInformer::selectionChanged(CmObject*)
{
    // Restarting the delay means that moving quickly through the tree applies only the entry on
    // which the user comes to rest.
    if (timer)
        timer->restart();
    else
        timer = new UTimer(this, 0, kSelectionDelayMs);
    selectionPending = true;
}

std::int32_t PPresetChoiceInformer::receiveMessage(FMessage* message)
{
    // The timer object is compared as well, so messages of other timers go on to the base class.
    if (message && message->isNamed("Timer") && timer && message->getObject("Timer") == timer)
    {
        // One delay gives one message: the timer is dropped here, and the next selectionChanged
        // makes a new one.
        UTimer::stop(timer);
        timer = nullptr;
        if (!selectionPending)
            return 1;
        selectionPending = false;
        GTreeEntry* selected = nullptr;
        for (std::int32_t i = 0; i < countViewers() && !selected; ++i)
            if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer(i)))
            {
                // The iterator is owned here; its first entry is taken, and null moves the search
                // on to the next viewer.
                std::unique_ptr<CmIterator> it(viewer->getTreeSelection()->newEntryIterator());
                selected = static_cast<GTreeEntry*>(it->next());
            }
        if (!selected)
            return 1;
        bool done = false;
        if (dynamic_cast<PBrowsePreset*>(selected->getDataObject()))
            done = !isActivePreset(selected) && applyPreset(selected);
        else if (tree)
            done = tree->openEntry(selected, true);
        if (done)
            redrawViewers();
        return 1;
    }
    if (message && message->isNamed("WantFocus"))
    {
        for (std::int32_t i = 0; i < countViewers(); ++i)
            if (auto* viewer = dynamic_cast<UView*>(getViewer(i)))
                viewer->takeFocus();
        return 1;
    }
    return PPresetInformerBase::receiveMessage(message);
}

void PPresetChoiceInformer::updateFrom(CmObject* changed, std::int32_t message)
{
    // Any string value that reports here is taken as the filter field's, whatever the message.
    // Repeated reports cost little, since setFilter stops at an unchanged text.
    if (changed && changed->isTypeOf("UStringValue", true))
    {
        String text;
        static_cast<UStringValue*>(changed)->toString(text);
        setFilter(text);
        return;
    }
    PPresetInformerBase::updateFrom(changed, message);
}

void PPresetChoiceInformer::setFilter(const ConstString& text)
{
    if (filterText().equals(text))
        return;
    if (GApplication* application = GApplication::get())
        application->recordUsage("DevicePresetChoice", "Set filter", 1);
    // Must be set before the reload, because getSubObjects reads the shared text to decide what to
    // list.
    filterText().assign(text);
    // The top entry's sub-entries are loaded again through the new filter.
    if (tree && tree->getRoot())
        tree->reloadEntry(tree->getRoot());
    // The focus is not asked for, so that the user can go on typing in the filter field.
    refreshTree(false);
    redrawViewers();
}

void PPresetChoiceInformer::refreshTree(bool wantFocus)
{
    GTreeEntry* root = tree ? tree->getRoot() : nullptr;
    if (!root)
        return;
    // Everything is loaded, so that the active preset is found wherever it
    // lies; without a filter the banks then start closed, with one they stay
    // open on what matched.
    tree->openAll(true);
    if (filterText().isEmpty())
        tree->openAll(false);
    ActivePresetFilter filter(*this);
    CmArray found(0, 1);
    tree->collectEntries(filter, found);
    // Null when the filter hides the active preset or no preset is chosen; the root is selected
    // instead.
    auto* active = static_cast<GTreeEntry*>(found.at(0));
    // The banks that hold the active preset are opened, so that it shows.
    for (GTreeEntry* up = active ? active->getParentEntry() : nullptr; up; up = up->getParentEntry())
        if (!up->hasFlags(GTreeEntry::kOpen))
            tree->openEntry(up, true);
    GTreeEntry* shown = active ? active : root;
    for (std::int32_t i = 0; i < countViewers(); ++i)
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer(i)))
            viewer->selectEntry(shown, false, true, true);
    // Selecting is not the user's choice: nothing is applied for it.
    selectionPending = false;
    // Selecting above may have started the delay through selectionChanged; left running, it would
    // end in a needless message.
    if (timer)
    {
        UTimer::stop(timer);
        timer = nullptr;
    }
    if (wantFocus)
        if (FMessenger* messenger = FMessenger::instance())
            messenger->post(static_cast<FObject*>(this), new FMessage("WantFocus"));
}

bool ActivePresetFilter::matches(CmObject* entry)
{
    // The cast relies on the filter being used only with GTree::collectEntries, which hands it
    // tree entries.
    return informer.isActivePreset(static_cast<GTreeEntry*>(entry));
}

void PPresetChoiceInformer::redrawViewers()
{
    for (std::int32_t i = 0; i < countViewers(); ++i)
        if (auto* viewer = dynamic_cast<UView*>(getViewer(i)))
            viewer->invalidate();
}

void PPresetChoiceInformer::closeBrowserWindow()
{
    for (std::int32_t i = 0; i < countViewers(); ++i)
        if (auto* viewer = dynamic_cast<UView*>(getViewer(i)))
            if (auto* window = dynamic_cast<UWindow*>(viewer->getRootView()))
            {
                // The close is posted because this can run inside a call from that very window, as
                // when its updateFrom activates the focus entry. The first viewer that sits in a
                // window settles which one closes.
                window->postClose();
                return;
            }
}
