#pragma once

// USkinBitmap: the bitmap that a resource of the application's UI
// description stands for, found by name. Views keep the skin bitmap object;
// when the description is reloaded it finds its name again, so they show
// the new skin without being rebuilt. Without a description, or when the
// description has no such resource, it is not valid: it has size 0 and
// draws nothing.
//
// It passes its operations to the bitmap found, as a delegated bitmap does
// to its delegate; its class tests name UBitmap, not UDelegatedBitmap.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/graphics/skinlistener.h"
#include "ui/graphics/udelegatedbitmap.h"

class USkinBitmap : public UDelegatedBitmap, public SkinListener
{
public:
    DECLARE_CLASS_NAMES(USkinBitmap, UBitmap)

    // Finds the name at once.
    explicit USkinBitmap(const char* name);
    // The same name and bitmap found; the copy does not follow reloads.
    USkinBitmap(const USkinBitmap& other);

    CmObject* clone() const override { return new USkinBitmap(*this); }

    bool isValid() override { return delegate != nullptr; }
    UBitmap* getBitmap() override { return delegate; }
    // Draws the skin's bitmap, found again first, into a new 32-bit bitmap
    // of the size, which then stands for the name until the next reload.
    // False without a bitmap or when it already has the size.
    bool resize(const Point& newSize) override;

    // Finds the name in the current description again.
    void skinReloaded() override;

    const char* getName() const { return name.text8(); }

private:
    String name;
};
