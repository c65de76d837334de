#pragma once

// CommandTable: the program's table of commands and key bindings as the
// shell sees it. The table lives in the editing library, above the shell;
// it installs itself here while it exists, so that parts of the shell that
// answer commands (the window manager) can join the command handlers and
// bring their default keys. Until a table is installed there are no key
// commands, and get answers null.
//
// Threads: main thread only.

#include <cstdint>

class CmObject;

// One entry of a table of default keys: the command's category and name,
// the key's character (0 for none), its key number and its modifier bits
// (1 Shift, 2 Alt, 4 Ctrl), as UKeyCode holds them.
struct DefaultKeyCommand
{
    const char* category;
    const char* name;
    char character;
    std::uint8_t key;
    std::uint8_t modifiers;
};

class CommandTable
{
public:
    // The handler is asked for the actions of commands ("Interpret") after
    // those before it; it is borrowed and must be removed before it goes.
    virtual void addCommandHandler(CmObject* handler) = 0;
    virtual void removeCommandHandler(CmObject* handler) = 0;
    // Registers each command (when missing) with its key as a default key,
    // and binds the key unless it is bound already.
    virtual void registerDefaultKeys(const DefaultKeyCommand* table, std::int32_t count) = 0;

    // The installed table, or null. Installing null removes it; the table
    // stays the installer's.
    [[nodiscard]] static CommandTable* get();
    static void install(CommandTable* table);

protected:
    ~CommandTable() = default;
};
