/*
 * Holds a single pointer that install sets; a later install replaces it.
 */
#include "files/consoleaccess.h"

namespace
{
ConsoleAccess* installedAccess = nullptr;
} // namespace

ConsoleAccess* ConsoleAccess::getInstance()
{
    return installedAccess;
}

void ConsoleAccess::install(ConsoleAccess* access)
{
    installedAccess = access;
}
