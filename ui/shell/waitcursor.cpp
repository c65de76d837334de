/*
 * Switches the desktop's wait cursor for a scope, calling the desktop only if the wanted state
 * differs from the one found.
 */
#include "ui/shell/waitcursor.h"

#include "base/mainthread.h"
#include "ui/shell/udesktop.h"

WaitCursor::WaitCursor(bool shown) : desktop(isMainThread() ? UDesktop::get() : nullptr), wanted(shown)
{
    if (!desktop)
        return;
    before = desktop->isWaitCursorShown();
    if (before != wanted)
        desktop->setWaitCursor(wanted);
}

WaitCursor::~WaitCursor()
{
    // A desktop that went meanwhile is not touched.
    if (desktop && UDesktop::get() == desktop && before != wanted)
        desktop->setWaitCursor(before);
}
