/*
 * Keeps one installed pointer for each kind of command lookup, with a setter that replaces it and
 * a function that calls through it. While a pointer is null, the functions answer null, 0 or false
 * instead of calling.
 */
#include "ui/values/commandlookup.h"

#include <atomic>

namespace
{
// Constant initialisation sets these to null before any dynamic initialisation runs, so a setter
// called from another file's static initialiser is not overwritten later.
std::atomic<CommandFinder> installedFinder{nullptr};
std::atomic<CommandFirer> installedFirer{nullptr};
std::atomic<CommandKeys*> installedKeys{nullptr};
std::atomic<CommandMenuLookup> installedMenuLookup{nullptr};
std::atomic<ActionNamesReader> installedActionNames{nullptr};
} // namespace

void setCommandFinder(CommandFinder finder)
{
    installedFinder.store(finder);
}

CmObject* findCommand(const char* category, const char* name)
{
    // Loaded once, so the pointer tested is the one called even if a setter runs in between.
    CommandFinder finder = installedFinder.load();
    return finder ? finder(category, name) : nullptr;
}

void setCommandFirer(CommandFirer firer)
{
    installedFirer.store(firer);
}

std::int32_t fireCommand(const char* category, const char* name)
{
    CommandFirer firer = installedFirer.load();
    return firer ? firer(category, name) : 0;
}

void setCommandKeys(CommandKeys* keys)
{
    installedKeys.store(keys);
}

CommandKeys* getCommandKeys()
{
    return installedKeys.load();
}

void setCommandMenuLookup(CommandMenuLookup lookup)
{
    installedMenuLookup.store(lookup);
}

bool lookUpCommandForMenu(const char* category, const char* name, CommandMenuEntry& entry)
{
    CommandMenuLookup lookup = installedMenuLookup.load();
    return lookup && lookup(category, name, entry);
}

void setActionNamesReader(ActionNamesReader reader)
{
    installedActionNames.store(reader);
}

bool readActionNames(CmObject* action, FString& category, FString& name)
{
    ActionNamesReader reader = installedActionNames.load();
    return action && reader && reader(action, category, name);
}
