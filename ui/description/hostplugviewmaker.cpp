/*
 * Passes a view, with its reference, to the installed maker.
 */
#include "ui/description/hostplugviewmaker.h"

#include "ui/values/uview.h"

namespace
{
HostPlugViewMaker installedMaker = nullptr;
} // namespace

void setHostPlugViewMaker(HostPlugViewMaker maker)
{
    installedMaker = maker;
}

FUnknown* makeHostPlugView(UView* view, bool older)
{
    if (!view)
        return nullptr;
    if (!installedMaker)
    {
        // The caller's reference was already taken over, so it must be dropped here.
        view->release();
        return nullptr;
    }
    return installedMaker(view, older);
}
