#pragma once

// How values find the command objects ("GCommand") that their edits drive,
// and how views find the keys bound to commands. The command manager lives
// in the editing library, which builds on this one; it installs its lookups
// when it starts. Until then no command is found and no key is bound.

class CmObject;
class String;
struct UKeyCode;

// The command of that category and name, or null. Borrowed.
using CommandFinder = CmObject* (*)(const char* category, const char* name);

void setCommandFinder(CommandFinder finder);
CmObject* findCommand(const char* category, const char* name);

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
