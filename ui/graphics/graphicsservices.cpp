/*
 * Answers the graphics layer's questions with fixed defaults until another object is installed.
 * Subclasses override the virtual methods, and callers reach whichever object is current through
 * instance().
 */
#include "ui/graphics/graphicsservices.h"

#include "platform/win32.h"

namespace
{
GraphicsServices plainServices;
GraphicsServices* installed = nullptr;
} // namespace

bool GraphicsServices::findColor(const char*, RgbColor&)
{
    return false;
}

bool GraphicsServices::hasDescription()
{
    return false;
}

UBitmap* GraphicsServices::findSkinBitmap(const char*)
{
    return nullptr;
}

UBitmapCollection* GraphicsServices::findSkinBitmapCollection(const char*)
{
    return nullptr;
}

RgbColor GraphicsServices::transparentColor()
{
    return RgbColor(0xFF00, 0xFF00, 0xFF00);
}

bool GraphicsServices::canCreateDeviceBitmaps()
{
    return true;
}

Rect GraphicsServices::desktopRect()
{
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    // Without a display context the result is a default Rect; with one, the context is deleted
    // before returning.
    if (!display)
        return Rect();
    const Rect rect(0, 0, GetDeviceCaps(display, HORZRES), GetDeviceCaps(display, VERTRES));
    DeleteDC(display);
    return rect;
}

GraphicsServices& GraphicsServices::instance()
{
    return installed ? *installed : plainServices;
}

void GraphicsServices::install(GraphicsServices* services)
{
    // Stores the bare pointer, so the object must outlive its use here, until another call
    // replaces it.
    installed = services;
}
