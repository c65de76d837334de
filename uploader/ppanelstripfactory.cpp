/*
 * Connects the window manager to the studio's strip: a start-up procedure creates the factory, and
 * createWindow reuses a strip found on the desktop before asking the studio for one.
 */
#include "uploader/ppanelstripfactory.h"

#include "base/onetimeprocedure.h"
#include "ui/shell/udesktop.h"
#include "uploader/ppanelstrip.h"
#include "uploader/pstudio.h"

namespace
{
UWindow* findStrip()
{
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindow([](UWindow* window) { return window->isTypeOf("PPanelStrip", true); })
                   : nullptr;
}

// The window manager keeps the one factory from here on.
bool registerFactory()
{
    (new PPanelStripFactory)->release();
    return true;
}

OneTimeProcedure registerFactoryProcedure(true, registerFactory, "PPanelStripFactory", 50);
} // namespace

bool PPanelStripFactory::isFactoryOf(UWindow* window)
{
    return window && window->isTypeOf("PPanelStrip", true);
}

UWindow* PPanelStripFactory::createWindow(std::int32_t /*mode*/)
{
    if (UWindow* strip = findStrip())
        return strip;
    PStudio* studio = PStudio::instance();
    if (!studio)
        return nullptr;
    studio->showPanelStrip();
    // Searched again, because the new strip is picked up from the desktop; null if none has
    // appeared there.
    return findStrip();
}
