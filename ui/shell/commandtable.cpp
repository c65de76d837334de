/*
 * Holds the single installed-table pointer that get and install share.
 */
#include "ui/shell/commandtable.h"

namespace
{
CommandTable* installed = nullptr;
}

CommandTable* CommandTable::get()
{
    return installed;
}

void CommandTable::install(CommandTable* table)
{
    installed = table;
}
