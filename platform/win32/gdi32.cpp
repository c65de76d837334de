/*
 * Implements the GDI calls that manage device contexts, the objects selected into them and their
 * drawing attributes; nothing is drawn here. Handles are turned into shared objects by findObject
 * and contextOf, and new objects become handles through addObject. A context holds its attributes
 * in one DcState, which the Set and Get calls reach through member pointers and which SaveDC and
 * RestoreDC copy as a whole. Each new context starts with stock objects, which are built on first
 * use. A call on a handle that names no context answers its failure value and changes nothing.
 */
#include "platform/win32/gdi32.h"

#include "platform/win32/devicecontext.h"
#include "platform/win32/fontobject.h"
#include "platform/win32/gdi32region.h"
#include "platform/win32/kernel32.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

using namespace win32::gdi;

namespace
{

// The size this layer reports for the display: there is no screen here.
constexpr int displayWidth = 1920;
constexpr int displayHeight = 1080;

// A width below 1 becomes 1, and the top byte of the colour is dropped, so pen->color holds plain
// 0x00BBGGRR.
std::shared_ptr<PenObject> makePen(DWORD kind, DWORD style, int width, COLORREF color)
{
    auto pen = std::make_shared<PenObject>(kind);
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    pen->color = color & 0x00FFFFFFu;
    return pen;
}

std::shared_ptr<BrushObject> makeSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<BrushObject>();
    brush->color = color & 0x00FFFFFFu;
    return brush;
}

// Stock objects are made once and never deleted.
struct StockObjects
{
    // Indexed by the stock constants; DEFAULT_GUI_FONT, 17, is the last slot. Slots that stock()
    // does not fill stay null. GetStockObject checks against the same 18.
    HGDIOBJ handles[18]{};
    HGDIOBJ defaultBitmap = nullptr;
};

StockObjects& stock()
{
    static StockObjects objects;
    static std::once_flag once;
    // Runs once even when several threads ask first. Nothing in the lambda may call stock(),
    // directly or through newContext, as call_once would then wait for itself.
    std::call_once(once,
                   []
                   {
                       auto add = [](std::shared_ptr<GdiObject> object)
                       {
                           // Marked before it gets a handle, so no caller can find it unmarked and
                           // delete it.
                           object->markStock();
                           return addObject(std::move(object));
                       };
                       objects.handles[WHITE_BRUSH] = add(makeSolidBrush(RGB(255, 255, 255)));
                       objects.handles[LTGRAY_BRUSH] = add(makeSolidBrush(RGB(192, 192, 192)));
                       objects.handles[GRAY_BRUSH] = add(makeSolidBrush(RGB(128, 128, 128)));
                       objects.handles[DKGRAY_BRUSH] = add(makeSolidBrush(RGB(64, 64, 64)));
                       objects.handles[BLACK_BRUSH] = add(makeSolidBrush(RGB(0, 0, 0)));
                       auto nullBrush = makeSolidBrush(0);
                       nullBrush->style = BS_NULL;
                       objects.handles[NULL_BRUSH] = add(nullBrush);
                       objects.handles[WHITE_PEN] = add(makePen(OBJ_PEN, PS_SOLID, 1, RGB(255, 255, 255)));
                       objects.handles[BLACK_PEN] = add(makePen(OBJ_PEN, PS_SOLID, 1, 0));
                       objects.handles[NULL_PEN] = add(makePen(OBJ_PEN, PS_NULL, 1, 0));
                       objects.handles[SYSTEM_FONT] = add(makeStockFont(false));
                       objects.handles[DEFAULT_GUI_FONT] = add(makeStockFont(true));
                       auto mono = Surface::create(1, 1, 1, true);
                       mono->setMonochromeDevice(true);
                       objects.defaultBitmap = add(std::make_shared<BitmapObject>(mono, false));
                   });
    return objects;
}

// The cast is unchecked: T must match the kind of object behind the stock handle.
template <class T> Selected<T> selectStock(HGDIOBJ handle)
{
    return Selected<T>(std::static_pointer_cast<T>(findObject(handle)), handle);
}

std::shared_ptr<DeviceContext> newContext(DeviceContext::Kind kind)
{
    auto dc = std::make_shared<DeviceContext>(kind);
    StockObjects& s = stock();
    dc->state.pen = selectStock<PenObject>(s.handles[BLACK_PEN]);
    dc->state.brush = selectStock<BrushObject>(s.handles[WHITE_BRUSH]);
    dc->state.font = selectStock<GdiObject>(s.handles[SYSTEM_FONT]);
    if (kind == DeviceContext::Kind::Memory)
        dc->state.bitmap = selectStock<BitmapObject>(s.defaultBitmap);
    return dc;
}

// Shared by the setters: stores the value in the given field of the context's state and returns
// the old one, or `failure` for a dead handle. Range checks are left to the callers.
template <class Field, class Value> Value exchange(HDC dc, Field DcState::*field, Value value, Value failure)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return failure;
    Value previous = context->state.*field;
    context->state.*field = value;
    return previous;
}

template <class Field> Field read(HDC dc, Field DcState::*field, Field failure)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    return context ? context->state.*field : failure;
}

// Moves one of the context's origins and reports the old one first. With `relative` the value is
// added: (10, 20) moved by (5, -3) becomes (15, 17).
BOOL setPoint(HDC dc, POINT DcState::*field, POINT value, LPPOINT previous, bool relative)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    POINT& p = context->state.*field;
    if (previous)
        *previous = p;
    p = relative ? POINT{p.x + value.x, p.y + value.y} : value;
    return TRUE;
}

} // namespace

// Null is a valid reference; any other handle must name a live context. Nothing is taken over from
// the reference, so the new context has the stock defaults either way.
HDC CreateCompatibleDC(HDC reference)
{
    if (reference && !contextOf(reference))
        return nullptr;
    return static_cast<HDC>(addObject(newContext(DeviceContext::Kind::Memory)));
}

HDC win32::gdi::createWindowContext()
{
    return static_cast<HDC>(addObject(newContext(DeviceContext::Kind::Window)));
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*)
{
    // The name is compared exactly, case included; the remaining arguments are ignored.
    static const std::u16string display = u"DISPLAY";
    if (!driver || display != driver)
        return nullptr;
    return static_cast<HDC>(addObject(newContext(DeviceContext::Kind::Display)));
}

BOOL DeleteDC(HDC dc)
{
    if (!contextOf(dc))
        return FALSE;
    return removeObject(dc) ? TRUE : FALSE;
}

int SaveDC(HDC dc)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return 0;
    context->saved.push_back(context->state);
    // The saved clip is a copy: later clip changes must not reach it.
    if (context->state.clip)
    {
        auto copy = makeRegion();
        pixman_region32_copy(copy.get(), context->state.clip.get());
        context->saved.back().clip = copy;
    }
    // The depth of the stack is the state's number, counted from 1, as RestoreDC expects it.
    return static_cast<int>(context->saved.size());
}

BOOL RestoreDC(HDC dc, int savedState)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return FALSE;
    const int count = static_cast<int>(context->saved.size());
    // Negative numbers count back from the newest: with 3 states saved, -1 gives 3 and -3 gives 1.
    // Zero stays 0 and fails the range check.
    const int index = savedState < 0 ? count + savedState + 1 : savedState;
    if (index < 1 || index > count)
        return FALSE;
    DcState restored = context->saved[static_cast<std::size_t>(index - 1)];
    context->state = restored;
    // The restored state and all newer ones are dropped: restoring 2 of 3 leaves only state 1. The
    // context then no longer shares its clip region with a saved entry.
    context->saved.resize(static_cast<std::size_t>(index - 1));
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return 0;
    Surface* surface = context->surface();
    switch (index)
    {
    case HORZRES:
        return context->contextKind() == DeviceContext::Kind::Display ? displayWidth
               : surface                                              ? surface->width()
                                                                      : 0;
    case VERTRES:
        return context->contextKind() == DeviceContext::Kind::Display ? displayHeight
               : surface                                              ? surface->height()
                                                                      : 0;
    case BITSPIXEL:
        return surface ? surface->bitsPerPixel() : 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    std::shared_ptr<GdiObject> found = findObject(object);
    if (!context || !found)
        return nullptr;
    DcState& state = context->state;
    HGDIOBJ previous = nullptr;
    switch (found->kind())
    {
    // Both pen kinds share the one pen slot, so selecting an extended pen replaces a plain one.
    case OBJ_PEN:
    case OBJ_EXTPEN:
        previous = state.pen.handle();
        state.pen = Selected<PenObject>(std::static_pointer_cast<PenObject>(found), object);
        return previous;
    case OBJ_BRUSH:
        previous = state.brush.handle();
        state.brush = Selected<BrushObject>(std::static_pointer_cast<BrushObject>(found), object);
        return previous;
    case OBJ_FONT:
        previous = state.font.handle();
        state.font = Selected<GdiObject>(found, object);
        return previous;
    case OBJ_BITMAP:
    {
        if (context->contextKind() != DeviceContext::Kind::Memory)
            return nullptr;
        // Tested before the selection count, which this context's own selection would otherwise
        // raise above 0 and turn into a refusal.
        if (state.bitmap.get() == found.get())
            return object;
        // A bitmap lives in one context at a time (the stock one excepted).
        if (found->selections() > 0 && !found->isStock())
            return nullptr;
        previous = state.bitmap.handle();
        state.bitmap = Selected<BitmapObject>(std::static_pointer_cast<BitmapObject>(found), object);
        return previous;
    }
    case OBJ_REGION:
        // A region replaces no earlier handle: the answer is the region code of SelectClipRgn,
        // widened to handle size.
        return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    default:
        return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::shared_ptr<GdiObject> found = findObject(object);
    if (!found)
        return FALSE;
    // Reports success but keeps the object, so programs may delete what GetStockObject gave them.
    if (found->isStock())
        return TRUE;
    // Contexts are left to DeleteDC, and an object still selected somewhere must be deselected
    // first.
    if (found->kind() == OBJ_DC || found->kind() == OBJ_MEMDC || found->selections() > 0)
        return FALSE;
    return removeObject(object) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    std::shared_ptr<GdiObject> found = findObject(object);
    if (!found)
        return 0;
    // Each kind of object fills the buffer in its own way; a font, for one, answers the size of
    // LOGFONTW when the buffer is null.
    return found->describe(size, buffer);
}

DWORD GetObjectType(HGDIOBJ object)
{
    std::shared_ptr<GdiObject> found = findObject(object);
    return found ? found->kind() : 0;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < 0 || index >= 18)
        return nullptr;
    return stock().handles[index];
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context)
        return nullptr;
    switch (kind)
    {
    // Extended pens are found under OBJ_PEN as well; asking for OBJ_EXTPEN gives null.
    case OBJ_PEN:
        return context->state.pen.handle();
    case OBJ_BRUSH:
        return context->state.brush.handle();
    case OBJ_FONT:
        return context->state.font.handle();
    case OBJ_BITMAP:
        return context->state.bitmap.handle();
    default:
        return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // PS_SOLID to PS_NULL is one unbroken range; PS_ALTERNATE lies beyond it and is let through by
    // name.
    if (style < PS_SOLID || (style > PS_NULL && style != PS_ALTERNATE))
        return nullptr;
    return static_cast<HPEN>(addObject(makePen(OBJ_PEN, static_cast<DWORD>(style), width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    (void)styles;
    // Only solid brushes without a custom dash array are accepted.
    if (!brush || styleCount != 0 || brush->lbStyle != BS_SOLID)
        return nullptr;
    const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (!geometric && width != 1)
        return nullptr;
    // The cap keeps the width positive as an int: 0xFFFFFFFF would become -1, which makePen turns
    // into 1.
    return static_cast<HPEN>(addObject(
        makePen(OBJ_EXTPEN, style, static_cast<int>(std::min<DWORD>(width, 0x7FFF)), brush->lbColor)));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    return static_cast<HBRUSH>(addObject(makeSolidBrush(color)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto source = findObjectOf<BitmapObject>(bitmap, OBJ_BITMAP);
    if (!source)
        return nullptr;
    const Surface& from = *source->surface;
    // A private copy of the pixels, so that the bitmap may be redrawn or deleted while the brush
    // lives on. It has the same size and depth, so whole rows can be copied.
    auto copy = Surface::create(from.width(), from.height(), from.bitsPerPixel(), true);
    if (!copy)
        return nullptr;
    copy->palette() = from.palette();
    copy->setMonochromeDevice(from.isMonochromeDevice());
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(copy->row(y), const_cast<Surface&>(from).row(y),
                    static_cast<std::size_t>(from.bytesPerRow()));
    auto brush = std::make_shared<BrushObject>();
    brush->style = BS_PATTERN;
    brush->pattern = copy;
    // Only the handle value; the brush does not keep the bitmap alive.
    brush->patternHandle = bitmap;
    return static_cast<HBRUSH>(addObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    switch (brush->lbStyle)
    {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
        // The shared stock brush, not a new one; DeleteObject leaves it in place.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN:
        // For a pattern, lbHatch carries the bitmap's handle.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
        return nullptr;
    }
}

int SetBkMode(HDC dc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return exchange(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc)
{
    return read(dc, &DcState::bkMode, 0);
}
COLORREF SetBkColor(HDC dc, COLORREF color)
{
    // Stored colours have a zero top byte, so none can be mistaken for CLR_INVALID, which is
    // 0xFFFFFFFF.
    return exchange(dc, &DcState::bkColor, color & 0xFFFFFFu, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc)
{
    return read(dc, &DcState::bkColor, CLR_INVALID);
}
COLORREF SetTextColor(HDC dc, COLORREF color)
{
    return exchange(dc, &DcState::textColor, color & 0xFFFFFFu, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc)
{
    return read(dc, &DcState::textColor, CLR_INVALID);
}
UINT SetTextAlign(HDC dc, UINT align)
{
    // 0 is a real alignment (left, top), so failure is told by all bits set, and no value is
    // rejected.
    return exchange(dc, &DcState::textAlign, align, 0xFFFFFFFFu);
}
UINT GetTextAlign(HDC dc)
{
    return read(dc, &DcState::textAlign, 0xFFFFFFFFu);
}

int SetROP2(HDC dc, int mode)
{
    // 0 lies outside the valid modes, so it can stand for both a bad mode and a dead context.
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return exchange(dc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC dc)
{
    return read(dc, &DcState::rop2, 0);
}

int SetStretchBltMode(HDC dc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return exchange(dc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc)
{
    return read(dc, &DcState::stretchMode, 0);
}

int SetMapMode(HDC dc, int mode)
{
    // MM_TEXT, one logical unit per pixel, is the only mode, so it is also the previous one and
    // nothing is stored.
    if (!contextOf(dc) || mode != MM_TEXT)
        return 0;
    return MM_TEXT;
}
int GetMapMode(HDC dc)
{
    return contextOf(dc) ? MM_TEXT : 0;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return setPoint(dc, &DcState::viewportOrg, POINT{x, y}, previous, false);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !origin)
        return FALSE;
    *origin = context->state.viewportOrg;
    return TRUE;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous)
{
    return setPoint(dc, &DcState::viewportOrg, POINT{dx, dy}, previous, true);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return setPoint(dc, &DcState::windowOrg, POINT{x, y}, previous, false);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !origin)
        return FALSE;
    *origin = context->state.windowOrg;
    return TRUE;
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous)
{
    return setPoint(dc, &DcState::brushOrg, POINT{x, y}, previous, false);
}

BOOL DPtoLP(HDC dc, LPPOINT points, int count)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    // A count of 0 or less succeeds without touching the array, so null is accepted with it.
    if (!context || (count > 0 && !points))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = context->toLogical(points[i]);
    return TRUE;
}

BOOL LPtoDP(HDC dc, LPPOINT points, int count)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    // The array is overwritten in place, as in DPtoLP, and an empty one succeeds.
    if (!context || (count > 0 && !points))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = context->toDevice(points[i]);
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position)
{
    std::shared_ptr<DeviceContext> context = contextOf(dc);
    if (!context || !position)
        return FALSE;
    *position = context->state.position;
    return TRUE;
}
