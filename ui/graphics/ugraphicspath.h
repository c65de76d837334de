#pragma once

// UGraphicsPath: a figure that strokePath, fillPath and clipToPath of the
// draw devices use. It emits itself into a device context as the context's
// current path, mapping its coordinates by its own transform, which a draw
// port sets to its own before it passes the path on.

#include "platform/win32/gdi32.h"
#include "ui/graphics/utransform2d.h"

class UGraphicsPath
{
public:
    virtual ~UGraphicsPath() = default;

    // Makes the figure the context's current path (BeginPath .. EndPath).
    virtual void emit(HDC dc) = 0;

    UTransform2D transform;
};
