/*
 * Keeps the one installed popup host as a borrowed pointer, null until installed.
 */
#include "ui/controls/overlaypopuphost.h"

namespace
{
OverlayPopupHost* installed = nullptr;
} // namespace

void OverlayPopupHost::install(OverlayPopupHost* host)
{
    installed = host;
}

OverlayPopupHost* OverlayPopupHost::get()
{
    return installed;
}
