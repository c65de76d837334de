/*
 * Each constructor obtains a device context, notes whether this object has to give it back, and
 * registers with the view; the destructor releases the context before it unregisters.
 */
#include "ui/graphics/uscreen.h"

#include "platform/win32.h"
#include "ui/graphics/drawingview.h"

UScreen::UScreen(DrawingView* window, HDC context)
{
    owner = window;
    dc = context;
    if (!dc && window)
    {
        dc = window->acquireWindowContext();
        ownsDC = dc != nullptr;
    }
    if (owner)
        owner->setTemporaryDrawDevice(this, true);
    registered = owner != nullptr;
}

UScreen::UScreen(DrawingView* desktop) : onDisplay(true)
{
    owner = desktop;
    dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    ownsDC = dc != nullptr;
    if (owner)
        owner->setTemporaryDrawDevice(this, true);
    registered = owner != nullptr;
}

UScreen::~UScreen()
{
    restoreGdiObjects();
    if (ownsDC)
    {
        // A context made by CreateDCW is freed with DeleteDC; the window's goes back through its
        // view.
        if (onDisplay)
            DeleteDC(dc);
        else if (owner)
            owner->releaseWindowContext(dc);
        ownsDC = false;
    }
    if (registered)
        owner->setTemporaryDrawDevice(this, false);
}
