/*
 * Rebuilds a window in two steps, create then restore, each of which a subclass can replace; the
 * base createWindow yields null, so without an override createAndRestore gives null too.
 */
#include "ui/shell/uwindowfactory.h"

#include "ui/shell/uwindow.h"
#include "ui/shell/uwindowmanager.h"

UWindowFactory::UWindowFactory()
{
    UWindowManager::instance()->addFactory(this);
}

UWindow* UWindowFactory::createWindow(std::int32_t /*mode*/)
{
    return nullptr;
}

UWindow* UWindowFactory::createAndRestore(FAttributes* attributes, std::int32_t mode)
{
    UWindow* window = createWindow(mode);
    if (window && attributes)
        restoreAttributes(window, attributes);
    return window;
}

bool UWindowFactory::restoreAttributes(UWindow* window, FAttributes* attributes)
{
    if (!window)
        return false;
    {
        // The lock's block ends before show, so this lock no longer holds the redraw when the
        // window appears.
        WindowRedrawLock lock(window);
        window->restoreAttributes(attributes);
        window->markStateApplied();
    }
    window->show();
    return true;
}

bool UWindowFactory::storeAttributes(UWindow* window, FAttributes* attributes, std::int32_t /*mode*/)
{
    return window && window->storeAttributes(attributes);
}
