/*
 * Builds a panel from a list of settings items and keeps the user's choice of which are shown, in
 * what order, or which variant replaces them. That state lives in the entry list and the current
 * variant index; menu choices, presets and stored defaults change it, and rebuild turns it into
 * sub-views. The stored setup is read once, on the first attach. Restoring a setup changes only
 * the state, so whoever restores must rebuild afterwards. Storing happens only when the owner
 * calls saveSetup.
 */
#include "ui/controls/ucustomview.h"

#include "base/cmlinkedlist.h"
#include "base/cmobjectfilter.h"
#include "base/cmstring.h"
#include "base/fmessage.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/translatedtext.h"
#include "ui/controls/contextmenuitems.h"
#include "ui/controls/customviewpresets.h"
#include "ui/controls/ucustomviewsetupcontroller.h"
#include "ui/description/ucustomviewsettings.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/values/icontroller.h"
#include "ui/values/ukeycode.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>
#include <set>

namespace
{
constexpr const char* kSetupKey = "Setup";
constexpr const char* kVariantKey = "Variant";
constexpr std::uint16_t kVariantFlag = UCustomViewSettings::kVariant;
// The setup dialog's window style.
constexpr std::uint32_t kSetupDialogStyle = 0x2000;
} // namespace

UCustomView::UCustomView(const Rect& frame, UCustomViewSettings* settings, UIWizard& wizard,
                         IController* controller)
    : UView(frame), settings(settings), wizard(wizard), controller(controller)
{
    // Paired with the release in the destructor. The item pointers kept below are not counted one
    // by one, so the settings have to stay alive as long as the view.
    settings->addRef();
    for (std::int32_t i = 0; i < settings->countItems(); ++i)
    {
        // Variants go into a list of their own and take no item index: for an item, a variant and
        // another item, the second item has index 1.
        UCustomSettingsItem* item = settings->itemAt(i);
        if (item->getFlags() & kVariantFlag)
            variants.push_back(item);
        else
            items.push_back({item, (item->getFlags() & kHidden) != 0});
    }
    // Marks the view as taking right clicks itself, which the onMouseDown of an enclosing custom
    // view looks for.
    if (!(settings->style & kHostMenu))
        setFlag(kRightClicks, true);
}

UCustomView::~UCustomView()
{
    settings->release();
}

UCustomSettingsItem* UCustomView::itemAt(std::int32_t index) const
{
    return index >= 0 && index < countItems() ? items[static_cast<std::size_t>(index)].item : nullptr;
}

bool UCustomView::isItemHidden(std::int32_t index) const
{
    return index >= 0 && index < countItems() && items[static_cast<std::size_t>(index)].hidden;
}

bool UCustomView::isFixed(const UCustomSettingsItem& item) const
{
    return (item.getFlags() & kFixed) != 0;
}

bool UCustomView::isAvailable(const UCustomSettingsItem& item) const
{
    if (item.getCondition().isEmpty())
        return true;
    // Evaluated afresh on each call, so an item can come or go between two rebuilds without any
    // change to the setup.
    return wizard.evaluateCondition(String(item.getCondition()).text8(), controller);
}

UView* UCustomView::buildItem(const UCustomSettingsItem& item)
{
    IController* itemController = controller;
    // An item without a sub-controller, or one whose sub-controller is not found, is built with
    // the view's own controller.
    if (controller && !item.controller.isEmpty())
        if (IController* sub = controller->getSubController(String(item.controller).text8()))
            itemController = sub;
    UIViewBuilder builder(wizard);
    String name(item.getName());
    UView* view = builder.buildTemplate(name.text8(), itemController);
    if (!view && !item.alternative.isEmpty())
        view = builder.buildTemplate(String(item.alternative).text8(), itemController);
    return view;
}

void UCustomView::setItemHidden(std::int32_t index, bool hidden)
{
    if (index < 0 || index >= countItems())
        return;
    if (hidden)
    {
        // Counts the items that are shown and not fixed; conditions play no part. With A shown and
        // B hidden the count is 1, so hiding A is refused, while hiding B again passes and changes
        // nothing.
        std::int32_t visible = 0;
        for (const Entry& entry : items)
            if (!entry.hidden && !isFixed(*entry.item))
                ++visible;
        if (visible <= 1 && !items[static_cast<std::size_t>(index)].hidden)
            return;
    }
    items[static_cast<std::size_t>(index)].hidden = hidden;
    rebuild();
}

void UCustomView::showAll()
{
    // Leaves the variant as well, since rebuild would otherwise go on showing it in place of the
    // items.
    currentVariant = -1;
    for (Entry& entry : items)
        entry.hidden = false;
    rebuild();
}

bool UCustomView::isItemFixed(std::int32_t index) const
{
    const UCustomSettingsItem* item = itemAt(index);
    return item && isFixed(*item);
}

bool UCustomView::isItemAvailable(std::int32_t index) const
{
    const UCustomSettingsItem* item = itemAt(index);
    return item && isAvailable(*item);
}

void UCustomView::moveItem(std::int32_t from, std::int32_t to)
{
    if (from < 0 || from >= countItems() || to < 0 || to >= countItems() || from == to)
        return;
    // Copied first, because the erase shifts the entries. Moving 0 to 2 in A, B, C leaves B, C and
    // then gives B, C, A, so "to" is the final index. There is no rebuild here: the caller has to
    // do it once its moves are done.
    const Entry moved = items[static_cast<std::size_t>(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, moved);
}

void UCustomView::setCurrentVariant(std::int32_t variant)
{
    // Any index out of range becomes -1, which stands for showing the items.
    currentVariant = variant >= 0 && variant < countVariants() ? variant : -1;
    rebuild();
}

void UCustomView::rebuild()
{
    // Takes the front view each time, as every removal changes the list being walked.
    while (!subViews.empty())
    {
        UView* view = subViews.front();
        removeView(view);
        view->release();
    }
    // Settings made of variants alone have no items to fall back on, so the first variant is
    // shown; choosing -1 there leads back to 0.
    if (items.empty() && currentVariant < 0 && !variants.empty())
        currentVariant = 0;
    if (currentVariant >= 0)
    {
        if (UView* view = buildItem(*variants[static_cast<std::size_t>(currentVariant)]))
        {
            const Rect& built = view->getFrame();
            // The view takes the variant's size but keeps its own top left corner: at (10, 20)
            // with a variant of 300 by 40 it becomes (10, 20, 310, 60). The variant's view is
            // added only after this resize, at the origin.
            Rect r(frame.left, frame.top, frame.left + built.width(), frame.top + built.height());
            if (parent)
                parent->setSubViewFrame(this, r, true);
            else
                setFrame(r, false);
            view->setFrame(Rect(0, 0, built.width(), built.height()), false);
            addView(view);
        }
    }
    else
    {
        const bool column = (settings->style & kVertical) != 0;
        Rect covered;
        bool any = false;
        for (const Entry& entry : items)
        {
            // The fixed flag wins over the hidden flag, but a false condition leaves out even a
            // fixed item.
            if ((entry.hidden && !isFixed(*entry.item)) || !isAvailable(*entry.item))
                continue;
            UView* view = buildItem(*entry.item);
            if (!view)
                continue;
            const Rect& built = view->getFrame();
            // Each view starts at the edge of the area covered so far, so skipped items leave no
            // gap. After a view of 50 by 20, the next one goes to (50, 0) in a row and to (0, 20)
            // in a column. The panel's own frame is not changed in this branch.
            const Point at = !any     ? Point(0, 0)
                             : column ? Point(covered.left, covered.bottom)
                                      : Point(covered.right, covered.top);
            const Rect placed(at.x, at.y, at.x + built.width(), at.y + built.height());
            view->setFrame(placed, false);
            if (any)
                covered.join(placed);
            else
                covered = placed;
            any = true;
            addView(view);
        }
    }
    invalidate();
    if ((settings->style & kSizeWindow) && getWindow())
        getWindow()->sizeToFit(0, 0);
}

namespace
{
// One item's entry of a stored setup.
void storeItemSetup(FAttributes& attributes, const UCustomSettingsItem& item, bool hidden,
                    std::int32_t position)
{
    auto* setup = new FAttributes;
    // "Hidden" is written only for a hidden item; restoreSetup takes a missing one as shown.
    if (hidden)
        setup->setInt64("Hidden", 1);
    setup->setInt64("Order", position);
    attributes.setObject(String(item.getName()).text8(), setup, true);
}
} // namespace

void UCustomView::storeSetup(FAttributes& attributes) const
{
    std::int32_t position = 0;
    // The position is the index in display order, and hidden items count too, so a hidden item
    // comes back to its place when it is shown again.
    for (const Entry& entry : items)
        storeItemSetup(attributes, *entry.item, entry.hidden, position++);
}

void UCustomView::restoreSetup(FAttributes& attributes)
{
    const std::int32_t count = countItems();
    // order[i] is the new position of the item now at i. Hidden flags are taken item by item, but
    // the order is taken as a whole or not at all: one missing entry, missing position, repeated
    // position or moved fixed item clears reorder.
    std::vector<std::int32_t> order(static_cast<std::size_t>(count), -1);
    std::set<std::int32_t> used;
    bool reorder = true;
    for (std::int32_t i = 0; i < count; ++i)
    {
        Entry& entry = items[static_cast<std::size_t>(i)];
        FAttributes* setup = attributes.getAttributes(String(entry.item->getName()).text8());
        if (!setup)
        {
            reorder = false;
            continue;
        }
        std::int64_t hidden = 0;
        // An item without an entry never gets here and keeps the flag it has.
        entry.hidden = !isFixed(*entry.item) && setup->getInt64("Hidden", hidden) && hidden > 0;
        std::int64_t stored = 0;
        if (!setup->getInt64("Order", stored))
        {
            reorder = false;
            continue;
        }
        // Out of range: negative counts as 0, beyond the end is appended.
        const auto position = static_cast<std::int32_t>(std::clamp<std::int64_t>(stored, 0, count - 1));
        // Positions are compared after the clamp. With three items a stored 7 becomes 2, and if
        // another item has 2 as well, the stored order is dropped.
        if (!used.insert(position).second || (isFixed(*entry.item) && position != i))
            reorder = false;
        order[static_cast<std::size_t>(i)] = position;
    }
    bool differs = false;
    for (std::int32_t i = 0; i < count; ++i)
        differs = differs || order[static_cast<std::size_t>(i)] != i;
    if (reorder && differs)
    {
        // At this point the positions are distinct and in range, so every null placeholder is
        // overwritten. Stored positions 2, 0, 1 for A, B, C give B, C, A.
        std::vector<Entry> sorted(items.size(), Entry{nullptr, false});
        for (std::int32_t i = 0; i < count; ++i)
            sorted[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] =
                items[static_cast<std::size_t>(i)];
        items.swap(sorted);
    }
    // A restored setup shows the items; loadSetup sets a stored variant only after this call, or
    // it would be lost here.
    currentVariant = -1;
}

CmObject* UCustomView::createPreset() const
{
    auto* setup = new FAttributes;
    storeSetup(*setup);
    return setup;
}

bool UCustomView::applyPreset(CmObject* preset)
{
    // The type check has to come before the static_cast below, as a preset arrives as a plain
    // CmObject.
    if (!preset || !preset->isTypeOf("FAttributes", true))
        return false;
    restoreSetup(*static_cast<FAttributes*>(preset));
    // Rebuilt before the dependents are told, so they find the new views in place.
    rebuild();
    changed(1);
    return true;
}

String UCustomView::getPresetCategory() const
{
    return String(settings->getName());
}

void UCustomView::saveSetup()
{
    if (settings->getName().isEmpty())
        return;
    FDefaults* group = FDefaultPool::instance().getDefaults(String(settings->getName()).text8(), 0, true);
    if (!group)
        return;
    auto* setup = new FAttributes;
    storeSetup(*setup);
    group->setObject(kSetupKey, setup);
    // Also written as -1 while the items are shown, so that an earlier variant does not come back;
    // loadSetup skips negative values.
    group->setInt(kVariantKey, currentVariant);
}

void UCustomView::loadSetup()
{
    if (settings->getName().isEmpty())
        return;
    FDefaults* group = FDefaultPool::instance().getDefaults(String(settings->getName()).text8(), 0, false);
    if (!group)
        return;
    // Without a stored setup object the stored variant is not read either.
    auto* setup = static_cast<FAttributes*>(group->getObjectOfClass(kSetupKey, "FAttributes"));
    if (!setup)
        return;
    restoreSetup(*setup);
    std::int32_t variant = -1;
    if (group->getIntValue(kVariantKey, variant) && variant >= 0 && variant < countVariants())
        currentVariant = variant;
}

void UCustomView::fillMenu(CmObject* menu)
{
    std::int32_t offered = 0;
    for (std::int32_t i = 0; i < countItems(); ++i)
    {
        const Entry& entry = items[static_cast<std::size_t>(i)];
        if (isFixed(*entry.item) || !isAvailable(*entry.item))
            continue;
        // The tag is the item's index plus 1, counted over all items. Fixed and unavailable ones
        // are passed over but keep their number, so handleMenu can index the list directly.
        // Nothing is ticked while a variant is shown.
        ContextMenuItems::addItem(menu, String(entry.item->getTitle()).text16(), i + 1, this,
                                  currentVariant < 0 && !entry.hidden);
        ++offered;
    }
    if (offered > 0)
    {
        static TranslatedText showAllText("Show All");
        static TranslatedText defaultText("Default");
        ContextMenuItems::addSeparator(menu);
        ContextMenuItems::addItem(menu, showAllText.text(), kShowAllTag, this);
        ContextMenuItems::addItem(menu, defaultText.text(), kDefaultTag, this);
    }
    if (!variants.empty())
    {
        // The separator depends on what is already in the menu, so a menu that starts with the
        // variants has none at its top.
        if (ContextMenuItems::countItems(menu) > 0)
            ContextMenuItems::addSeparator(menu);
        for (std::int32_t v = 0; v < countVariants(); ++v)
            ContextMenuItems::addItem(menu,
                                      String(variants[static_cast<std::size_t>(v)]->getTitle()).text16(),
                                      kFirstVariantTag + v, this, v == currentVariant);
    }
    CustomViewPresets* presets = CustomViewPresets::get();
    const String category = getPresetCategory();
    if (presets && !category.isEmpty())
    {
        const std::vector<String> names = presets->presetNames(category.text16());
        // The limit keeps the preset tags between their neighbours: 21 presets use 2002 to 2022,
        // and 2023 is the setup entry.
        const auto count = std::min<std::size_t>(names.size(), kMaxMenuPresets);
        if (count > 0 && ContextMenuItems::countItems(menu) > 0)
            ContextMenuItems::addSeparator(menu);
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto tag = kFirstPresetTag + static_cast<std::int32_t>(i);
            ContextMenuItems::addItem(menu, names[i].text16(), tag, this);
        }
    }
    if (wizard.getDescription()->findTemplate(kSetupTemplate))
    {
        static TranslatedText setupText("Setup...");
        if (ContextMenuItems::countItems(menu) > 0)
            ContextMenuItems::addSeparator(menu);
        ContextMenuItems::addItem(menu, setupText.text(), kSetupTag, this);
    }
}

CmObject* UCustomView::buildMenu()
{
    static TranslatedText title("Customize View");
    CmObject* menu = ContextMenuItems::newMenu(title.text());
    if (menu)
        fillMenu(menu);
    return menu;
}

bool UCustomView::popupMenu(const Point& local)
{
    CmObject* menu = buildMenu();
    if (!menu)
        return false;
    // The view may go with its window while the menu is up.
    addRef();
    const bool shown = ContextMenuItems::popupMenu(menu, this, local);
    menu->release();
    release();
    return shown;
}

void UCustomView::sendResetState()
{
    if (!controller)
        return;
    auto* names = new CmLinkedList;
    // The list is set to own its strings, and the message is handed the list with true, so nothing
    // is released here.
    names->setOwnership(CmContainer::kOwning);
    if (currentVariant >= 0)
        names->add(new CmString(String(variants[static_cast<std::size_t>(currentVariant)]->getName())));
    else
        for (const Entry& entry : items)
            if (!entry.hidden)
                names->add(new CmString(String(entry.item->getName())));
    FMessage message("Reset State");
    message.setObject("Parent", this, false);
    message.setObject("Current Custom Item Names", names, true);
    controller->handleMessage(&message);
}

std::int32_t UCustomView::receiveMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isNamed("ContextMenu"))
    {
        // Into the host's menu only when the settings ask for it; otherwise
        // a right click pops the view's own menu.
        CmObject* menu = message->getObject("Menu");
        if (!menu || !(settings->style & kHostMenu) || (settings->style & kNoMenu))
            return 0;
        ContextMenuItems::addSubMenu(menu, buildMenu());
        return 2;
    }
    if (message->isNamed("UExpandViewAware"))
        return 1;
    if (message->isNamed("MenuCanSelect"))
    {
        // "Show All" has something to do only while an item is hidden or a
        // variant is shown; every other entry can always be chosen.
        if (message->getInt("Tag") != kShowAllTag)
            return 1;
        // A shown variant counts like a hidden item, because showAll also ends the variant.
        bool anyHidden = currentVariant >= 0;
        for (const Entry& entry : items)
            anyHidden = anyHidden || entry.hidden;
        return anyHidden ? 1 : 0;
    }
    if (message->isNamed("MenuSelect"))
    {
        handleMenu(static_cast<std::int32_t>(message->getInt("Tag")));
        return 1;
    }
    return 0;
}

bool UCustomView::onMouseDown(Point& local)
{
    ViewDesktop& desktop = ViewDesktop::get();
    const std::int32_t bothKeys = UKeyCode::kAlt | UKeyCode::kControl;
    if ((settings->style & kHostMenu) || desktop.getLastMouseButton() != kRightButton ||
        (desktop.getModifiers() & bothKeys) == bothKeys)
        return UView::onMouseDown(local);
    // A view inside that takes right clicks itself keeps them.
    UView* under = findViewAt(local, true, nullptr);
    // A copy goes to the base, which takes the point by reference; local has to stay unchanged for
    // the search and the conversion below.
    Point inside = local;
    if (under && under->hasFlag(kRightClicks) && UView::onMouseDown(inside))
        return true;
    // The innermost custom view under the point shows its menu.
    CmClassNameFilter customViews("UCustomView");
    auto* owner = static_cast<UCustomView*>(findViewAt(local, true, &customViews));
    Point at = local;
    // popupMenu expects the coordinates of the view it is called on, so for a nested view the
    // point goes through window coordinates.
    if (owner != this)
    {
        localToWindow(at);
        owner->windowToLocal(at);
    }
    owner->popupMenu(at);
    return true;
}

void UCustomView::handleMenu(std::int32_t tag)
{
    // Item tags turn back into an index by taking 1 off: tag 3 toggles the item at 2. The tags
    // count in display order, so they fit only the order the menu was built from.
    if (tag >= 1 && tag <= 1000 && tag <= countItems())
    {
        // Cleared before the toggle, so that the rebuild inside setItemHidden shows the items and
        // not the variant.
        currentVariant = -1;
        setItemHidden(tag - 1, !items[static_cast<std::size_t>(tag - 1)].hidden);
    }
    else if (tag == kShowAllTag)
        showAll();
    else if (tag >= kFirstVariantTag && tag < kFirstVariantTag + countVariants())
        setCurrentVariant(tag - kFirstVariantTag);
    else if (tag == kSetupTag)
    {
        static TranslatedText setupTitle("Setup...");
        auto* setup = new UCustomViewSetupController(*this);
        wizard.runTemplateDialog(kSetupTemplate, setup, kSetupDialogStyle, setupTitle.text(), -1);
        // Drops the reference the controller was made with, once the dialog call has returned.
        setup->release();
    }
    else if (tag >= kFirstPresetTag && tag < kFirstPresetTag + kMaxMenuPresets)
    {
        CustomViewPresets* presets = CustomViewPresets::get();
        const String category = getPresetCategory();
        if (!presets || category.isEmpty())
            return;
        if (CmObject* preset = presets->presetObject(category.text16(), tag - kFirstPresetTag))
        {
            (void)applyPreset(preset);
            preset->release();
        }
    }
    else if (tag == kDefaultTag)
    {
        // The description's own settings of this name, applied as a preset.
        UIDescription* description = wizard.getDescription();
        UCustomViewSettings* defaults =
            description ? description->getCustomSettings(String(settings->getName()).text8()) : nullptr;
        if (!defaults)
            return;
        SharedRef<FAttributes> setup(new FAttributes);
        std::int32_t position = 0;
        for (std::int32_t i = 0; i < defaults->countItems(); ++i)
        {
            const UCustomSettingsItem* item = defaults->itemAt(i);
            // Position advances only for real items, to match the view's indexes. If a variant
            // between A and B, C were counted, B and C would get 2 and 3, both clamp to 2 with
            // three items, and restoreSetup would drop the order.
            if (!(item->getFlags() & kVariantFlag))
                storeItemSetup(*setup, *item, (item->getFlags() & kHidden) != 0, position++);
        }
        defaults->release();
        (void)applyPreset(setup.get());
    }
}

bool UCustomView::attached(UView* parentView)
{
    if (loadPending)
    {
        // Cleared on the first attach, so a later attach keeps the setup the user has made since.
        // A stored setup replaces changes made before the first attach.
        loadPending = false;
        loadSetup();
        // Done before the base call, so the item views are already there when UView::attached
        // runs.
        rebuild();
    }
    return UView::attached(parentView);
}

bool UCustomView::detached(UView* parentView)
{
    if (controller)
    {
        // Sent before the base detaches the view, on each detach and not just the last.
        FMessage message("Close State");
        message.setObject("Parent", this, false);
        controller->handleMessage(&message);
    }
    return UView::detached(parentView);
}
