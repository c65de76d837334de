#pragma once

// What the studio needs of the command manager, which is built above this
// library: a place among the command handlers, which get the commands
// ("Interpret" messages) that the user chooses. The command manager
// installs itself at start; until then handlers are registered nowhere.
//
// Threads: main thread.

class CmObject;

class CommandHandlers
{
public:
    // Adds the handler unless it is there; the handler is not counted.
    virtual void addHandler(CmObject* handler) = 0;
    virtual void removeHandler(CmObject* handler) = 0;

    // Null while there is no command manager.
    static CommandHandlers* get();
    static void set(CommandHandlers* manager);

protected:
    ~CommandHandlers() = default;
};
