/*
 * Keeps one function pointer and hands it each view that goes away.
 */
#include "ui/values/viewgonehook.h"

namespace
{
ViewGoneHook installed = nullptr;
}

void setViewGoneHook(ViewGoneHook hook)
{
    installed = hook;
}

void notifyViewGone(UView* view)
{
    if (installed)
        installed(view);
}
