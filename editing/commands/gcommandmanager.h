#pragma once

// GCommandManager: the registry of command categories and commands, the key
// table that binds keys to commands, and the global action target. The
// first manager made (the program's, built at start-up) is the global one:
// it is its own first command handler and asks, for every action sent to
// the global target, the open windows, the command handlers and the
// application in turn. Further managers (copies, tests) are plain objects.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "editing/commands/actiontarget.h"
#include "editing/commands/iplugcommandmanager.h"
#include "ui/shell/commandtable.h"
#include "ui/values/ukeycode.h"

#include <cstdint>
#include <functional>
#include <vector>

class FAttributes;
class GCommand;
class GCommandCategory;
class GKeyCommand;
class GMacroCommand;
class String;
class UMenu;
class UMenuItem;

// One entry of a table of default keys.
using GDefaultKey = DefaultKeyCommand;

class GCommandManager : public CmObject, public IActionTarget
{
public:
    DECLARE_CMOBJECT_CLASS(GCommandManager, CmObject)

    GCommandManager();
    // Copies of the categories, bindings and pending bindings; shares the
    // handlers.
    GCommandManager(const GCommandManager& other);
    GCommandManager& operator=(const GCommandManager&) = delete;
    ~GCommandManager() override;
    CmObject* clone() const override { return new GCommandManager(*this); }

    // The global manager never goes while the program runs: counting it
    // changes nothing.
    std::uint32_t addRef() override;
    std::uint32_t release() override;

    // The global manager; null before start-up made it and after exit.
    static GCommandManager* instance();

    // Answers both IDs of IPlugCommandManager with the plug-in face.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    IPlugCommandManager* getPlugInterface() { return &plugFace; }

    // ---- Registration (texts are 8-bit) ----

    GCommandCategory* findCategory(const char* name) const;
    bool addCategory(const char* name);
    GCommand* findCommand(const char* category, const char* name) const;
    // Appends the command to its category (made when missing) and takes
    // over the caller's reference; bindings read earlier for it are made.
    // Answers the command (borrowed).
    GCommand* registerCommand(GCommand* command);
    // With a key the title is the translated name and the key a default key.
    GCommand* createCommand(const char* category, const char* name, const UKeyCode* key,
                            const char16_t* title);
    // Found or created; null for an empty category or name.
    GCommand* getCommand(const char* category, const char* name, const char16_t* title);
    // The key becomes a default key of the command (made when missing) and
    // is bound to it; null for an empty category or name.
    GCommand* registerCommandWithKey(const char* category, const char* name, const UKeyCode& key);
    void registerDefaultKeys(const GDefaultKey* table, std::int32_t count);
    // Removes the command's bindings and the command; false when missing.
    bool removeCommand(const char* category, const char* name);
    // Removes the category and its commands; their bindings stay.
    void removeCategory(const char* name);
    void removeAllCommands();
    // The command takes the new title as name (8-bit) and title; its
    // bindings follow.
    void renameCommand(const char* category, const char* name, const char16_t* newTitle);
    const std::vector<GCommandCategory*>& getCategories() const { return categories; }
    void setMacrosEnabled(bool enabled);
    bool areMacrosEnabled() const { return (flags & kMacrosEnabled) != 0; }

    // ---- Key table ----

    // A key without character and key number adds nothing and answers
    // true; a key bound already answers false.
    bool addKeyCommand(const char* category, const char* name, const UKeyCode& key);
    // Borrowed; null when the key is not bound.
    GKeyCommand* findKeyEntry(const UKeyCode& key) const;
    bool removeKeyEntry(const UKeyCode& key);
    bool removeKeysOfCommand(const char* category, const char* name);
    // The command's bindings in table order; false when none.
    bool collectKeys(const char* category, const char* name, std::vector<GKeyCommand*>& keys) const;
    bool hasKeyForCommand(const char* category, const char* name) const;
    // Appends "(" + the key texts joined by ", " + ")"; false when none.
    bool getKeyText(const char* category, const char* name, String& text) const;
    void clearKeyCommands();
    // Binds every default key of every command again.
    void resetKeyCommands();
    // A binding read for a command that is not registered yet; it is made
    // when the command registers. Takes over the caller's reference.
    void addPendingKeyCommand(GKeyCommand* entry);
    std::int32_t countKeyCommands() const { return static_cast<std::int32_t>(keyTable.size()); }
    GKeyCommand* getKeyCommand(std::int32_t index) const;

    // ---- Macros (each answers null or false while macros are disabled) ----

    // An existing macro of the name gets the key as default key and
    // binding; else a new one is registered with it.
    GMacroCommand* addMacro(const char* name, const UKeyCode& key);
    // An existing macro of the name; null when a command of that name in
    // "Macro" is no macro; else a new one.
    GMacroCommand* createMacro(const char* name, const char16_t* title);
    // A menu "Macros" (tag 1024) listing the macros, kept filled while the
    // manager lives; the caller receives a reference of its own.
    UMenu* createMacroMenu();
    void fillMacroMenu(UMenu* menu);
    void refreshMacroMenus();
    bool isMacroMenu(const UMenu* menu) const;

    // The key command editor, as a modal dialog; false when it cannot be
    // shown.
    bool openEditor();

    // ---- Menus ----

    // Every menu item of the program's menu bars that fires a command shows
    // the command's first binding.
    void updateMenuKeys();
    // Every menu item that fires the command shows the key.
    void setMenuItemKeys(GCommand* command, const UKeyCode& key);

    // ---- Stored forms (the key command files) ----

    // "Categories" (every command, with its "Key" texts) and, while macros
    // are enabled, "Macros".
    bool storeAttributes(FAttributes* attributes) override;
    // The same for the commands (and macros) that keep picks: a category
    // appears only with a command picked. False when nothing was picked.
    using CommandPick = std::function<bool(const GCommand& command)>;
    bool storePickedAttributes(FAttributes* attributes, const CommandPick& keep);
    // Macros first, then the bindings: a listed command loses the bindings
    // it has and takes the listed ones. Bindings of commands not registered
    // wait for them (only when none were waiting before).
    bool restoreAttributes(FAttributes* attributes) override;
    // The legacy binary form: a count and one record per binding, unbound
    // commands with an empty key. Reading checks every record before it
    // changes anything: a damaged file changes nothing and answers false.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // "Key Commands" from the settings (or the application) folder, else the
    // legacy "Key Commands.bin" of the application folder, which is removed
    // when it cannot be read.
    void loadKeyCommands();
    [[nodiscard]] bool saveKeyCommands();

    // ---- Firing and dispatch ----

    // Fires the command bound to the key; true when the key was consumed.
    bool processKey(const UKeyCode& key);
    // The open modal dialog alone; else the first popup, panel and
    // document window, the handlers and the application, until one
    // answers.
    std::int32_t dispatchMessage(FMessage* message) override;
    // "PerformAction" carries out its "Action".
    std::int32_t receiveMessage(FMessage* message) override;
    // The message goes to the first handler that claims its "Action"
    // through "EditorCanInterpret"; whether that one handled it.
    bool performActionMessage(FMessage* message);
    void addHandler(CmObject* handler);
    void removeHandler(CmObject* handler);

private:
    static constexpr std::uint32_t kMacrosEnabled = 4;

    // The face plug-ins use; counting it changes nothing.
    class PlugFace : public IPlugCommandManager
    {
    public:
        explicit PlugFace(GCommandManager& manager) : manager(manager) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override { return manager.queryInterface(iid, obj); }
        std::uint32_t addRef() override { return 1; }
        std::uint32_t release() override { return 1; }
        std::int32_t registerCommand(const char* category, const char* name) override;
        std::int32_t unregisterCommand(const char* category, const char* name) override;
        std::int32_t addCommandHandler(IPlugCommandHandler* handler) override;
        std::int32_t removeCommandHandler(IPlugCommandHandler* handler) override;
        std::int32_t executeCommand(const char* category, const char* name) override;
        std::int32_t canExecuteCommand(const char* category, const char* name) override;
        std::int32_t getCategoryCount() override;
        std::int32_t getCategoryName(std::int32_t index, const char** name) override;
        std::int32_t getCategoryIndex(const char* name) override;
        std::int32_t getCategoryTitle(std::int32_t index, const char** title) override;
        std::int32_t getCommandCount(std::int32_t categoryIndex) override;
        std::int32_t getCommandName(std::int32_t categoryIndex, std::int32_t commandIndex, const char** name) override;
        std::int32_t getCommandTitle(std::int32_t categoryIndex, std::int32_t commandIndex,
                                     const char** title) override;
        std::int32_t getCommandIndex(std::int32_t categoryIndex, const char* name) override;
        std::int32_t getLastCommand(const char** category, const char** name) override;
        std::int32_t getCategoryTitleW(std::int32_t index, const char16_t** title) override;
        std::int32_t getCommandTitleW(std::int32_t categoryIndex, std::int32_t commandIndex,
                                      const char16_t** title) override;

    private:
        GCommand* commandAt(std::int32_t categoryIndex, std::int32_t commandIndex) const;
        GCommandManager& manager;
    };

    bool isGlobal() const;
    std::int32_t askHandlers(FMessage* message);
    // Null keep: every command. Each answers how many it stored.
    std::int32_t storeCategories(FAttributes* attributes, const CommandPick* keep = nullptr);
    std::int32_t storeMacros(FAttributes* attributes, const CommandPick* keep = nullptr);
    void restoreMacros(FAttributes* attributes);
    void restoreKeyCommands(FAttributes* attributes);
    // Binds the entry: for a registered command in place of whatever holds
    // its key, else as pending when allowed (the entry is released
    // otherwise). Takes over the caller's reference.
    void takeKeyEntry(GKeyCommand* entry, bool pendingAllowed);
    void forEachCommandItem(GCommand* command, const std::function<void(UMenuItem*)>& visit);

    std::vector<CmObject*> handlers;           // not counted
    std::vector<GCommandCategory*> categories; // counted
    std::vector<GKeyCommand*> keyTable;        // counted, sorted by command
    std::vector<GKeyCommand*> pending;         // counted
    std::vector<UMenu*> macroMenus;            // counted
    std::uint32_t flags = 0;
    PlugFace plugFace{*this};
};
