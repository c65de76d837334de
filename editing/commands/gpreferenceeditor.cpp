/*
 * Runs a modal dialog over a manager's preference tree. The constructor flattens the tree into
 * pages, lays out the list, title, page area, optional preset row and buttons, then calls
 * showPage. A choice in the list or a press of a button comes back through updateFrom, which
 * switches the page, applies touched preferences, resets the shown page or works on the presets.
 * Page views are built on first showing and cached until the dialog goes. The touched flags are
 * the shared state: cleared on opening, read by applyTouched, cleared again on closing.
 */
#include "editing/commands/gpreferenceeditor.h"

#include "base/fmessage.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gpreference.h"
#include "editing/commands/gpreferenceentry.h"
#include "editing/commands/ffilepresetlist.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "editing/commands/gpreferencemanager.h"
#include "editing/commands/gpreferencestorecolumn.h"
#include "editing/commands/upresetlistvalue.h"
#include "editing/commands/upresetoptionmenu.h"
#include "files/fdefaultpool.h"
#include "files/fdefaults.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/translator.h"
#include "ui/controls/ucontrol.h"
#include "ui/controls/ulabel.h"
#include "ui/controls/utextdisplay.h"
#include "ui/graphics/uscheme.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/values/uframe.h"
#include "ui/values/ulistbox.h"
#include "ui/values/ustringlistvalue.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
constexpr const char* kGroup = "PreferenceEditor";
constexpr const char* kFocusKey = "FocusEntry";
constexpr std::uint32_t kDialogStyle = 0x430F1;
constexpr std::int32_t kWidth = 550;
constexpr std::int32_t kHeight = 350;
constexpr std::int32_t kMinWidth = 500;
constexpr std::int32_t kListWidth = 180;
constexpr std::int32_t kTitleHeight = 25;
constexpr std::int32_t kTitleFont = 6;

// The fallback stands in when there is no scheme, when the name has no index, or when the metric
// is 0 or negative.
std::int32_t metric(UScheme* scheme, const char* name, std::int32_t fallback)
{
    const std::int32_t index = UScheme::schemeMetricIndex(name);
    const std::int32_t value = scheme && index >= 0 ? scheme->getMetric(index) : 0;
    return value > 0 ? value : fallback;
}

// Looks at the entry and its direct sub-entries, no deeper. A page whose preferences lie two
// levels down is not listed itself, but collectPages still reaches what is below it.
bool carriesPreferences(GPreferenceEntry* entry)
{
    if (entry->getPreference())
        return true;
    return std::any_of(entry->getEntries().begin(), entry->getEntries().end(),
                       [](GPreferenceEntry* child) { return child->getPreference() != nullptr; });
}

std::int32_t depthOf(GPreferenceEntry* root, GPreferenceEntry* page)
{
    std::int32_t depth = 0;
    std::function<bool(GPreferenceEntry*, std::int32_t)> find = [&](GPreferenceEntry* at, std::int32_t level) {
        // The root is entered at level -1, so a page directly below it has depth 0 and one below
        // that depth 1. A page that is not in the tree also gives 0.
        if (at == page)
        {
            depth = level;
            return true;
        }
        for (GPreferenceEntry* child : at->getEntries())
            if (find(child, level + 1))
                return true;
        return false;
    };
    find(root, -1);
    return depth;
}
} // namespace

std::vector<GPreferenceEntry*> GPreferenceEditor::collectPages(GPreferenceEntry* root)
{
    std::vector<GPreferenceEntry*> found;
    std::function<void(GPreferenceEntry*)> walk = [&](GPreferenceEntry* entry) {
        for (GPreferenceEntry* child : entry->getEntries())
        {
            // A value preference is shown on its page, not as a page.
            if (child->getPreference() && child->getPreference()->isValuePreference())
                continue;
            if (carriesPreferences(child))
                found.push_back(child);
            // Descends even when the child was not listed, since pages with preferences may lie
            // below one without.
            walk(child);
        }
    };
    if (root)
        walk(root);
    return found;
}

// The text is empty when the root is null, when the page is the root itself, or when the page is
// not in the tree.
String GPreferenceEditor::pathText(GPreferenceEntry* root, GPreferenceEntry* page)
{
    std::vector<GPreferenceEntry*> trail;
    std::function<bool(GPreferenceEntry*)> find = [&](GPreferenceEntry* at) {
        if (at == page)
            return true;
        for (GPreferenceEntry* child : at->getEntries())
        {
            // The trail grows on the way down and is cut back on a dead end, so on success it
            // holds just the steps from below the root to the page.
            trail.push_back(child);
            if (find(child))
                return true;
            trail.pop_back();
        }
        return false;
    };
    std::u16string text;
    if (root && find(root))
        for (GPreferenceEntry* step : trail)
            text += (text.empty() ? u"" : u"-") + std::u16string(step->getTitle().text16());
    return String(text.c_str());
}

GPreferenceEditor::GPreferenceEditor(GPreferenceManager* manager, std::int32_t focusIndex)
    : UModalDialog(Rect(0, 0, kWidth, kHeight), kDialogStyle, Translator::translate(u"Preferences")),
      manager(manager)
{
    manager->addRef();
    UScheme* scheme = getScheme();
    const std::int32_t m = metric(scheme, "margin", 5);
    const std::int32_t h = metric(scheme, "buttonheight", 20);
    // The presets' row lies between the pages and the buttons, a margin
    // from each.
    if (manager->arePresetsEnabled())
        setFrame(Rect(0, 0, kWidth, kHeight + h + 3 * m), false);

    // With the fallback metrics 5 and 20 the frame ends at 350 - 10 - 20 = 320. With presets the
    // dialog is 385 high: the row takes 325 to 355 and the buttons start at 360, a margin of 5
    // apart.
    auto* main = new UFrame(Rect(m, m, kWidth - m, kHeight - 2 * m - h), 2, nullptr);
    main->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight | UView::kAttachBottom);
    addView(main);
    mainFrame = main;
    // The frame's content, inside its border, where its views lie.
    Rect inside;
    main->getSizeRect(inside);

    pages = collectPages(manager->getRoot());
    std::vector<std::u16string> titles;
    for (GPreferenceEntry* page : pages)
        titles.push_back(std::u16string(2 * static_cast<std::size_t>(depthOf(manager->getRoot(), page)), u' ') +
                         page->getTitle().text16());
    // The pointers are taken in a second loop, once titles has stopped growing; growth would move
    // the strings and leave earlier pointers dangling.
    std::vector<const char16_t*> texts;
    for (const std::u16string& title : titles)
        texts.push_back(title.c_str());
    texts.push_back(nullptr);
    pageChoice = new UStringListValue(texts.data());
    pageChoice->setTarget(this, kPageList, false);
    pageList = new UListBox(Rect(0, 0, kListWidth, inside.bottom), pageChoice);
    pageList->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom);
    main->addView(pageList);

    titleDisplay = new UTextDisplay(Rect(kListWidth + m, 0, inside.right, kTitleHeight), 2, nullptr, nullptr);
    titleDisplay->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight);
    if (scheme)
    {
        UFont font = scheme->getFont(kTitleFont);
        // The data field's text colour: the standard colour 3 of this
        // palette is too light to read on the display's white.
        font.setColor(scheme->getColor(UScheme::kDataFieldFore));
        titleDisplay->setFont(font);
    }
    main->addView(titleDisplay);

    pageArea = new UFrame(Rect(kListWidth + m, kTitleHeight + m, inside.right, inside.bottom), 3, nullptr);
    pageArea->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight | UView::kAttachBottom);
    main->addView(pageArea);

    // The narrowest dialog that shows the presets' row whole.
    const std::int32_t rowWidth = manager->arePresetsEnabled() ? addPresetRow(m, h) : 0;
    // Without standard buttons, Apply and Defaults end at the right margin.
    Point firstButton(getWidth() - m, getHeight() - m - h);
    addStandardButtons(kOk, kCancel, &firstButton);
    if (ButtonMaker maker = getStandardButtonMaker())
    {
        // On the row of the standard buttons, left of them.
        const std::int32_t width = metric(scheme, "buttonwidth", 80);
        // Runs from right to left: with a width of 80 and a margin of 5, Defaults takes the 80
        // units up to right and Apply ends 85 further left. A button the maker does not supply
        // leaves its place empty.
        std::int32_t right = firstButton.x - m;
        for (const auto& [tag, title] : {std::pair{kDefaults, u"Defaults"}, std::pair{kApply, u"Apply"}})
        {
            if (UControl* button = maker(scheme, Translator::translate(title), nullptr))
            {
                button->setFrame(Rect(right - width, firstButton.y, right, firstButton.y + h), false);
                button->setTarget(this, tag);
                button->setAttachment(UView::kAttachRight | UView::kAttachBottom);
                addView(button);
            }
            right -= width + m;
        }
    }

    // Edits count from the opening on; a flag left from earlier would make Apply carry a
    // preference nobody changed here.
    manager->getRoot()->forEachPreference([](GPreference* preference) { preference->setTouched(false); });
    if (focusIndex < 0)
    {
        focusIndex = 0;
        if (FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, false))
            group->getIntValue(kFocusKey, focusIndex);
    }
    // The remembered index may come from a tree with more pages: 12 with nine pages falls back to
    // 0. Without pages showPage(0) returns early and shownPage stays -1.
    if (focusIndex < 0 || focusIndex >= static_cast<std::int32_t>(pages.size()))
        focusIndex = 0;
    // Neither the user nor a remembered size makes it cut the presets' row.
    setSizeLimits(Rect(std::max(kMinWidth, rowWidth), 300, 50000, 50000));
    showPage(focusIndex);
}

// The variable left is the running edge: each control placed moves it past itself and a margin,
// and its final value gives the width the row needs.
std::int32_t GPreferenceEditor::addPresetRow(std::int32_t m, std::int32_t h)
{
    // The presets hold the manager's attributes; restoring one touches the
    // preferences it holds, which Apply or OK then carry into the program.
    FPresetList* list = FPresetPool::instance().getPresetList(u"Configurations", FPresetList::kFolder, nullptr);
    if (!list)
        return 0;
    // The first preset stored makes the folder.
    if (auto* folderList = dynamic_cast<FFilePresetList*>(list))
    {
        FNPath folder(folderList->getFolder());
        FNFileSystem& fileSystem = *FNFileSystem::instance();
        if (!fileSystem.folderExists(&folder))
            fileSystem.createFolder(&folder);
    }
    presets = new UPresetListValue(manager, list, UPresetListValue::kAttributeMode);
    list->releaseList();
    // Counts from kHeight, not from getHeight(), because the constructor has already made the
    // dialog taller. It is the page frame's bottom edge plus one margin: 320 + 5 = 325.
    const std::int32_t top = kHeight - 2 * m - h + m;
    auto* row = new UFrame(Rect(m, top, kWidth - m, top + h + 2 * m), 2, nullptr);
    row->setAttachment(UView::kAttachLeft | UView::kAttachRight | UView::kAttachBottom);
    std::int32_t left = m;
    auto* label = new ULabel(Rect(left, m, left + 110, m + 22), Translator::translate(u"Preference Presets"), 0,
                             ULabel::kFitWidth);
    row->addView(label);
    // The label fits its width to the translated text, so the next edge is read from its frame,
    // not from the 110 passed in.
    left = label->getFrame().right + m;
    auto* menu = new UPresetOptionMenu(Rect(left, m, left + 110, m + metric(getScheme(), "datafieldheight", 18)),
                                       0x10003, presets);
    row->addView(menu);
    left += 110 + m;
    if (ButtonMaker maker = getStandardButtonMaker())
    {
        for (const auto& [tag, title] : {std::pair{kStorePreset, u"Store"}, std::pair{kRenamePreset, u"Rename"},
                                         std::pair{kDeletePreset, u"Delete"}})
        {
            if (UControl* button = maker(getScheme(), Translator::translate(title), nullptr))
            {
                const std::int32_t width = std::max(button->getFrame().width(), 60);
                button->setFrame(Rect(left, m, left + width, m + h), false);
                button->setTarget(this, tag);
                row->addView(button);
                left += width + m;
            }
        }
    }
    storeMarked = new UValue;
    storeMarked->setTarget(this, kStoreMarkedOnly, false);
    if (UScheme* scheme = getScheme())
    {
        // The check box sizes itself to its title.
        if (UView* box = scheme->createStandardControl(UScheme::kCheckBox,
                                                       Rect(left, m, kWidth - 3 * m, m + h), 0, storeMarked,
                                                       Translator::translate(u"Store marked preferences only")))
        {
            box->setAttachment(UView::kAttachLeft | UView::kAttachBottom);
            row->addView(box);
            left = box->getFrame().right + m;
        }
    }
    addView(row);
    // The dialog widens until the whole row fits; the row follows it.
    const std::int32_t needed = getWidth() + left - row->getFrame().width();
    if (needed > getWidth())
        setSize(Point(needed, getHeight()));
    return needed;
}

GPreferenceEditor::~GPreferenceEditor()
{
    if (presets)
        presets->release();
    if (storeMarked)
    {
        // The target is cleared first, so a value that others still hold cannot notify a dialog
        // that is gone.
        storeMarked->setTarget(nullptr, kStoreMarkedOnly, false);
        storeMarked->release();
    }
    // Runs whichever way the dialog closes; on OK updateFrom has already called applyTouched, so
    // the edits have reached the program before this.
    manager->getRoot()->forEachPreference([](GPreference* preference) {
        preference->discardEdit();
        preference->setTouched(false);
    });
    for (auto& [entry, view] : cache)
        view->release();
    if (FDefaults* group = FDefaultPool::instance().getDefaults(kGroup, 0, true))
        group->setInt(kFocusKey, std::max(shownPage, 0));
    // The flag lives in the manager, which can outlast the dialog; left on, later calls of
    // storeAttributes would still write marked pages only.
    manager->setStoreMarkedOnly(false);
    pageChoice->setTarget(nullptr, kPageList, false);
    pageChoice->release();
    manager->release();
}

// The text is kept in one static string shared by the calls, so the reference shows the title of
// the latest call; copy it to keep it.
const String& GPreferenceEditor::getPageTitle() const
{
    static String text;
    titleDisplay->getText(text);
    return text;
}

// Takes the old view out first, then shows the new one from the cache. An index out of range
// leaves the area empty and shownPage unchanged.
void GPreferenceEditor::showPage(std::int32_t index)
{
    if (pageView)
    {
        // The area hands back its reference; the cache keeps its own.
        pageArea->removeView(pageView);
        pageView->release();
        pageView = nullptr;
    }
    if (index < 0 || index >= static_cast<std::int32_t>(pages.size()))
        return;
    // Set before pageChoice changes: updateFrom calls showPage again for a list value that differs
    // from shownPage, so the old index here would start a second switch.
    shownPage = index;
    GPreferenceEntry* page = pages[static_cast<std::size_t>(index)];
    if (pageChoice->getValue() != index)
        pageChoice->setValue(index);
    const std::u16string path(pathText(manager->getRoot(), page).text16());
    // The first part of the path is dropped: "General-Editing" shows "Editing", while a top page
    // "General" has no dash and shows whole.
    const std::size_t dash = path.find(u'-');
    titleDisplay->setText(dash == std::u16string::npos ? path.c_str() : path.substr(dash + 1).c_str());

    Rect area;
    pageArea->getSizeRect(area);
    // A reference to the map's slot, null on the first visit, so the assignments below fill the
    // cache itself.
    UView*& cached = cache[page];
    if (!cached)
    {
        cached = GPreferenceManager::buildPageView(page, area);
        if (!cached)
        {
            const std::int32_t m = metric(getScheme(), "margin", 5);
            cached = new ULabel(Rect(m, m, area.right - m, m + 20), Translator::translate(u"Select an entry..."), 0,
                                ULabel::kFitWidth | ULabel::kFitHeight);
        }
    }
    const Rect frame = cached->getFrame();
    // The dialog grows by what the view lacks and does not shrink again. A view of 400 by 280 in
    // an area of 350 by 285 gives 50 and -5, so it becomes 50 wider and no taller.
    const std::int32_t wider = frame.width() - area.width();
    const std::int32_t taller = frame.height() - area.height();
    if (wider > 0 || taller > 0)
    {
        const Rect outer = getFrame();
        setFrame(Rect(outer.left, outer.top, outer.right + std::max(wider, 0), outer.bottom + std::max(taller, 0)),
                 true);
    }
    // One reference is for the area, one for the cache; removeView hands the first back on the
    // next page change.
    cached->addRef();
    pageArea->addView(cached);
    pageView = cached;
}

void GPreferenceEditor::toggleStoreColumn(bool on)
{
    if (on == (storeColumn != nullptr))
        return;
    const std::int32_t shift = on ? GPreferenceStoreColumn::kWidth : -GPreferenceStoreColumn::kWidth;
    const Rect outer = getFrame();
    // The attachments stretch the title and the page area along with the dialog, so just their
    // left edges have to follow. For a column 40 wide, 185 to 530 first becomes 185 to 570, then
    // 225 to 570, again 345 wide.
    setFrame(Rect(outer.left, outer.top, outer.right + shift, outer.bottom), true);
    // The title and the page move right by the column and keep their width.
    for (UView* view : {static_cast<UView*>(titleDisplay), static_cast<UView*>(pageArea)})
    {
        const Rect frame = view->getFrame();
        view->setFrame(Rect(frame.left + shift, frame.top, frame.right, frame.bottom), true);
    }
    if (on)
    {
        const Rect list = pageList->getFrame();
        storeColumn = new GPreferenceStoreColumn(
            Rect(list.right, list.top, list.right + GPreferenceStoreColumn::kWidth, list.bottom), pages, pageList);
        storeColumn->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom);
        mainFrame->addView(storeColumn);
    }
    else
    {
        // The frame hands back its reference, which is released here; the null pointer tells the
        // next call that the column is hidden.
        mainFrame->removeView(storeColumn);
        storeColumn->release();
        storeColumn = nullptr;
    }
    manager->setStoreMarkedOnly(on);
}

// Goes through the whole tree, not just the shown page, so edits on pages visited earlier are
// carried too, as are preferences touched by restoring a preset.
void GPreferenceEditor::applyTouched()
{
    manager->getRoot()->forEachPreference([](GPreference* preference) {
        if (preference->isTouched())
            preference->apply();
    });
}

// A page that is itself a preference is reset as a whole; a titled page resets its value
// preferences. Other preferences below it are left alone, since collectPages lists them as pages
// of their own.
void GPreferenceEditor::resetShownPage()
{
    if (shownPage < 0)
        return;
    GPreferenceEntry* page = pages[static_cast<std::size_t>(shownPage)];
    if (GPreference* own = page->getPreference())
    {
        if (!own->isValuePreference())
            own->resetToDefault();
        return;
    }
    for (GPreferenceEntry* child : page->getEntries())
        if (GPreference* preference = child->getPreference(); preference && preference->isValuePreference())
            preference->resetToDefault();
}

std::int32_t GPreferenceEditor::receiveMessage(FMessage* message)
{
    if (message->isNamed("Interpret"))
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (action && action->getCategory().equals8("File") && action->getName().equals8("Preferences"))
        {
            cancel();
            return 1;
        }
    }
    return UModalDialog::receiveMessage(message);
}

void GPreferenceEditor::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = dynamic_cast<UValue*>(changed);
    const std::int32_t tag = value ? value->getTag() : 0;
    if (value == pageChoice)
    {
        if (value->getValue() != shownPage)
            showPage(value->getValue());
        return;
    }
    // Buttons act when their value rises above its minimum; the change back to the minimum passes
    // on to the base class.
    if (value && (tag == kOk || tag == kApply) && value->getValue() > value->getMin())
    {
        applyTouched();
        UApplication* application = UApplication::get();
        UController* controller = application ? application->getController() : nullptr;
        if (controller)
            controller->setWaitCursor(true);
        if (tag == kOk)
        {
            // The save hook covers the global manager only; this call stores the dialog's own
            // manager, whichever it is. The edits were applied above, so the stored values include
            // them.
            manager->storeAll();
            static_cast<void>(FDefaultPool::instance().save(true));
            cancel();
        }
        if (controller)
            controller->setWaitCursor(false);
        return;
    }
    if (value && tag == kDefaults && value->getValue() > value->getMin())
    {
        resetShownPage();
        return;
    }
    // The null test matters: without presets storeMarked is null and would equal the null of a
    // changed object that is no UValue.
    if (value && value == storeMarked)
    {
        toggleStoreColumn(value->getValue() > 0);
        return;
    }
    if (value && presets && value->getValue() > value->getMin() &&
        (tag == kStorePreset || tag == kRenamePreset || tag == kDeletePreset))
    {
        if (tag == kStorePreset)
            presets->storePreset(nullptr);
        else if (tag == kRenamePreset)
            presets->renameCurrentPreset();
        else
            presets->removeCurrentPreset();
        return;
    }
    // What is left, Cancel's tag among it, is for the base class.
    UModalDialog::updateFrom(changed, message);
}
