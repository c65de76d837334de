/*
 * Keeps one unowned pointer to the global action target, null at start.
 */
#include "editing/commands/actiontarget.h"

namespace
{
IActionTarget* globalTarget = nullptr;
}

void setGlobalActionTarget(IActionTarget* target)
{
    globalTarget = target;
}

IActionTarget* getGlobalActionTarget()
{
    return globalTarget;
}
