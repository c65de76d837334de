// The command manager's stored forms: the attribute tree of the "Key
// Commands" file (also the alternate key sets and the editor's presets), the
// legacy binary "Key Commands.bin", and the load and save with the defaults.

#include "editing/commands/gcommandmanager.h"

#include "base/fobjectarchive.h"
#include "base/fstream.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gkeycommand.h"
#include "editing/commands/gmacrocommand.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fdefaultpool.h"
#include "files/ffilestream.h"
#include "files/fnfilesystem.h"
#include "files/fnpath.h"
#include "files/objectfile.h"
#include "files/translator.h"
#include "ui/shell/shelldialogs.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
// A reference held in a container.
struct Releaser
{
    void operator()(CmObject* object) const { object->release(); }
};
// The deleter calls release() instead of delete, so a Held gives back one reference and other
// holders keep the object alive.
template <class T> using Held = std::unique_ptr<T, Releaser>;

// This name has no extension, while loadKeyCommands spells out "Key Commands.xml" for its
// existence test. The two must be changed together.
constexpr const char16_t* kFileName = u"Key Commands";
constexpr const char* kRootName = "KeyCommands";
constexpr const char16_t* kLegacyFileName = u"Key Commands.bin";
constexpr const char16_t* kUnreadable = u"Could not read keycommands";

void showAlert(const char16_t* text)
{
    // Without shell dialogs the text is dropped silently, so a load can fail without anyone being
    // told.
    if (ShellDialogs* dialogs = ShellDialogs::get())
        dialogs->runAlert(Translator::translate(text), 0, nullptr, nullptr, nullptr, nullptr);
}

void loadHook()
{
    // The manager is looked up when the hook runs, not when it is registered. With no manager the
    // hook does nothing.
    if (GCommandManager* manager = GCommandManager::instance())
        manager->loadKeyCommands();
}

void saveHook()
{
    if (GCommandManager* manager = GCommandManager::instance())
        static_cast<void>(manager->saveKeyCommands());
}

bool registerHooks()
{
    FDefaultPool::addLoadHook(loadHook);
    FDefaultPool::addSaveHook(saveHook);
    return true;
}
// The constant exists for its initializer, which registers both hooks during static
// initialization, before any code has to ask for it.
const bool hooksRegistered = registerHooks();

// The texts of a "Key" attribute: one string, or a list of strings.
std::vector<String> keyTexts(FAttributes* item)
{
    std::vector<String> texts;
    const std::int32_t count = item->countList("Key");
    // A list wins over a single string. With neither, the result is empty, which
    // restoreKeyCommands turns into a command without keys.
    if (count > 0)
    {
        item->rewindList("Key");
        for (std::int32_t index = 0; index < count; ++index)
        {
            String text;
            if (item->nextString("Key", text))
                texts.push_back(text);
        }
        return texts;
    }
    String text;
    if (item->getString("Key", text))
        texts.push_back(text);
    return texts;
}

// The nested sets of a list, each with a reference for the caller.
std::vector<Held<FAttributes>> subSets(FAttributes* attributes, const char* name)
{
    std::vector<Held<FAttributes>> sets;
    const std::int32_t count = attributes->countList(name);
    // The list is read through a cursor kept in the attributes, so it is rewound first; otherwise
    // an earlier walk would decide where this one starts.
    attributes->rewindList(name);
    for (std::int32_t index = 0; index < count; ++index)
        if (FAttributes* set = attributes->nextSubAttributes(name))
            sets.emplace_back(set);
    return sets;
}
} // namespace

bool GCommandManager::storeAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    storeCategories(attributes);
    if (areMacrosEnabled())
        storeMacros(attributes);
    return true;
}

bool GCommandManager::storePickedAttributes(FAttributes* attributes, const CommandPick& keep)
{
    if (!attributes || !keep)
        return false;
    std::int32_t stored = storeCategories(attributes, &keep);
    // A picked macro can count twice, once as a command of its category and once as a macro. That
    // does no harm, as only "more than none" is asked of the sum.
    if (areMacrosEnabled())
        stored += storeMacros(attributes, &keep);
    return stored > 0;
}

// Writes one set per category, holding its name and the key attributes of its commands. Without a
// filter the answer counts categories, with one it counts picked commands: three categories stored
// whole give 3, while a filter that accepts two commands of one category gives 2.
std::int32_t GCommandManager::storeCategories(FAttributes* attributes, const CommandPick* keep)
{
    std::int32_t stored = 0;
    for (GCommandCategory* category : categories)
    {
        if (!areMacrosEnabled() && category->getName().equals8(GMacroCommand::kCategory))
            continue;
        auto* set = new FAttributes;
        set->setString("Name", category->getName(), true);
        std::int32_t picked = 0;
        for (GCommand* command : category->getCommands())
        {
            if (keep && !(*keep)(*command))
                continue;
            ++picked;
            auto* item = new FAttributes;
            // An item that is appended is not released here, as the set takes over its reference.
            // Only the item of a command with nothing to store is given back.
            if (command->storeKeyAttributes(*this, item))
                set->appendSubAttributes("Commands", item);
            else
                item->release();
        }
        // Under a filter a category without a picked command is left out. In a full store even an
        // empty category is written.
        if (keep && picked == 0)
        {
            set->release();
            continue;
        }
        attributes->appendSubAttributes("Categories", set);
        stored += keep ? picked : 1;
    }
    return stored;
}

// Writes each macro as its name and its steps in order. A step is stored as category and name
// only, so restoreMacros has to find the command again by these.
std::int32_t GCommandManager::storeMacros(FAttributes* attributes, const CommandPick* keep)
{
    GCommandCategory* macros = findCategory(GMacroCommand::kCategory);
    if (!macros)
        return 0;
    std::int32_t stored = 0;
    for (GCommand* command : macros->getCommands())
    {
        auto* macro = dynamic_cast<GMacroCommand*>(command);
        // A macro without a name is not written; restoreMacros would skip it anyway.
        if (!macro || macro->getName().isEmpty() || (keep && !(*keep)(*macro)))
            continue;
        auto* set = new FAttributes;
        set->setString("Name", macro->getName(), true);
        for (GCommand* step : macro->getSteps())
        {
            auto* item = new FAttributes;
            item->setString("Category", step->getCategory(), true);
            item->setString("Name", step->getName(), true);
            set->appendSubAttributes("Commands", item);
        }
        attributes->appendSubAttributes("Macros", set);
        ++stored;
    }
    return stored;
}

bool GCommandManager::restoreAttributes(FAttributes* attributes)
{
    if (!attributes)
        return false;
    // Macros come first: restoreKeyCommands binds keys only to commands it can find, and a macro's
    // keys are listed under its category like those of other commands. Menus follow once both are
    // settled.
    restoreMacros(attributes);
    restoreKeyCommands(attributes);
    refreshMacroMenus();
    updateMenuKeys();
    deferChanged(1);
    return true;
}

void GCommandManager::restoreMacros(FAttributes* attributes)
{
    if (!areMacrosEnabled())
        return;
    // The new macros are made before the category is touched, so a set without a usable macro
    // leaves the existing ones as they are.
    std::vector<std::pair<GMacroCommand*, Held<FAttributes>>> made;
    for (Held<FAttributes>& item : subSets(attributes, "Macros"))
    {
        String name;
        if (!item->getString("Name", name) || name.isEmpty())
            continue;
        made.emplace_back(new GMacroCommand(name.text8(), static_cast<const char16_t*>(nullptr)), std::move(item));
    }
    if (made.empty())
        return;
    if (!findCategory(GMacroCommand::kCategory))
        addCategory(GMacroCommand::kCategory);
    GCommandCategory* category = findCategory(GMacroCommand::kCategory);
    for (auto& [macro, item] : made)
    {
        // An existing macro of the name gives way; its bindings stay.
        for (GCommand* existing = category->findCommand(macro->getName().text8()); existing;
             existing = category->findCommand(macro->getName().text8()))
            category->removeCommand(existing);
    }
    // Steps are looked up as each macro is registered. A step that is incomplete, not allowed in a
    // macro or not found at that moment is left out, and the macro keeps the rest.
    for (auto& [macro, item] : made)
    {
        registerCommand(macro);
        for (const Held<FAttributes>& step : subSets(item.get(), "Commands"))
        {
            String stepCategory;
            String stepName;
            if (!step->getString("Category", stepCategory) || !step->getString("Name", stepName) ||
                !GMacroCommand::isCommandAllowed(stepCategory.text8(), stepName.text8()))
                continue;
            if (GCommand* command = findCommand(stepCategory.text8(), stepName.text8()))
                macro->addStep(command);
        }
    }
}

void GCommandManager::restoreKeyCommands(FAttributes* attributes)
{
    // Decided once, before the loop fills the list. Asked again for each entry, the first pending
    // key would shut out the second. If entries were already waiting when the restore began, keys
    // of unknown commands are dropped instead.
    const bool pendingAllowed = pending.empty();
    for (const Held<FAttributes>& categoryItem : subSets(attributes, "Categories"))
    {
        String categoryName;
        if (!categoryItem->getString("Name", categoryName) || categoryName.isEmpty())
            continue;
        if (!areMacrosEnabled() && categoryName.equals8(GMacroCommand::kCategory))
            continue;
        const String category8(categoryName.text8());
        for (const Held<FAttributes>& commandItem : subSets(categoryItem.get(), "Commands"))
        {
            String name;
            if (!commandItem->getString("Name", name) || name.isEmpty())
                continue;
            const String name8(name.text8());
            // The item states the command's whole set of keys, so the old ones go first. An item
            // without a key leaves the command unbound, while a command the attributes do not
            // mention is not cleared here. A partial preset relies on this.
            if (findCommand(category8.text8(), name8.text8()))
                removeKeysOfCommand(category8.text8(), name8.text8());
            for (const String& text : keyTexts(commandItem.get()))
            {
                UKeyCode key;
                key.parse(text.text16(), false);
                takeKeyEntry(new GKeyCommand(category8.text8(), name8.text8(), key), pendingAllowed);
            }
        }
    }
}

// Takes over the caller's reference to the entry: it is either released here or moved to the
// pending list, so the caller must not use the entry afterwards.
void GCommandManager::takeKeyEntry(GKeyCommand* entry, bool pendingAllowed)
{
    const char* category = entry->getCategory().text8();
    const char* name = entry->getName().text8();
    if (findCommand(category, name))
    {
        if (entry->hasKey())
        {
            // The key is freed before it is bound again, so it moves to this command if another
            // one had it. The entry is released only after this, since category, name and key are
            // all taken from it.
            removeKeyEntry(entry->getKey());
            addKeyCommand(category, name, entry->getKey());
        }
        entry->release();
        return;
    }
    if (pendingAllowed && entry->hasKey())
        pending.push_back(entry);
    else
        entry->release();
}

bool GCommandManager::readBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    std::int32_t count = 0;
    if (!stream || !stream->readInt32(count))
        return false;
    // An empty file is valid and changes nothing, neither bindings nor menu keys.
    if (count < 1)
        return true;
    // Every record is read before any is used: a damaged file changes
    // nothing. The count is not trusted for memory: a file that claims more
    // records than it holds ends at its end.
    std::vector<Held<GKeyCommand>> records;
    for (std::int32_t index = 0; index < count; ++index)
    {
        Held<GKeyCommand> record(new GKeyCommand);
        if (!record->readBinary(archive))
        {
            showAlert(kUnreadable);
            return false;
        }
        records.push_back(std::move(record));
    }
    for (Held<GKeyCommand>& record : records)
    {
        const char* category = record->getCategory().text8();
        const char* name = record->getName().text8();
        // A record with a key adds to the command's keys and leaves its others alone, unlike
        // restoreKeyCommands, which clears them first. A record without a key is how writeBinary
        // notes an unbound command, and it removes the default keys.
        if (findCommand(category, name))
        {
            if (record->hasKey())
            {
                removeKeyEntry(record->getKey());
                addKeyCommand(category, name, record->getKey());
            }
            else
            {
                removeKeysOfCommand(category, name);
            }
        }
        else if (record->hasKey())
        {
            // This is the release of unique_ptr: it gives up the pointer without dropping the
            // reference, which passes to the pending list. The other records are released when the
            // vector goes.
            pending.push_back(record.release());
        }
    }
    // Only the first of a run of equal neighbours sets the menu key. If entries 0 and 1 are equal,
    // entry 1 is skipped and the menu shows the key of entry 0.
    for (std::size_t index = 0; index < keyTable.size(); ++index)
    {
        GKeyCommand* entry = keyTable[index];
        if (index > 0 && keyTable[index - 1]->isEqual(entry))
            continue;
        setMenuItemKeys(findCommand(entry->getCategory().text8(), entry->getName().text8()), entry->getKey());
    }
    // The records are in effect by now. A bad archive status still makes the answer false, and
    // loadKeyCommands then removes the file.
    return archive.status() == FObjectArchive::kOk;
}

bool GCommandManager::writeBinary(FObjectArchive& archive)
{
    FStream* stream = archive.stream;
    if (!stream)
        return false;
    // Entries whose command is not registered are left out, and pending ones are not written
    // either.
    std::vector<GKeyCommand*> bound;
    for (GKeyCommand* entry : keyTable)
        if (findCommand(entry->getCategory().text8(), entry->getName().text8()))
            bound.push_back(entry);
    // Commands without a key get a record with an empty key code, so that reading the file back
    // clears their defaults.
    std::vector<Held<GKeyCommand>> unbound;
    for (GCommandCategory* category : categories)
    {
        for (GCommand* command : category->getCommands())
        {
            if (hasKeyForCommand(command->getCategory().text8(), command->getName().text8()))
                continue;
            unbound.emplace_back(
                new GKeyCommand(command->getCategory().text8(), command->getName().text8(), UKeyCode()));
        }
    }
    // The count leads the file, so both lists must be complete before the first write. A command
    // with two keys, one with one key and one with none give 3 + 1 = 4 records. After a failed
    // write the remaining records are skipped.
    bool written = stream->writeInt32(static_cast<std::int32_t>(bound.size() + unbound.size()));
    for (GKeyCommand* entry : bound)
        written = written && entry->writeBinary(archive);
    for (const Held<GKeyCommand>& record : unbound)
        written = written && record->writeBinary(archive);
    return written && archive.status() == FObjectArchive::kOk;
}

void GCommandManager::loadKeyCommands()
{
    // The attribute file has priority: once it loads, the legacy file is not looked at. A failure
    // may just mean that there is no file yet, hence the separate test for its existence below.
    if (loadObjectFile(String(kFileName), kRootName, this))
        return;
    // A settings file that is there but cannot be read is worth a word: the
    // user's bindings are not in effect.
    FNPath settingsFile(String(u"Key Commands.xml"), FNPath::kSettingsFolder, FPath::kFile, nullptr, false);
    FNFileSystem& fileSystem = *FNFileSystem::instance();
    if (settingsFile.isResolved() && fileSystem.exists(&settingsFile))
        showAlert(kUnreadable);

    FNPath legacy(String(kLegacyFileName), FNPath::kApplicationFolder, FPath::kFile, nullptr, false);
    if (!legacy.isResolved())
        return;
    FStream* stream = fileSystem.openStream(&legacy, FFileStream::kRead | FFileStream::kShareRead, nullptr);
    if (!stream)
        return;
    bool read = false;
    {
        FBinaryObjectArchive archive(stream, false);
        read = readBinary(archive);
    }
    fileSystem.closeStream(stream);
    // A legacy file that failed to read is deleted, so the next load does not stumble over it
    // again. One that was read stays in place.
    if (!read)
        fileSystem.removeFile(&legacy);
}

bool GCommandManager::saveKeyCommands()
{
    // Saving uses the attribute form only, so once this file exists and loads, it replaces the
    // legacy one for good.
    return saveObjectFile(String(kFileName), kRootName, this, false);
}
