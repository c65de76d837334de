/*
 * Keeps the preference tree and connects it with the defaults, presets and commands. addPreference
 * hangs a preference below the page named by a path; hooks registered at start-up load and store
 * the global manager's preferences with the defaults pool. storeAttributes and restoreAttributes
 * write and read them for the editor's presets, while receiveMessage steps a preference when its
 * command arrives. A command finds its preference by the name addPreference gave it, so commands
 * have to be enabled before the preferences are added.
 */
#include "editing/commands/gpreferencemanager.h"

#include "editing/commands/gpreferenceeditor.h"
#include "ui/shell/shelldialogs.h"

#include "base/fmessage.h"
#include "base/onetimeprocedure.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommandmanager.h"
#include "editing/commands/gpreferenceentry.h"
#include "editing/commands/gpreferencevalue.h"
#include "files/fattributes.h"
#include "files/fdefaultpool.h"
#include "files/languagetable.h"
#include "files/translator.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/upopupwindow.h"
#include "ui/values/uvalue.h"

#include <string>
#include <vector>

MetaClass GPreferenceManager::metaClassRecord("GPreferenceManager", createObject<GPreferenceManager>, nullptr,
                                              &CmObject::metaClassRecord);

namespace
{
GPreferenceManager* globalManager = nullptr;

constexpr const char* kCommandCategory = "Preferences";
// How long the text of a stepped preference stays up.
constexpr std::int32_t kStepPopupTime = 2200;
// Title widths for languages written in multi-byte characters.
constexpr std::int32_t kWideLabelWidth = 120;

const char16_t* translated(const char16_t* source)
{
    return Translator::translate(source);
}

// The source text of a translated text, or the text itself.
const char16_t* sourceOf(const ConstString& text)
{
    const char16_t* source = Translator::untranslate(text.text16());
    return source ? source : text.text16();
}

const char16_t* lastTitle(GPreferenceManager::Path path)
{
    const char16_t* last = nullptr;
    for (GPreferenceManager::Path title = path; title && *title; ++title)
        last = *title;
    return last;
}

void storePreference(FAttributes* attributes, GPreference* preference)
{
    String persistentName;
    // Preferences without a persistent name are left out, here and in restoreAttributes.
    if (preference->getPersistentName(persistentName))
        attributes->storeObject(persistentName.text8(), preference);
}

// A marked page writes the preferences directly below it. The walk goes on below unmarked entries
// too, so a marked page inside an unmarked one is found. Value preferences have kExpandable
// cleared by addPreference, so they are written through their page, not for a mark of their own.
void storeMarked(FAttributes* attributes, const GPreferenceEntry& entry)
{
    for (GPreferenceEntry* child : entry.getEntries())
    {
        const std::uint32_t wanted = GPreferenceEntry::kExpandable | GPreferenceEntry::kMarked;
        if ((child->getFlags() & wanted) == wanted)
        {
            if (child->getPreference())
            {
                storePreference(attributes, child->getPreference());
            }
            else
            {
                for (GPreferenceEntry* leaf : child->getEntries())
                    if (leaf->getPreference())
                        storePreference(attributes, leaf->getPreference());
            }
        }
        storeMarked(attributes, *child);
    }
}

void loadGlobalPreferences()
{
    if (GPreferenceManager* manager = GPreferenceManager::getGlobal())
        manager->loadAll();
}

void storeGlobalPreferences()
{
    if (GPreferenceManager* manager = GPreferenceManager::getGlobal())
        manager->storeAll();
}

// Runs while static objects are set up, before a global manager need exist; the hooks look it up
// when they are called and do nothing without one.
bool registerDefaultsHooks()
{
    FDefaultPool::addLoadHook(loadGlobalPreferences);
    FDefaultPool::addSaveHook(storeGlobalPreferences);
    return true;
}
const bool defaultsHooksRegistered = registerDefaultsHooks();

bool chooseLabelWidth()
{
    if (LanguageTable::isAsian(LanguageTable::instance().uiLanguageIndex()))
        GPreferenceValue::labelWidth = kWideLabelWidth;
    return true;
}
OneTimeProcedure labelWidthProcedure(true, chooseLabelWidth, "GPreferenceValue", 50);
} // namespace

GPreferenceManager::GPreferenceManager() : root(std::make_shared<GPreferenceEntry>(u"Preferences")) {}

// Copies share one tree: a preference added through one manager shows up in the other.
GPreferenceManager::GPreferenceManager(const GPreferenceManager& other)
    : CmObject(other), root(other.root), presetsEnabled(other.presetsEnabled),
      storeMarkedOnly(other.storeMarkedOnly), commandsEnabled(other.commandsEnabled)
{
}

GPreferenceManager::~GPreferenceManager()
{
    // Takes the manager off the command manager's handlers before it is gone; does nothing when
    // commands are not enabled.
    setCommandsEnabled(false);
}

GPreferenceManager* GPreferenceManager::getGlobal()
{
    return globalManager;
}

void GPreferenceManager::setGlobal(GPreferenceManager* manager)
{
    // The new reference is taken before the old one is released, so setting the current manager
    // again cannot destroy it in between.
    if (manager)
        manager->addRef();
    if (globalManager)
        globalManager->release();
    globalManager = manager;
}

// Matches one title per level; a missing one is added or, without create, ends the search with
// null. A null or empty path gives the root.
GPreferenceEntry* GPreferenceManager::findPage(Path path, bool create)
{
    GPreferenceEntry* entry = root.get();
    for (Path title = path; title && *title; ++title)
    {
        GPreferenceEntry* next = entry->findEntry(*title);
        if (!next)
        {
            if (!create)
                return nullptr;
            next = entry->add(new GPreferenceEntry(*title));
        }
        entry = next;
    }
    return entry;
}

// Takes over the caller's reference: on success the new entry owns it, on a null path it is
// released here. An empty path puts the preference directly below the root.
bool GPreferenceManager::addPreference(GPreference* preference, Path path, const char* sortKey)
{
    if (!preference)
        return false;
    GPreferenceEntry* page = path ? findPage(path, true) : nullptr;
    if (!page)
    {
        preference->release();
        return false;
    }
    auto* value = dynamic_cast<GPreferenceValue*>(preference);
    GCommandManager* commands = GCommandManager::instance();
    const char16_t* pageTitle = lastTitle(path);
    if (commandsEnabled && commands && value && pageTitle &&
        (value->getKind() == GPreferenceValue::kCheckBox ||
         value->getKind() == GPreferenceValue::kOptionMenu))
    {
        // The command name is built from the source texts, so it does not depend on the UI
        // language, while the title shows the translated ones. Page "Editing" with preference
        // "Snap" gives "Editing - Snap". findByCommandName later compares with the name set here.
        String pageText(pageTitle);
        String commandName(sourceOf(pageText));
        commandName.append16(u" - ").append16(sourceOf(value->getName()));
        value->setCommandName(commandName.text16());
        String commandTitle(pageTitle);
        commandTitle.append16(u" - ").append(value->getName());
        String commandName8(commandName);
        commands->getCommand(kCommandCategory, commandName8.text8(), commandTitle.text16());
    }
    GPreferenceEntry* entry = page->add(new GPreferenceEntry(preference));
    if (preference->isValuePreference())
        entry->setFlag(GPreferenceEntry::kExpandable, false);
    if (sortKey)
        preference->setSortKey(sortKey);
    return true;
}

// Appends to out without clearing it, so entries the caller left there also count for the answer.
bool GPreferenceManager::collectPreferences(Path path, std::vector<GPreference*>& out)
{
    GPreferenceEntry* page = findPage(path, false);
    if (!page)
        return false;
    for (GPreferenceEntry* entry : page->getEntries())
        if (entry->getPreference())
            out.push_back(entry->getPreference());
    return !out.empty();
}

GPreference* GPreferenceManager::getPreference(Path path)
{
    GPreferenceEntry* entry = findPage(path, false);
    return entry ? entry->getPreference() : nullptr;
}

void GPreferenceManager::loadAll()
{
    root->forEachPreference([](GPreference* preference) { preference->loadFromDefaults(); });
}

void GPreferenceManager::storeAll()
{
    root->forEachPreference([](GPreference* preference) { preference->storeToDefaults(); });
}

void GPreferenceManager::setCommandsEnabled(bool enabled)
{
    // Keeps the handler from being added or removed twice in a row.
    if (enabled == commandsEnabled)
        return;
    commandsEnabled = enabled;
    if (GCommandManager* commands = GCommandManager::instance())
    {
        if (enabled)
            commands->addHandler(this);
        else
            commands->removeHandler(this);
    }
}

bool GPreferenceManager::storeAttributes(FAttributes* attributes)
{
    if (storeMarkedOnly)
        storeMarked(attributes, *root);
    else
        root->forEachPreference([attributes](GPreference* preference)
                                { storePreference(attributes, preference); });
    return true;
}

bool GPreferenceManager::restoreAttributes(FAttributes* attributes)
{
    root->forEachPreference(
        [attributes](GPreference* preference)
        {
            String persistentName;
            if (!preference->getPersistentName(persistentName))
                return;
            const char* name = persistentName.text8();
            // A preference the attributes do not hold keeps its value and its touched flag. A
            // restored one is marked touched, so that the editor's applyTouched picks it up.
            if (attributes->getAttributes(name) && attributes->restoreObject(name, preference))
                preference->setTouched(true);
        });
    return true;
}

GPreferenceValue* GPreferenceManager::findByCommandName(const String& name) const
{
    GPreferenceValue* found = nullptr;
    root->forEachPreference(
        [&found, &name](GPreference* preference)
        {
            auto* value = dynamic_cast<GPreferenceValue*>(preference);
            // forEachPreference cannot be stopped early; the test of found keeps the first match.
            if (!found && value && value->getCommandName().equals16(name.text16()))
                found = value;
        });
    return found;
}

// Called after the step, so it describes the new value. A check box at 1 gives "Activated: Editing
// - Snap", an option menu adds its value, as in "Editing - Mode: Fast", and without a preference
// the text is "Changed: " and the title.
String GPreferenceManager::stepText(GAction& action, GPreferenceValue* preference)
{
    String title(action.getTitle());
    String text;
    if (!preference)
    {
        text.printChecked(String(translated(u"Changed: %s")), title);
    }
    else if (preference->getKind() == GPreferenceValue::kCheckBox)
    {
        const char16_t* format =
            preference->getValue()->getValue() != 0 ? u"Activated: %s" : u"Deactivated: %s";
        text.printChecked(String(translated(format)), title);
    }
    else
    {
        String valueText;
        preference->getValue()->toString(valueText);
        text.assign(title);
        text.append16(u": ").append(valueText);
    }
    return text;
}

std::int32_t GPreferenceManager::receiveMessage(FMessage* message)
{
    const bool perform = message->isNamed("Interpret");
    if (!perform && !message->isNamed("CanInterpret"))
        return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action || !action->getCategory().equals8(kCommandCategory))
        return 0;
    // CanInterpret is answered by category alone; whether a preference with that name exists shows
    // only when the command is performed.
    if (!perform)
        return 1;
    GPreferenceValue* preference = findByCommandName(String(action->getName()));
    if (preference)
        preference->step();
    // A popup needs a desktop to appear on.
    if (UDesktop::get())
        UPopupWindow::showTextPopup(stepText(*action, preference).text16(), kStepPopupTime);
    return preference ? 1 : 0;
}

UValue* GPreferenceManager::findValueByReference(const char16_t* reference)
{
    static constexpr char16_t kPrefix[] = u"pref:";
    if (!globalManager || !reference || std::u16string_view(reference).substr(0, 5) != kPrefix)
        return nullptr;
    std::vector<std::u16string> parts;
    std::u16string_view rest(reference + 5);
    while (true)
    {
        const std::size_t colon = rest.find(u':');
        // Each part is translated because the tree is titled in the UI language:
        // "pref:General:Editing:Snap" gives three titles, the last one the preference's name.
        // Without a further colon substr takes the rest.
        parts.emplace_back(translated(std::u16string(rest.substr(0, colon)).c_str()));
        if (colon == std::u16string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    if (parts.size() > static_cast<std::size_t>(kMaxReferenceParts))
        return nullptr;
    std::vector<const char16_t*> path;
    // Pointers are taken once parts is complete, as growth would move the strings.
    for (const std::u16string& part : parts)
        path.push_back(part.c_str());
    path.push_back(nullptr);
    auto* value = dynamic_cast<GPreferenceValue*>(globalManager->getPreference(path.data()));
    return value ? value->getValue() : nullptr;
}

bool GPreferenceManager::openEditor(const char16_t* pageTitle)
{
    ShellDialogs* dialogs = ShellDialogs::get();
    if (!dialogs)
        return false;
    // Stays -1 when no title is given or none matches, and the editor then opens the page shown
    // last.
    std::int32_t focus = -1;
    if (pageTitle && *pageTitle)
    {
        const std::vector<GPreferenceEntry*> pages = GPreferenceEditor::collectPages(getRoot());
        for (std::size_t index = 0; index < pages.size() && focus < 0; ++index)
        {
            const std::u16string path(GPreferenceEditor::pathText(getRoot(), pages[index]).text16());
            const std::size_t dash = path.find(u'-');
            // Compares the path without its first part, as the editor's title shows it: "Editing"
            // matches "General-Editing". A top page has no dash and is not matched.
            if (dash != std::u16string::npos && path.substr(dash + 1) == pageTitle)
                focus = static_cast<std::int32_t>(index);
        }
    }
    // The index fits because the editor collects its pages from the same tree in the same order.
    // The reference is held until runModal returns.
    auto* editor = new GPreferenceEditor(this, focus);
    dialogs->runModal(editor);
    editor->release();
    return true;
}
