#pragma once

// UScreen: a draw device on a context of the display: a window's client
// area, or the whole display for the desktop. It registers with the view it
// draws for while it lives.
//
// Threads: main thread only.

#include "ui/graphics/uphysicaldrawdevice.h"

class UScreen : public UPhysicalDrawDevice
{
public:
    DECLARE_CLASS_NAMES(UScreen, UPhysicalDrawDevice)

    // On the given context (not owned), or else on the window's client-area
    // context, given back when the screen goes.
    UScreen(DrawingView* window, HDC context);
    // A new context on the display; desktop may be null.
    explicit UScreen(DrawingView* desktop);
    ~UScreen() override;

    CmObject* clone() const override { return new UScreen(*this); }

private:
    // A device on the same context that owns neither it nor its objects.
    UScreen(const UScreen& other) : UPhysicalDrawDevice(other) {}

    bool ownsDC = false;
    bool onDisplay = false;
    bool registered = false;
};
