/*
 * Keeps commands by category and name, binds keys to them and passes action messages to whatever
 * part of the program will answer them. A key press goes through processKey, which finds the
 * binding, then the command by its two names, and fires it; messages for the global action target
 * enter at dispatchMessage. Bindings refer to commands by text and not by pointer, so they can
 * outlive a command or, as pending entries, come before it. The free functions and small table
 * classes at the top lead lower libraries to the one global manager and answer false, null or
 * zero, or do nothing, while there is none.
 */
#include "editing/commands/gcommandmanager.h"

#include "base/fmessage.h"
#include "editing/commands/gaction.h"
#include "editing/commands/gcommand.h"
#include "editing/commands/gcommandcategory.h"
#include "editing/commands/gkeycommand.h"
#include "editing/commands/gcommandeditcontroller.h"
#include "editing/commands/gmacrocommand.h"
#include "editing/commands/gplugcommandhandler.h"
#include "editing/commands/keycommandimport.h"
#include "files/translator.h"
#include "ui/shell/uapplication.h"
#include "ui/shell/ucontroller.h"
#include "ui/shell/ucommandmenuitem.h"
#include "ui/shell/umenu.h"
#include "ui/shell/umenubar.h"
#include "ui/shell/udesktop.h"
#include "ui/shell/uwindow.h"
#include "ui/values/commandlookup.h"

#include <algorithm>

MetaClass GCommandManager::metaClassRecord("GCommandManager", createObject<GCommandManager>, nullptr,
                                           &CmObject::metaClassRecord);

namespace
{
GCommandManager* globalManager = nullptr;

// How values and views below this library reach the global manager's
// commands and key table.
CmObject* findGlobalCommand(const char* category, const char* name)
{
    return globalManager ? globalManager->findCommand(category, name) : nullptr;
}

// A command fired by a view: made for the category and name, so that the
// action target decides whether it is carried out.
std::int32_t fireGlobalCommand(const char* category, const char* name)
{
    if (!globalManager)
        return 0;
    GCommand command(category, name);
    return command.fire(0);
}

class GlobalCommandKeys : public CommandKeys
{
public:
    bool isBound(const char* category, const char* name, const UKeyCode& key) override
    {
        // addKeyCommand refuses a key code that is already bound, so the single entry found for
        // the key decides the question.
        const GKeyCommand* entry = globalManager ? globalManager->findKeyEntry(key) : nullptr;
        return entry && entry->isCommand(category, name);
    }
    bool fireKey(const UKeyCode& key) override { return globalManager && globalManager->processKey(key); }
    bool describe(const char* category, const char* name, String& title, String& keyText) override
    {
        const GCommand* command = globalManager ? globalManager->findCommand(category, name) : nullptr;
        if (!command)
            return false;
        title = command->getTitle();
        // getKeyText appends to its argument, so without this assignment the caller's earlier text
        // would stay in front of the key list.
        keyText.assign8("");
        if (globalManager->hasKeyForCommand(category, name))
            static_cast<void>(globalManager->getKeyText(category, name, keyText));
        return true;
    }
};

// Defined ahead of the program's manager in this file, so it is destroyed after that manager,
// whose destructor takes the pointer back first.
GlobalCommandKeys globalCommandKeys;

// The global manager as the shell's command table.
class GlobalCommandTable : public CommandTable
{
public:
    void addCommandHandler(CmObject* handler) override
    {
        if (globalManager)
            globalManager->addHandler(handler);
    }
    void removeCommandHandler(CmObject* handler) override
    {
        if (globalManager)
            globalManager->removeHandler(handler);
    }
    void registerDefaultKeys(const DefaultKeyCommand* table, std::int32_t count) override
    {
        if (globalManager)
            globalManager->registerDefaultKeys(table, count);
    }
};

GlobalCommandTable globalCommandTable;

// How menus below this library make items for the global manager's
// commands; an unknown command is made and registered, as a menu that names
// it is how it first becomes known.
bool describeGlobalCommand(const char* category, const char* name, CommandMenuEntry& entry)
{
    GCommand* command = globalManager ? globalManager->getCommand(category, name, nullptr) : nullptr;
    if (!command)
        return false;
    entry.command = command;
    entry.title = command->getTitle();
    entry.hasMenuState = command->getMenuState();
    entry.enabled = command->isEnabled();
    entry.shortcut = UKeyCode();
    std::vector<GKeyCommand*> keys;
    // A command was found, so globalManager cannot be null here. The first binding in table order
    // becomes the shortcut; without a binding the entry keeps the default-constructed key.
    if (globalManager->collectKeys(category, name, keys))
        entry.shortcut = keys.front()->getKey();
    return true;
}

bool readGlobalActionNames(CmObject* object, FString& category, FString& name)
{
    // An object of another type answers false and leaves both strings as they were.
    auto* action = dynamic_cast<GAction*>(object);
    if (!action)
        return false;
    category.assign(action->getCategory());
    name.assign(action->getName());
    return true;
}

// The program's manager, made at start-up; the first manager made.
GCommandManager programManager;

// Key numbers of the modifier keys pressed alone.
constexpr std::uint8_t kShiftKey = 54;
// processKey tests the range from kShiftKey to this number, so 55 counts as a modifier key as
// well.
constexpr std::uint8_t kAltKey = 56;

bool isEmptyText(const char* text)
{
    return !text || !*text;
}

// Window types asked in turn after a modal dialog.
constexpr std::int32_t kModalDialogType = 2;
// For each type only the first window found is asked, and a non-zero answer ends the round, so the
// order here is the priority.
constexpr std::int32_t kWindowOrder[] = {3, 1, 0};
// Asked after those when the application never ends with its frame.
constexpr std::int32_t kToolWindowType = 7;
constexpr std::int32_t kPersistentApplicationMode = 3;
} // namespace

GCommandManager::GCommandManager()
{
    // The test holds for the first manager, and again once the global one is destroyed, since the
    // destructor resets the pointer. A manager made at any other time installs nothing and starts
    // without handlers.
    if (!globalManager)
    {
        globalManager = this;
        // With its own entry in the list, askHandlers also reaches this object's receiveMessage,
        // ahead of handlers added later.
        handlers.push_back(this);
        setGlobalActionTarget(this);
        setCommandFinder(findGlobalCommand);
        setCommandFirer(fireGlobalCommand);
        setCommandKeys(&globalCommandKeys);
        CommandTable::install(&globalCommandTable);
        setCommandMenuLookup(describeGlobalCommand);
        setActionNamesReader(readGlobalActionNames);
    }
}

// The macro menus are not copied, so the copy starts with none. plugFace is not in the initializer
// list either, so its default initializer ties it to the copy and not to the source.
GCommandManager::GCommandManager(const GCommandManager& other)
    : CmObject(other), IActionTarget(other), handlers(other.handlers), flags(other.flags)
{
    // The copy is not global: it is not its own handler.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), static_cast<const CmObject*>(&other)),
                   handlers.end());
    // The destructor releases each plug-in handler still in its list, so the copy needs a
    // reference of its own. Other handlers are held as plain pointers.
    for (CmObject* handler : handlers)
        if (dynamic_cast<GPlugCommandHandler*>(handler))
            handler->addRef();
    for (GCommandCategory* category : other.categories)
        categories.push_back(static_cast<GCommandCategory*>(category->clone()));
    // Cloned in table order, which keeps the new table sorted without another sort.
    for (GKeyCommand* entry : other.keyTable)
        keyTable.push_back(static_cast<GKeyCommand*>(entry->clone()));
    for (GKeyCommand* entry : other.pending)
        pending.push_back(static_cast<GKeyCommand*>(entry->clone()));
}

GCommandManager::~GCommandManager()
{
    if (globalManager == this)
    {
        // The hooks are withdrawn before any member is torn down, so lower libraries can no longer
        // reach a half-destroyed manager through them.
        setGlobalActionTarget(nullptr);
        setCommandFinder(nullptr);
        setCommandFirer(nullptr);
        setCommandKeys(nullptr);
        CommandTable::install(nullptr);
        setCommandMenuLookup(nullptr);
        setActionNamesReader(nullptr);
        globalManager = nullptr;
    }
    // Gives back the reference that createMacroMenu took for this list; a menu its caller still
    // holds lives on.
    for (UMenu* menu : macroMenus)
        menu->release();
    macroMenus.clear();
    // The plug-ins' handlers belong to the list.
    for (CmObject* handler : handlers)
        if (dynamic_cast<GPlugCommandHandler*>(handler))
            handler->release();
    handlers.clear();
    removeAllCommands();
}

std::uint32_t GCommandManager::addRef()
{
    // The program's manager is a static object, so counted references must not end its life. Any
    // other manager is counted normally.
    return isGlobal() ? 1 : CmObject::addRef();
}

std::uint32_t GCommandManager::release()
{
    return isGlobal() ? 1 : CmObject::release();
}

GCommandManager* GCommandManager::instance()
{
    return globalManager;
}

bool GCommandManager::isGlobal() const
{
    return this == globalManager;
}

// ---- Registration ----

GCommandCategory* GCommandManager::findCategory(const char* name) const
{
    for (GCommandCategory* category : categories)
        if (category->getName().equals8(name))
            return category;
    return nullptr;
}

bool GCommandManager::addCategory(const char* name)
{
    // Does not look for an existing category of the name. findCategory answers the first match, so
    // a second one would be hidden behind it; registerCommand therefore searches before it calls
    // this.
    categories.push_back(new GCommandCategory(name));
    return true;
}

GCommand* GCommandManager::findCommand(const char* category, const char* name) const
{
    GCommandCategory* found = findCategory(category);
    return found ? found->findCommand(name) : nullptr;
}

GCommand* GCommandManager::registerCommand(GCommand* command)
{
    if (!command)
        return nullptr;
    const char* categoryName = command->getCategory().text8();
    const char* commandName = command->getName().text8();
    if (!findCategory(categoryName))
        addCategory(categoryName);
    findCategory(categoryName)->addCommand(command);

    // Matching entries are first moved out of pending and only then bound, so each one leaves the
    // waiting list once and its reference passes to this local list.
    std::vector<GKeyCommand*> waiting;
    for (auto it = pending.begin(); it != pending.end();)
    {
        if ((*it)->isCommand(categoryName, commandName))
        {
            waiting.push_back(*it);
            it = pending.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (GKeyCommand* entry : waiting)
    {
        // addKeyCommand refuses a bound key, so the present holder has to go first. If command A
        // holds F5 and a pending entry gives F5 to B, registering B takes the key from A.
        removeKeyEntry(entry->getKey());
        addKeyCommand(categoryName, commandName, entry->getKey());
        // addKeyCommand made a new entry of its own, so the reference held for the pending one
        // ends here.
        entry->release();
    }
    deferChanged(1);
    return command;
}

GCommand* GCommandManager::createCommand(const char* category, const char* name, const UKeyCode* key,
                                         const char16_t* title)
{
    // A title passed together with a key is not used: the constructor then receives null.
    auto* command = new GCommand(category, name, key ? nullptr : title);
    // This only records the key as a default. Binding it is left to the caller, as
    // registerCommandWithKey does.
    if (key)
        command->addDefaultKey(*key);
    return registerCommand(command);
}

GCommand* GCommandManager::getCommand(const char* category, const char* name, const char16_t* title)
{
    if (isEmptyText(category) || isEmptyText(name))
        return nullptr;
    GCommand* command = findCommand(category, name);
    // The title matters only when the command is made here; an existing command keeps the one it
    // has.
    return command ? command : createCommand(category, name, nullptr, title);
}

GCommand* GCommandManager::registerCommandWithKey(const char* category, const char* name, const UKeyCode& key)
{
    if (isEmptyText(category) || isEmptyText(name))
        return nullptr;
    GCommand* command = findCommand(category, name);
    if (command)
    {
        // An empty key is not recorded as a default of an existing command, so the call then only
        // looks the command up.
        if (key.character != 0 || key.virtualKey != 0)
            command->addDefaultKey(key);
    }
    else
    {
        command = createCommand(category, name, &key, nullptr);
    }
    // The answer is ignored on purpose of order: whoever bound the key first keeps it, while this
    // command still lists it among its defaults. Pending bindings of a new command were already
    // made inside registerCommand and so come before this one.
    addKeyCommand(category, name, key);
    return command;
}

void GCommandManager::registerDefaultKeys(const GDefaultKey* table, std::int32_t count)
{
    // A null table or a count of zero or less registers nothing.
    for (std::int32_t i = 0; table && i < count; ++i)
    {
        UKeyCode key;
        // Going through unsigned char keeps the value between 0 and 255. A character held as -23
        // becomes 233; widened directly to 16 bits it would become 65513.
        key.character = static_cast<unsigned char>(table[i].character);
        key.virtualKey = table[i].key;
        key.modifiers = table[i].modifiers;
        registerCommandWithKey(table[i].category, table[i].name, key);
    }
}

bool GCommandManager::removeCommand(const char* category, const char* name)
{
    GCommandCategory* found = findCategory(category);
    GCommand* command = found ? found->findCommand(name) : nullptr;
    if (!command)
        return false;
    // Entries know the command only by name, so removing the command would not remove them.
    // Pending entries of that name are left waiting.
    removeKeysOfCommand(category, name);
    found->removeCommand(command);
    deferChanged(1);
    // The items of the macro menus were made with the macros as their commands, so the menus are
    // filled again once a macro has gone.
    if (found->getName().equals8(GMacroCommand::kCategory))
        refreshMacroMenus();
    return true;
}

void GCommandManager::removeCategory(const char* name)
{
    GCommandCategory* found = findCategory(name);
    if (!found)
        return;
    // A key still bound to a command of this category is from then on consumed by processKey
    // without firing anything.
    categories.erase(std::find(categories.begin(), categories.end(), found));
    found->release();
}

void GCommandManager::removeAllCommands()
{
    // Drops the pending entries along with the key table, so no earlier binding comes back when
    // commands register again.
    clearKeyCommands();
    for (GCommandCategory* category : categories)
        category->release();
    categories.clear();
}

void GCommandManager::renameCommand(const char* category, const char* name, const char16_t* newTitle)
{
    GCommand* command = findCommand(category, name);
    if (!command || !newTitle)
        return;
    String newName(newTitle);
    // Points into newName, which therefore has to live until the last setName below.
    const char* newName8 = newName.text8();
    for (GKeyCommand* entry : keyTable)
        if (entry->isCommand(category, name))
            entry->setName(newName8);
    command->setName(newName8);
    command->setTitle(newTitle);
    // The name takes part in the sort order, and addKeyCommand's binary search relies on a sorted
    // table, so renamed entries must move to their new place. The stable sort keeps entries that
    // compare equal in their present order.
    std::stable_sort(keyTable.begin(), keyTable.end(),
                     [](GKeyCommand* a, GKeyCommand* b) { return a->compare(b) < 0; });
}

void GCommandManager::setMacrosEnabled(bool enabled)
{
    // Changes this one bit only. Macros already registered stay registered and their bindings
    // still fire; what stops is adding macros and making macro menus.
    flags = enabled ? (flags | kMacrosEnabled) : (flags & ~kMacrosEnabled);
}

// ---- Key table ----

bool GCommandManager::addKeyCommand(const char* category, const char* name, const UKeyCode& key)
{
    if (key.character == 0 && key.virtualKey == 0)
        return true;
    // This keeps one entry for each key code, and it refuses the key even when the same command
    // holds it. A caller that wants to replace a binding calls removeKeyEntry first.
    if (findKeyEntry(key))
        return false;
    auto* entry = new GKeyCommand(category, name, key);
    // upper_bound places the entry behind those that compare equal. The position matters beyond
    // sorting, since menus show the first binding that collectKeys finds.
    auto place = std::upper_bound(keyTable.begin(), keyTable.end(), entry,
                                  [](GKeyCommand* a, GKeyCommand* b) { return a->compare(b) < 0; });
    keyTable.insert(place, entry);
    return true;
}

GKeyCommand* GCommandManager::findKeyEntry(const UKeyCode& key) const
{
    const std::int32_t code = GKeyCommand::codeOf(key);
    // The table is sorted by command and not by key, so a search by key code has to walk through
    // it.
    for (GKeyCommand* entry : keyTable)
        if (entry->getCode() == code)
            return entry;
    return nullptr;
}

bool GCommandManager::removeKeyEntry(const UKeyCode& key)
{
    GKeyCommand* entry = findKeyEntry(key);
    if (!entry)
        return false;
    keyTable.erase(std::find(keyTable.begin(), keyTable.end(), entry));
    entry->release();
    return true;
}

bool GCommandManager::removeKeysOfCommand(const char* category, const char* name)
{
    // The two names must not point into the text of an entry in the table: releasing that entry
    // can free the text while the loop still compares with it.
    bool removed = false;
    for (auto it = keyTable.begin(); it != keyTable.end();)
    {
        if ((*it)->isCommand(category, name))
        {
            (*it)->release();
            // erase answers the position after the removed entry, so the iterator is not advanced
            // in this branch.
            it = keyTable.erase(it);
            removed = true;
        }
        else
        {
            ++it;
        }
    }
    return removed;
}

bool GCommandManager::collectKeys(const char* category, const char* name,
                                  std::vector<GKeyCommand*>& keys) const
{
    bool found = false;
    for (GKeyCommand* entry : keyTable)
    {
        if (entry->isCommand(category, name))
        {
            // The pointers are borrowed without a reference and hold only until the entry is
            // removed from the table.
            keys.push_back(entry);
            found = true;
        }
    }
    return found;
}

bool GCommandManager::hasKeyForCommand(const char* category, const char* name) const
{
    for (GKeyCommand* entry : keyTable)
        if (entry->isCommand(category, name))
            return true;
    return false;
}

bool GCommandManager::getKeyText(const char* category, const char* name, String& text) const
{
    std::vector<GKeyCommand*> keys;
    if (!collectKeys(category, name, keys))
        return false;
    // The text is touched only once a binding is known to exist. Two keys that read X and Y append
    // "(X, Y)", a single one "(X)".
    text.append16(u"(");
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (i > 0)
            text.append16(u", ");
        String keyText;
        keys[i]->getKey().toString(keyText, true, false);
        text.append(keyText);
    }
    text.append16(u")");
    return true;
}

void GCommandManager::clearKeyCommands()
{
    for (GKeyCommand* entry : keyTable)
        entry->release();
    keyTable.clear();
    for (GKeyCommand* entry : pending)
        entry->release();
    pending.clear();
}

void GCommandManager::resetKeyCommands()
{
    // Pending entries are discarded too, so bindings waiting for unregistered commands are lost by
    // a reset.
    clearKeyCommands();
    for (GCommandCategory* category : categories)
        for (GCommand* command : category->getCommands())
            for (const UKeyCode& key : command->getDefaultKeys())
                addKeyCommand(command->getCategory().text8(), command->getName().text8(), key);
}

void GCommandManager::addPendingKeyCommand(GKeyCommand* entry)
{
    if (entry)
        pending.push_back(entry);
}

GKeyCommand* GCommandManager::getKeyCommand(std::int32_t index) const
{
    return index >= 0 && index < countKeyCommands() ? keyTable[static_cast<std::size_t>(index)] : nullptr;
}

// ---- Firing and dispatch ----

bool GCommandManager::processKey(const UKeyCode& key)
{
    // A modifier pressed alone is never looked up and is reported as not consumed.
    if (key.virtualKey >= kShiftKey && key.virtualKey <= kAltKey)
        return false;
    GKeyCommand* entry = findKeyEntry(key);
    if (!entry)
        return false;
    GCommand* command = findCommand(entry->getCategory().text8(), entry->getName().text8());
    // A bound key whose command is not registered is still consumed, though nothing fires.
    if (!command)
        return true;
    const std::int32_t answer = command->fire(static_cast<std::int32_t>(key.toInt()));
    // Any non-zero answer, -1 included, consumes the key. With Alt held the key is consumed even
    // on an answer of 0; without Alt the same answer leaves it to the caller.
    return answer != 0 || (key.modifiers & UKeyCode::kAlt) != 0;
}

std::int32_t GCommandManager::dispatchMessage(FMessage* message)
{
    if (UDesktop* desktop = UDesktop::get())
    {
        // The dialog's answer is final, even when it is 0: no other window, handler or application
        // sees the message while the dialog is open.
        if (UWindow* dialog = desktop->findWindowByType(kModalDialogType))
            return dialog->receiveMessage(message);
        for (std::int32_t type : kWindowOrder)
        {
            if (UWindow* window = desktop->findWindowByType(type))
                if (std::int32_t answer = window->receiveMessage(message))
                    return answer;
        }
        UApplication* application = UApplication::get();
        if (application && application->getMode() == kPersistentApplicationMode)
            if (UWindow* window = desktop->findWindowByType(kToolWindowType))
                if (std::int32_t answer = window->receiveMessage(message))
                    return answer;
    }
    // Reached without a desktop as well, so handlers and the application can answer before any
    // window exists.
    if (std::int32_t answer = askHandlers(message))
        return answer;
    UApplication* application = UApplication::get();
    return application ? application->receiveMessage(message) : 0;
}

std::int32_t GCommandManager::askHandlers(FMessage* message)
{
    // A handler may add or remove handlers while it answers.
    const std::vector<CmObject*> asked = handlers;
    for (CmObject* handler : asked)
    {
        // The loop runs over a copy, so a handler removed by an earlier one would still come up
        // and may no longer exist. Only its pointer value is compared before it is used. Handlers
        // added meanwhile wait for the next message.
        if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end())
            continue;
        if (const std::int32_t answer = handler->receiveMessage(message))
            return answer;
    }
    return 0;
}

std::int32_t GCommandManager::receiveMessage(FMessage* message)
{
    if (message->isNamed("PerformAction"))
    {
        // The message counts as handled even when it carries no action, since the answer below is
        // 1 either way.
        if (auto* action = dynamic_cast<GAction*>(message->getObject("Action")))
            action->interpret(true);
        return 1;
    }
    const bool perform = message->isNamed("Interpret");
    if (perform || message->isNamed("CanInterpret"))
    {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (!action || !action->getName().equals8("Toggle Alternate Key Commands"))
            return 0;
        // The question is answered without side effects; only "Interpret" goes on to load a key
        // set.
        if (!perform)
            return 1;
        // The -1 for a failed load is non-zero, so askHandlers stops here and passes it on instead
        // of trying further handlers.
        return KeyCommandImport::loadNextAlternateKeySet() ? 1 : -1;
    }
    return 0;
}

bool GCommandManager::performActionMessage(FMessage* message)
{
    CmObject* action = message ? message->getObject("Action") : nullptr;
    if (!action)
        return false;
    auto* question = new FMessage("EditorCanInterpret");
    question->setObject("Action", action, false);
    CmObject* claimer = nullptr;
    for (CmObject* handler : handlers)
    {
        // Only a positive answer is a claim; 0 and negative answers move on to the next handler.
        if (handler->receiveMessage(question) > 0)
        {
            claimer = handler;
            break;
        }
    }
    question->release();
    // Only the claimer receives the message. If it then answers 0 or less the result is false, and
    // no other handler is tried.
    return claimer && claimer->receiveMessage(message) > 0;
}

void GCommandManager::addHandler(CmObject* handler)
{
    // A second entry for the same handler would have it asked twice for each message. The pointer
    // is stored without taking a reference.
    if (handler && std::find(handlers.begin(), handlers.end(), handler) == handlers.end())
        handlers.push_back(handler);
}

void GCommandManager::removeHandler(CmObject* handler)
{
    // Drops the pointer and releases nothing; an unknown handler changes nothing.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

// ---- Macros ----

namespace
{
constexpr std::int32_t kMacroMenuTag = 1024;

// A lower-case letter shows in upper case on a menu.
UKeyCode menuKey(const UKeyCode& key)
{
    UKeyCode shown = key;
    // Only a to z change: k, 107, becomes 107 - 97 + 65 = 75, which is K. The work is done on a
    // copy, so the binding itself keeps its character.
    if (shown.character >= u'a' && shown.character <= u'z')
        shown.character = static_cast<char16_t>(shown.character - u'a' + u'A');
    return shown;
}
} // namespace

GMacroCommand* GCommandManager::addMacro(const char* name, const UKeyCode& key)
{
    if (!areMacrosEnabled() || isEmptyText(name))
        return nullptr;
    if (GCommand* existing = findCommand(GMacroCommand::kCategory, name))
    {
        auto* macro = dynamic_cast<GMacroCommand*>(existing);
        if (!macro)
            return nullptr;
        // The key is recorded as a default even when another command holds it, in which case
        // addKeyCommand leaves that binding alone.
        macro->addDefaultKey(key);
        addKeyCommand(GMacroCommand::kCategory, name, key);
        return macro;
    }
    auto* macro = new GMacroCommand(name, key);
    registerCommand(macro);
    // The key is bound before the menus are refreshed, because fillMacroMenu reads the shortcut
    // from the key table.
    addKeyCommand(GMacroCommand::kCategory, name, key);
    refreshMacroMenus();
    return macro;
}

GMacroCommand* GCommandManager::createMacro(const char* name, const char16_t* title)
{
    if (!areMacrosEnabled() || isEmptyText(name))
        return nullptr;
    // An existing macro is answered unchanged and the given title is ignored.
    if (GCommand* existing = findCommand(GMacroCommand::kCategory, name))
        return dynamic_cast<GMacroCommand*>(existing);
    auto* macro = new GMacroCommand(name, title);
    registerCommand(macro);
    refreshMacroMenus();
    return macro;
}

UMenu* GCommandManager::createMacroMenu()
{
    if (!areMacrosEnabled())
        return nullptr;
    auto* menu = new UMenu(Translator::translate(u"Macros"), 0, nullptr);
    menu->setTag(kMacroMenuTag);
    // The first reference goes to the caller and this one belongs to macroMenus, until the
    // destructor releases it.
    menu->addRef();
    macroMenus.push_back(menu);
    fillMacroMenu(menu);
    return menu;
}

void GCommandManager::fillMacroMenu(UMenu* menu)
{
    if (!menu)
        return;
    // Emptied before the category is looked up, so a menu loses its old items even when no macro
    // category exists.
    menu->removeAll();
    GCommandCategory* macros = findCategory(GMacroCommand::kCategory);
    if (!macros)
        return;
    for (GCommand* macro : macros->getCommands())
    {
        String title(macro->getTitle());
        UMenuItem* item = menu->addItem(title.text16(), 0, macro);
        std::vector<GKeyCommand*> keys;
        if (item && collectKeys(GMacroCommand::kCategory, macro->getName().text8(), keys))
            item->setShortcut(menuKey(keys.front()->getKey()));
    }
}

void GCommandManager::refreshMacroMenus()
{
    for (UMenu* menu : macroMenus)
        fillMacroMenu(menu);
}

bool GCommandManager::isMacroMenu(const UMenu* menu) const
{
    return std::find(macroMenus.begin(), macroMenus.end(), menu) != macroMenus.end();
}

// ---- Menus ----

bool GCommandManager::openEditor()
{
    return GCommandEditController::runEditor(this);
}

void GCommandManager::forEachCommandItem(GCommand* command, const std::function<void(UMenuItem*)>& visit)
{
    // The application's main bar comes first, then the windows' bars. Each bar is taken once, as a
    // window may answer the main bar again and its items would be visited twice.
    std::vector<UMenuBar*> bars;
    UApplication* application = UApplication::get();
    if (UController* controller = application ? application->getController() : nullptr)
        if (UMenuBar* bar = controller->getMainMenuBar())
            bars.push_back(bar);
    if (UDesktop* desktop = UDesktop::get())
        for (UWindow* window : desktop->getWindows())
            if (UMenuBar* bar = window->getMenuBar(); bar && std::find(bars.begin(), bars.end(), bar) == bars.end())
                bars.push_back(bar);
    std::vector<UMenu*> work;
    for (UMenuBar* bar : bars)
        for (std::int32_t index = 0; index < bar->countMenus(); ++index)
            if (UMenu* menu = bar->getMenuAt(index))
                work.push_back(menu);
    // Submenus are appended to the list while it is walked, so the loop goes by index; an iterator
    // could be invalidated by push_back. A bar with menu A that holds submenu B gives A, then B.
    for (std::size_t next = 0; next < work.size(); ++next)
    {
        for (UMenuItem* item : work[next]->getItems())
        {
            // An item that opens a submenu is followed and not visited itself. The comparison
            // keeps a menu that contains itself from being queued again by its own item.
            if (UMenu* sub = item->getSubMenu(); sub && sub != work[next])
                work.push_back(sub);
            else if (CmObject* fired = item->getCommand();
                     fired && (command ? fired == command : dynamic_cast<GCommand*>(fired) != nullptr))
                visit(item);
        }
    }
}

void GCommandManager::updateMenuKeys()
{
    forEachCommandItem(nullptr, [this](UMenuItem* item) {
        // With a null command, forEachCommandItem visits only items whose object passed a
        // dynamic_cast to GCommand, so the static cast holds. Items of a command without a binding
        // get an empty key, which clears a shortcut left from before.
        auto* command = static_cast<GCommand*>(item->getCommand());
        std::vector<GKeyCommand*> keys;
        if (collectKeys(command->getCategory().text8(), command->getName().text8(), keys))
            item->setShortcut(menuKey(keys.front()->getKey()));
        else
            item->setShortcut(UKeyCode());
    });
}

void GCommandManager::setMenuItemKeys(GCommand* command, const UKeyCode& key)
{
    if (!command)
        return;
    // Changes only what the menus show: the key table is neither read nor altered, so a later
    // updateMenuKeys puts the bound key back.
    forEachCommandItem(command, [&key](UMenuItem* item) { item->setShortcut(menuKey(key)); });
}
