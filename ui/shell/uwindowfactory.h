#pragma once

// UWindowFactory: makes one kind of window again from its stored attributes,
// so that window layouts (uwindowlayout.h) can name a window by the
// factory's ID and bring it back later. A factory registers itself with the
// window manager (uwindowmanager.h) when it is made; the manager holds the
// reference from then on.
//
// The layout mode is the window manager's (0 here); a factory may give it a
// meaning of its own.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>

class FAttributes;
class UWindow;

class UWindowFactory : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UWindowFactory, CmObject)

    // Registers the new factory with the window manager, which takes a
    // reference.
    UWindowFactory();

    // The factory ID stored with each window state.
    virtual const char* getWindowClassName() = 0;
    virtual bool isFactoryOf(UWindow* window) = 0;
    // The window takes part in layouts of this mode.
    virtual bool acceptsWindow(UWindow* window, std::int32_t mode) = 0;
    // Makes (or finds) the window; null when it cannot.
    virtual UWindow* createWindow(std::int32_t mode);
    // createWindow, then restoreAttributes when a window came back.
    virtual UWindow* createAndRestore(FAttributes* attributes, std::int32_t mode);
    // Gives the attributes to the window with its redraw held, marks its
    // state applied and shows it.
    virtual bool restoreAttributes(UWindow* window, FAttributes* attributes);
    // The window's own storeAttributes.
    virtual bool storeAttributes(UWindow* window, FAttributes* attributes, std::int32_t mode);
};
