/*
 * Holds one installed function pointer and passes plug-in controllers to it, answering null while
 * either one is missing.
 */
#include "ui/description/plugincontrollermaker.h"

namespace
{
PluginControllerMaker installedMaker = nullptr;
} // namespace

void setPluginControllerMaker(PluginControllerMaker maker)
{
    installedMaker = maker;
}

IController* makePluginController(FUnknown* plugController)
{
    if (!plugController || !installedMaker)
        return nullptr;
    return installedMaker(plugController);
}
