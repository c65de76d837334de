/*
 * Holds one manager pointer without owning it; callers must test for null.
 */
#include "uploader/commandhandlers.h"

namespace
{
CommandHandlers* installed = nullptr;
}

CommandHandlers* CommandHandlers::get()
{
    return installed;
}

void CommandHandlers::set(CommandHandlers* manager)
{
    installed = manager;
}
