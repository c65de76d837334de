/*
 * Keeps one pointer to the installed dialogs for the whole program, atomic for readers on other
 * threads.
 */
#include "ui/shell/shelldialogs.h"

#include <atomic>

namespace
{
std::atomic<ShellDialogs*> installedDialogs{nullptr};
} // namespace

ShellDialogs* ShellDialogs::get()
{
    return installedDialogs.load();
}

void ShellDialogs::install(ShellDialogs* dialogs)
{
    installedDialogs.store(dialogs);
}
