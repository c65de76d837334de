#pragma once

// UOffscreen: a draw device on a memory context: either into a bitmap of its
// own (rendering into a bitmap, measuring text), or into the one bitmap the
// whole program shares, as large as the desktop, which is the back buffer of
// double-buffered drawing: a view draws into it at its window coordinates
// and the draw port copies the finished area to the window.
//
// Shared offscreens belong to draw ports, which nest; only one can be
// activated at a time (a second one alive fails to activate and its port
// draws straight to the window). An offscreen registers with the view it
// draws for while it is active, so the view hands it out as its device.
//
// Threads: main thread only (the shared bitmap and its count are global).

#include "ui/graphics/uphysicaldrawdevice.h"

class UBitmap;

class UOffscreen : public UPhysicalDrawDevice
{
public:
    DECLARE_CLASS_NAMES(UOffscreen, UPhysicalDrawDevice)

    // The raster operation of copy mode 2: the inverted exclusive-or of
    // source and destination.
    static constexpr DWORD kInvertedXorCopy = 0x00990066;

    // Double buffering: area is rect (view coordinates) moved to the view's
    // place in its window. The context is made by activate.
    UOffscreen(DrawingView* view, const Rect& rect);
    // Drawing into the bitmap (not counted; it must outlive the offscreen);
    // view may be null.
    UOffscreen(UBitmap* bitmap, DrawingView* view);
    ~UOffscreen() override;

    CmObject* clone() const override { return new UOffscreen(*this); }

    // Makes the context on the shared bitmap; false when another shared
    // offscreen is alive, there is no shared bitmap, or the area does not fit
    // on it.
    [[nodiscard]] bool activate(bool registerWithView);
    // Copies the area to the same place of the device (clipped by clipRect
    // when given); mode 2 with kInvertedXorCopy, else a plain copy.
    bool copyToDevice(UPhysicalDrawDevice* device, const Rect* clipRect, std::int32_t mode);
    // Copies the owner's window area into the offscreen; false without window.
    bool copyFromWindow();

    std::int32_t getMinCoordinate() override { return -5; }
    std::int32_t getMaxCoordinate() override;

    const Rect& getArea() const { return area; }
    // Null for a shared offscreen.
    UBitmap* getOwnBitmap() const { return bitmap; }

    // The back buffer, as large as the desktop.
    static bool createSharedBitmap();
    static void releaseSharedBitmap();
    // After a change of the display configuration.
    static void recreateSharedBitmap();
    static HBITMAP sharedBitmap();
    static Point sharedBitmapSize();
    // The number of shared offscreens alive.
    static std::int32_t sharedOffscreenCount();

private:
    // A device on the same context that owns neither it nor its objects.
    UOffscreen(const UOffscreen& other);

    Rect area;
    UBitmap* bitmap = nullptr;
    bool registered = false;
    bool ownsContext = false;
    bool shared = false;
    HGDIOBJ previousBitmap = nullptr;
};
