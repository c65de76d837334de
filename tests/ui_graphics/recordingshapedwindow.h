#pragma once

// A window for the tests of window shapes: it has the size a test gives it
// and, unless told it has no native window, keeps the last outline a shape
// gave it, so that a test can ask which pixels are in it.

#include "platform/win32.h"
#include "ui/graphics/shapedwindow.h"

class RecordingShapedWindow final : public ShapedWindow
{
public:
    explicit RecordingShapedWindow(Point size, bool native = true) : size(size), native(native) {}
    RecordingShapedWindow(const RecordingShapedWindow&) = delete;
    RecordingShapedWindow& operator=(const RecordingShapedWindow&) = delete;
    ~RecordingShapedWindow() { forget(); }

    Point getShapeSize() override { return size; }
    bool takeNativeShape(HRGN region) override
    {
        if (!native)
            return false;
        forget();
        outline = region;
        ++applied;
        return true;
    }

    // Whether the pixel is in the window: in the outline, or anywhere in
    // the window while it has none.
    bool shows(int x, int y) const
    {
        if (!outline)
            return x >= 0 && y >= 0 && x < size.x && y < size.y;
        return PtInRegion(outline, x, y) != FALSE;
    }
    bool hasOutline() const { return outline != nullptr; }

    Point size;
    bool native;
    int applied = 0;

private:
    void forget()
    {
        if (outline)
            DeleteObject(outline);
        outline = nullptr;
    }
    HRGN outline = nullptr;
};
