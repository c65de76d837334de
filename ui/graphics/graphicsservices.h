#pragma once

// GraphicsServices: what the graphics layer asks of the layers above it:
// scheme colours of the current UI description, the bitmaps and bitmap
// collections its resources stand for (skin bitmaps), the colour that keys
// skin bitmaps without a colour of their own (the current scheme's), whether
// the application has come far enough to make device bitmaps, and the
// desktop's size for the shared back buffer. The description, scheme and
// shell layers install their own services when they start; until then the
// plain ones answer: no description, no scheme colours or skin resources,
// white as the key, bitmaps may be made, and the desktop is the display's
// size. Main thread only, like all drawing.

#include "base/rect.h"
#include "ui/graphics/rgbcolor.h"

class UBitmap;
class UBitmapCollection;

class GraphicsServices
{
public:
    virtual ~GraphicsServices() = default;

    // A colour of the current UI description by name; false when none.
    [[nodiscard]] virtual bool findColor(const char* name, RgbColor& out);
    // Whether the application has a current UI description.
    virtual bool hasDescription();
    // The bitmap that the current description's resource of that name stands
    // for (keyed by its mask colour), with a reference for the caller; null
    // without a description or such a resource.
    [[nodiscard]] virtual UBitmap* findSkinBitmap(const char* name);
    // The same for a bitmap collection.
    [[nodiscard]] virtual UBitmapCollection* findSkinBitmapCollection(const char* name);
    // The key colour of skin bitmaps that have none of their own.
    virtual RgbColor transparentColor();
    // Whether device bitmaps may be made yet (the application's controller
    // exists).
    virtual bool canCreateDeviceBitmaps();
    // The rectangle of all monitors.
    virtual Rect desktopRect();

    // The installed services (the plain ones when none are installed).
    static GraphicsServices& instance();
    // Null goes back to the plain services; the caller keeps ownership.
    static void install(GraphicsServices* services);
};
