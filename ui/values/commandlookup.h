#pragma once

// How values find the command objects ("GCommand") that their edits drive,
// and how views find the keys bound to commands. The command manager lives
// in the editing library, which builds on this one; it installs its lookups
// when it starts. Until then no command is found and no key is bound.

#include <cstdint>

class CmObject;
struct UKeyCode;

// The command of that category and name, or null. Borrowed.
using CommandFinder = CmObject* (*)(const char* category, const char* name);

void setCommandFinder(CommandFinder finder);
CmObject* findCommand(const char* category, const char* name);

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

// The key commands of the command manager.
class CommandKeys
{
public:
    virtual ~CommandKeys() = default;
    // Whether the key is one of those bound to the command.
    virtual bool isBound(const char* category, const char* name, const UKeyCode& key) = 0;
    // Fires the command bound to the key; false when none is or it did not run.
    virtual bool fireKey(const UKeyCode& key) = 0;
};

// Not owned; null removes it.
void setCommandKeys(CommandKeys* keys);
// The installed key commands, or null.
CommandKeys* getCommandKeys();
