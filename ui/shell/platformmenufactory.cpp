/*
 * Keeps the factory in one file-local pointer; the setter hands back the old one so a caller can
 * restore it later.
 */
#include "ui/shell/platformmenufactory.h"

namespace
{
PlatformMenuFactory installedFactory = nullptr;
}

PlatformMenuFactory setPlatformMenuFactory(PlatformMenuFactory factory)
{
    PlatformMenuFactory previous = installedFactory;
    installedFactory = factory;
    return previous;
}

IPlatformMenu* createPlatformMenu(CmObject* owner)
{
    return installedFactory ? installedFactory(owner) : nullptr;
}
