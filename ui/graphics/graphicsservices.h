#pragma once

// GraphicsServices: what the graphics layer asks of the layers above it:
// scheme colours of the current UI description, the colour that keys skin
// bitmaps without a colour of their own (the current scheme's), whether the
// application has come far enough to make device bitmaps, and the desktop's
// size for the shared back buffer. The description, scheme and shell layers
// install their own services when they start; until then the plain ones
// answer: no scheme colours, white as the key, bitmaps may be made, and the
// desktop is the display's size. Main thread only, like all drawing.

#include "base/rect.h"
#include "ui/graphics/rgbcolor.h"

class GraphicsServices
{
public:
    virtual ~GraphicsServices() = default;

    // A colour of the current UI description by name; false when none.
    [[nodiscard]] virtual bool findColor(const char* name, RgbColor& out);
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
