#pragma once

// IWindow: how other parts and plug-ins reach a framework window (asked of
// the window with queryInterface). IWindowListener hears once when a window
// closes; the window asks an object handed to addListener for it, and
// keeps it uncounted until it has told it or it is removed.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IValue2;

class IWindow : public FUnknown
{
public:
    // Becomes a child window of the desktop.
    virtual void attachToDesktop() = 0;
    // When the object is a window, that window adopts this one as child.
    virtual void attachToOwner(FUnknown* owner) = 0;
    virtual void show(bool visible) = 0;
    // 0 normal, 1 minimized, 2 maximized; other values are ignored.
    virtual void setState(std::int32_t state) = 0;
    virtual void toFront() = 0;
    // Borrowed; valid while the title stays.
    virtual const char16_t* getTitle() = 0;
    virtual void setTitle(const char16_t* text) = 0;
    virtual bool close() = 0;
    virtual void invalidateAll() = 0;
    // An object without IWindowListener is not added.
    virtual void addListener(FUnknown* listener) = 0;
    virtual void removeListener(FUnknown* listener) = 0;
    // The controller's value of that name with a reference for the caller,
    // or null.
    virtual IValue2* getValue(const char* name) = 0;

    static constexpr FUID iid{0x700851E0, 0xB2394C5E, 0xBC490490, 0x07A045FD};

protected:
    ~IWindow() = default;
};

class IWindowListener : public FUnknown
{
public:
    virtual void windowClosed(IWindow* window) = 0;

    static constexpr FUID iid{0xE0C351C7, 0x11BC4A58, 0xB167F8D0, 0x68C677D2};
};
