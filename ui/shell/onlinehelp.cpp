/*
 * Keeps one uncounted pointer to the help; install simply overwrites it.
 */
#include "ui/shell/onlinehelp.h"

namespace
{
OnlineHelp* installed = nullptr;
}

OnlineHelp* OnlineHelp::get()
{
    return installed;
}

void OnlineHelp::install(OnlineHelp* help)
{
    installed = help;
}
