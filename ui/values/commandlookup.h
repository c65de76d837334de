#pragma once

// How values find the command objects ("GCommand") that their edits drive,
// and how views find the keys bound to commands. The command manager lives
// in the editing library, which builds on this one; it installs its lookups
// when it starts. Until then no command is found and no key is bound.

#include "base/fstring.h"
#include "ui/values/ukeycode.h"

#include <cstdint>

class CmObject;

// The command of that category and name, or null. Borrowed.
using CommandFinder = CmObject* (*)(const char* category, const char* name);

void setCommandFinder(CommandFinder finder);
CmObject* findCommand(const char* category, const char* name);

// What a menu item made for a command shows and sends to.
struct CommandMenuEntry
{
    CmObject* command = nullptr; // borrowed; the table keeps it
    FString title;
    // Whether the command gives its menu item a fixed state from its
    // enabled flag; without one the item asks the command's handlers.
    bool hasMenuState = false;
    bool enabled = false;
    // The first key bound to the command; all zero when none is.
    UKeyCode shortcut;
};

// Fills the entry of the command of that category and name, which the table
// makes and registers when it does not know it; false for an empty name.
using CommandMenuLookup = bool (*)(const char* category, const char* name, CommandMenuEntry& entry);

void setCommandMenuLookup(CommandMenuLookup lookup);
// False also while no lookup is installed.
[[nodiscard]] bool lookUpCommandForMenu(const char* category, const char* name, CommandMenuEntry& entry);

// The texts of a view's attribute list that name the command it fires (a
// "firecommand" switch); the view builder sets them from "command".
constexpr const char* kCommandCategoryAttribute = "commandCategory";
constexpr const char* kCommandNameAttribute = "commandName";

// Fires a command of that category and name as its menu item would; the
// result of the command's firing (1 performed or posted, 0 not handled, -1
// refused), 0 while no command manager is installed.
using CommandFirer = std::int32_t (*)(const char* category, const char* name);

void setCommandFirer(CommandFirer firer);
std::int32_t fireCommand(const char* category, const char* name);

// The category and name of an action (the object an "Interpret" or
// "CanInterpret" message carries as "Action"), for receivers below the
// command manager, which installs the reader. False while none is
// installed or when the object is no action.
using ActionNamesReader = bool (*)(CmObject* action, FString& category, FString& name);

void setActionNamesReader(ActionNamesReader reader);
[[nodiscard]] bool readActionNames(CmObject* action, FString& category, FString& name);

// The key commands of the command manager.
class CommandKeys
{
public:
    virtual ~CommandKeys() = default;
    // Whether the key is one of those bound to the command.
    virtual bool isBound(const char* category, const char* name, const UKeyCode& key) = 0;
    // Fires the command bound to the key; false when none is or it did not run.
    virtual bool fireKey(const UKeyCode& key) = 0;
    // The command's title and the text of the keys bound to it, in
    // parentheses ("(Ctrl+F)"); keyText is left empty when no key is bound.
    // False, with nothing set, when there is no such command.
    virtual bool describe(const char* category, const char* name, String& title, String& keyText)
    {
        (void)category;
        (void)name;
        (void)title;
        (void)keyText;
        return false;
    }
};

// Not owned; null removes it.
void setCommandKeys(CommandKeys* keys);
// The installed key commands, or null.
CommandKeys* getCommandKeys();
