/*
 * Routes window creation through one file-local function pointer, passing both arguments on
 * unchanged; the setter's answer lets a caller reinstate the previous factory.
 */
#include "ui/shell/platformwindowfactory.h"

namespace
{
PlatformWindowFactory installedFactory = nullptr;
}

PlatformWindowFactory setPlatformWindowFactory(PlatformWindowFactory factory)
{
    PlatformWindowFactory previous = installedFactory;
    installedFactory = factory;
    return previous;
}

IPlatformWindow* createPlatformWindow(UWindow* window, HWND parentHandle)
{
    return installedFactory ? installedFactory(window, parentHandle) : nullptr;
}
