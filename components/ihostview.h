#pragma once

// The interfaces through which code outside the framework shows itself in a
// framework view (uhostview.h) and draws there (hostdrawcontext.h). Points
// are two int32 (x, y), rectangles four (left, top, right, bottom), colours
// packed 0xRRGGBB; bitmaps, fonts and polygons cross as counted interfaces
// behind which the framework finds its own objects. Results: 0 done, 1 not.

#include "base/funknown.h"
#include "base/point.h"
#include "base/rect.h"

#include <cstdint>

class IHostDrawContext;
class IHostViewScheme;

class IHostView : public FUnknown
{
public:
    virtual std::int32_t setClient(FUnknown* client) = 0;
    // Null: the whole view.
    virtual std::int32_t invalidRect(const Rect* rect) = 0;
    virtual std::int32_t redrawRect(const Rect* rect) = 0;
    virtual std::int32_t getMouseButtons(std::int32_t* buttons) = 0;
    virtual std::int32_t getMousePosition(std::int32_t* x, std::int32_t* y) = 0;
    // Without an added reference.
    virtual std::int32_t getScheme(IHostViewScheme** scheme) = 0;
    static constexpr FUID iid{0xFE89F65F, 0xC2784099, 0xAD9C9424, 0xA61BC938};
};

class IHostViewCoordinates : public FUnknown
{
public:
    virtual std::int32_t localToWindow(Point* point) = 0;
    virtual std::int32_t localToScreen(Point* point) = 0;
    static constexpr FUID iid{0xD47F0778, 0x0AAA4C74, 0x897CA808, 0xAC43B590};
};

class IHostViewScheme : public FUnknown
{
public:
    virtual std::int32_t getColor(const char* name, std::int32_t* rgb) = 0;
    virtual std::int32_t getMetric(const char* name, std::int32_t* value) = 0;
    virtual std::int32_t getFont(const char* name, FUnknown** font) = 0;
    static constexpr FUID iid{0xA142ACAC, 0xFCE644C3, 0x9771DD29, 0x5901F67F};
};

// The operations every client of a host view has.
class IHostViewClient : public FUnknown
{
public:
    virtual std::int32_t draw(IHostDrawContext* context, const Rect& update) = 0;
    // 0: handled.
    virtual std::int32_t onMouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) = 0;
};

// Handed out to those who ask a host view for it ("GetIHostViewClient2").
class IHostViewClient2 : public FUnknown
{
public:
    static constexpr FUID iid{0x86135F85, 0xD5524AFD, 0x8F7C3C41, 0x75F9B657};
};

class IHostDrawContext : public FUnknown
{
public:
    virtual std::int32_t setPen(std::int32_t rgb, std::int32_t width, float alpha) = 0;
    virtual std::int32_t setBrush(std::int32_t rgb, float alpha) = 0;
    virtual std::int32_t setFont(const char16_t* face, std::int32_t size, std::int32_t style, float scale) = 0;
    virtual std::int32_t setFontObject(FUnknown* font) = 0;
    virtual std::int32_t setFontColor(std::int32_t rgb) = 0;
    virtual std::int32_t drawLine(const Point& from, const Point& to) = 0;
    // Mode 0 frame, 1 fill, 2 both; others nothing.
    virtual std::int32_t drawRect(const Rect& rect, std::int32_t mode) = 0;
    virtual std::int32_t drawEllipse(const Rect& rect, std::int32_t mode) = 0;
    virtual std::int32_t drawPolygon(FUnknown* polygon, std::int32_t mode) = 0;
    virtual std::int32_t drawPolyline(FUnknown* polygon) = 0;
    virtual std::int32_t drawString(const char16_t* text, const Rect& rect, std::int32_t alignment,
                                    std::int32_t flags) = 0;
    virtual std::int32_t getStringWidth(const char16_t* text, std::int32_t* width) = 0;
    virtual std::int32_t drawBitmap(FUnknown* bitmap, const Rect& source, const Rect& target) = 0;
    virtual std::int32_t drawBitmapAt(FUnknown* bitmap, const Point& point) = 0;
    virtual std::int32_t setClipRect(const Rect& rect) = 0;
    virtual std::int32_t getClipRect(Rect* rect) = 0;
    virtual std::int32_t scrollRect(const Rect& rect, const Point& delta) = 0;
    // Fills target from a bitmap whose borders (margins: the widths of its
    // left, top, right and bottom edges) repeat along the sides and whose
    // middle repeats across; kind 0 fills the middle too, 1 leaves it out
    // (a frame). Other kinds, or no bitmap, draw nothing and answer 1.
    virtual std::int32_t drawBitmapTiled(FUnknown* bitmap, const Rect& target, const Rect& margins,
                                         std::int32_t kind) = 0;
    static constexpr FUID iid{0xC2E0503B, 0x2162487B, 0xAE0B1DEF, 0x5C41B8B8};
};

class IHostOffscreen : public FUnknown
{
public:
    virtual std::int32_t useBitmap(FUnknown* bitmap) = 0;
    virtual std::int32_t createBitmap(std::int32_t width, std::int32_t height) = 0;
    // Without an added reference.
    virtual std::int32_t getBitmap(FUnknown** bitmap, std::int32_t minimumAlpha) = 0;
    static constexpr FUID iid{0x23E02587, 0xE5554F77, 0x98869E82, 0xD7FEB4E9};
};

class IHostPolygon : public FUnknown
{
public:
    virtual std::int32_t addPoint(const Point& point) = 0;
    virtual std::int32_t clear() = 0;
    static constexpr FUID iid{0x5C208435, 0xB7864DC6, 0xBD23ED67, 0x324F04E1};
};
