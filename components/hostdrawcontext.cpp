/*
 * Lets components draw through host interfaces by passing their requests on to a UDrawDevice that
 * the context holds a reference to. Objects handed in arrive as FUnknown pointers and are turned
 * into the host's own classes by Converter::objectOfClass before use. Drawing calls answer 0 when
 * passed on and 1 when the device, a needed object or a valid choice is missing. The offscreen
 * context takes a bitmap once, through useBitmap or createBitmap, and draws into it by a device of
 * its own. The polygon object collects the points for drawPolygon and drawPolyline.
 */
#include "components/hostdrawcontext.h"

#include "base/converter.h"
#include "base/metaclass.h"
#include "ui/graphics/bitmaptiling.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/ufonttable.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/upen.h"
#include "ui/shell/iplatformwindow.h"
#include "ui/shell/uwindow.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace
{
// Two pi, the end angle that makes an arc starting at 0 a closed ellipse.
constexpr float kFullCircle = 6.2831855f;

FUnknown* createOffscreenContext()
{
    // The cast chooses which base leads to FUnknown, so the pointer returned is the one belonging
    // to this interface. The creation reference goes to the caller.
    return static_cast<IHostOffscreen*>(new HostOffscreenContext);
}

FUnknown* createHostPolygon()
{
    return static_cast<IHostPolygon*>(new UHostPolygon);
}

MetaClass offscreenContextByID(nullptr, createOffscreenContext, &IHostOffscreen::iid);
MetaClass hostPolygonByID(nullptr, createHostPolygon, &IHostPolygon::iid);

UColor colorOf(std::int32_t rgb)
{
    // Only the low 24 bits count: 0xFF102030 and 0x00102030 give the same colour. Opacity travels
    // separately, as the alpha argument of setPen and setBrush.
    return UColor::fromPacked(static_cast<std::uint32_t>(rgb) & 0xFFFFFF);
}

// Mode 0 frames, 1 fills and 2 does both, with the fill first so that it cannot cover the frame.
// With another mode neither function runs and the answer is 1.
template <class Draw> std::int32_t drawInMode(std::int32_t mode, Draw frame, Draw fill)
{
    switch (mode)
    {
    case 0:
        frame();
        return 0;
    case 1:
        fill();
        return 0;
    case 2:
        fill();
        frame();
        return 0;
    default:
        return 1;
    }
}
} // namespace

// ---- HostDrawContext ----

HostDrawContext::HostDrawContext(UDrawDevice* drawDevice)
{
    setDevice(drawDevice);
}

HostDrawContext::~HostDrawContext()
{
    setDevice(nullptr);
}

std::int32_t HostDrawContext::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IHostDrawContext::iid)
    {
        addRef();
        *obj = static_cast<IHostDrawContext*>(this);
        return 0;
    }
    return FObject::queryInterface(iid, obj);
}

void HostDrawContext::setDevice(UDrawDevice* newDevice)
{
    // The new device is counted before the old one is released, so setting the device already held
    // cannot destroy it in between. Null just lets go of the old one, which is how the destructors
    // use it.
    if (newDevice)
        newDevice->addRef();
    if (UDrawDevice* old = std::exchange(device, newDevice))
        old->release();
}

std::int32_t HostDrawContext::setPen(std::int32_t rgb, std::int32_t width, float alpha)
{
    if (!device)
        return 1;
    // Built afresh on each call, so nothing of the device's previous pen carries over.
    UPen pen(colorOf(rgb));
    pen.width = width;
    pen.alpha = alpha;
    device->setPen(pen);
    return 0;
}

std::int32_t HostDrawContext::setBrush(std::int32_t rgb, float alpha)
{
    if (!device)
        return 1;
    UBrush brush(colorOf(rgb));
    brush.alpha = alpha;
    device->setBrush(brush);
    return 0;
}

std::int32_t HostDrawContext::setFont(const char16_t* face, std::int32_t size, std::int32_t style, float scale)
{
    if (!device)
        return 1;
    // Starts from the device's font, so a null or empty face changes only size, style and scale. A
    // named face is looked up in the font table; an unknown one gives the table's default font,
    // and if there is none either, the current font stays.
    UFont font(device->getFont());
    if (face && *face)
    {
        UFontTable& table = UFontTable::instance();
        const UFontDesc* desc = table.findFont(face);
        if (!desc)
            desc = table.getDefaultFont();
        if (desc)
            font = UFont(*desc);
    }
    font.setSize(size);
    font.setStyle(static_cast<std::uint16_t>(style));
    font.setScale(scale);
    device->setFont(font);
    return 0;
}

std::int32_t HostDrawContext::setFontObject(FUnknown* object)
{
    auto* font = static_cast<UFont*>(Converter::objectOfClass(object, "UFont"));
    if (!device || !font)
        return 1;
    device->setFont(*font);
    return 0;
}

std::int32_t HostDrawContext::setFontColor(std::int32_t rgb)
{
    if (!device)
        return 1;
    // The device's font is copied, recoloured and set again, so face, size and style stay as they
    // were.
    UFont font(device->getFont());
    font.setColor(colorOf(rgb));
    device->setFont(font);
    return 0;
}

std::int32_t HostDrawContext::drawLine(const Point& from, const Point& to)
{
    if (!device)
        return 1;
    device->moveTo(from);
    device->lineTo(to);
    return 0;
}

std::int32_t HostDrawContext::drawRect(const Rect& rect, std::int32_t mode)
{
    if (!device)
        return 1;
    auto frame = [this, &rect] { device->frameRect(rect); };
    auto fill = [this, &rect] { device->fillRect(rect); };
    // The type is named because the two lambdas have different types, and drawInMode takes both
    // functions as one type that could not be deduced from them.
    return drawInMode<std::function<void()>>(mode, frame, fill);
}

std::int32_t HostDrawContext::drawEllipse(const Rect& rect, std::int32_t mode)
{
    if (!device)
        return 1;
    auto frame = [this, &rect] { device->frameArc(rect, 0.0f, kFullCircle); };
    auto fill = [this, &rect] { device->fillArc(rect, 0.0f, kFullCircle); };
    return drawInMode<std::function<void()>>(mode, frame, fill);
}

std::int32_t HostDrawContext::drawPolygon(FUnknown* object, std::int32_t mode)
{
    auto* polygon = static_cast<UHostPolygon*>(Converter::objectOfClass(object, "UHostPolygon"));
    if (!device || !polygon)
        return 1;
    // The lambdas refer to these points without copying them, which holds because drawInMode runs
    // them before it returns.
    const UPolygon& points = polygon->getPolygon();
    auto frame = [this, &points] { device->framePolygon(points); };
    auto fill = [this, &points] { device->fillPolygon(points); };
    return drawInMode<std::function<void()>>(mode, frame, fill);
}

std::int32_t HostDrawContext::drawPolyline(FUnknown* object)
{
    auto* polygon = static_cast<UHostPolygon*>(Converter::objectOfClass(object, "UHostPolygon"));
    if (!device || !polygon)
        return 1;
    device->drawPolyline(polygon->getPolygon());
    return 0;
}

std::int32_t HostDrawContext::drawString(const char16_t* text, const Rect& rect, std::int32_t alignment,
                                         std::int32_t flags)
{
    if (!device)
        return 1;
    device->drawStringInRect(text, rect, alignment, flags);
    return 0;
}

// A null text is measured as an empty one. When the call fails, the width is left untouched.
std::int32_t HostDrawContext::getStringWidth(const char16_t* text, std::int32_t* width)
{
    if (!device || !width)
        return 1;
    *width = device->getStringWidth(text ? text : u"");
    return 0;
}

std::int32_t HostDrawContext::drawBitmap(FUnknown* object, const Rect& source, const Rect& target)
{
    auto* bitmap = static_cast<UBitmap*>(Converter::objectOfClass(object, "UBitmap"));
    if (!device || !bitmap)
        return 1;
    // Unlike drawBitmapAt, which makes a plain copy, this draws in the transparent mode.
    device->drawBitmap(bitmap, source, target, kBitmapTransparent);
    return 0;
}

std::int32_t HostDrawContext::drawBitmapAt(FUnknown* object, const Point& point)
{
    auto* bitmap = static_cast<UBitmap*>(Converter::objectOfClass(object, "UBitmap"));
    if (!device || !bitmap)
        return 1;
    // Mode 0 is no mode of the devices': they draw it as a plain copy.
    device->drawBitmapAt(bitmap, point, static_cast<BitmapDrawMode>(0));
    return 0;
}

std::int32_t HostDrawContext::setClipRect(const Rect& rect)
{
    if (!device)
        return 1;
    device->setClipRect(rect);
    return 0;
}

std::int32_t HostDrawContext::getClipRect(Rect* rect)
{
    if (!device || !rect)
        return 1;
    device->getClipRect(*rect);
    return 0;
}

// Scrolling is done by the platform window, so it needs a device that is a UDrawPort, whose view
// is a UView inside a window that has a platform window. If one link of that chain is missing, as
// with an offscreen device, the answer is 1 and nothing moves.
std::int32_t HostDrawContext::scrollRect(const Rect& rect, const Point& delta)
{
    auto* port = device && device->isTypeOf("UDrawPort", true) ? static_cast<UDrawPort*>(device) : nullptr;
    auto* view = port ? dynamic_cast<UView*>(port->getView()) : nullptr;
    UWindow* window = view ? asWindow(view->getWindow()) : nullptr;
    if (!window || !window->getPlatformWindow())
        return 1;
    // Mapping the view's own origin gives its place in the window. For a view at (30, 20), a
    // rectangle starting at (10, 5) is scrolled at (40, 25). The delta is a distance, so it is
    // passed on unchanged.
    Point offset(0, 0);
    view->localToWindow(offset);
    Rect moved = rect;
    moved.offset(offset.x, offset.y);
    window->getPlatformWindow()->scrollRect(moved, delta);
    return 0;
}

std::int32_t HostDrawContext::drawBitmapTiled(FUnknown* object, const Rect& target, const Rect& margins,
                                              std::int32_t kind)
{
    auto* bitmap = static_cast<UBitmap*>(Converter::objectOfClass(object, "UBitmap"));
    // Kind 0 draws with drawTiledMargins and kind 1 with drawTiledBorder; others are turned down
    // before anything is drawn.
    if (!device || !bitmap || (kind != 0 && kind != 1))
        return 1;
    // Blended: keyed only by the bitmap's own key or mask, with its alpha.
    if (kind == 0)
        drawTiledMargins(*device, target, nullptr, *bitmap, margins, kBitmapBlend);
    else
        drawTiledBorder(*device, target, nullptr, *bitmap, margins, kBitmapBlend);
    return 0;
}

// ---- HostOffscreenContext ----

HostOffscreenContext::~HostOffscreenContext()
{
    // The device is let go before the bitmap it draws into. The base destructor then finds no
    // device and has nothing left to release.
    setDevice(nullptr);
    if (bitmap)
        bitmap->release();
}

std::int32_t HostOffscreenContext::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IHostOffscreen::iid)
    {
        addRef();
        *obj = static_cast<IHostOffscreen*>(this);
        return 0;
    }
    return HostDrawContext::queryInterface(iid, obj);
}

// Takes over one reference to the bitmap, which the destructor gives back. Callers must make sure
// that no bitmap is held yet, since an earlier pointer would be overwritten without a release.
bool HostOffscreenContext::take(UBitmap* newBitmap)
{
    bitmap = newBitmap;
    auto* offscreen = new UOffscreen(bitmap, nullptr);
    setDevice(offscreen);
    // setDevice has counted the device for the context, so the creation reference is given up and
    // the context's is the one that remains.
    offscreen->release();
    return true;
}

std::int32_t HostOffscreenContext::useBitmap(FUnknown* object)
{
    auto* given = static_cast<UBitmap*>(Converter::objectOfClass(object, "UBitmap"));
    if (bitmap || !given)
        return 1;
    // The caller keeps its own reference; this one is for take.
    given->addRef();
    take(given);
    return 0;
}

std::int32_t HostOffscreenContext::createBitmap(std::int32_t width, std::int32_t height)
{
    // A context keeps its first bitmap for life: a second request, here or in useBitmap, answers 1
    // and changes nothing.
    if (bitmap)
        return 1;
    // The creation reference of the new bitmap passes straight to take, so none is added.
    take(new UDIBitmap(Point(width, height), 32, nullptr));
    return 0;
}

// Hands out the bitmap drawn so far without adding a reference. Only a UDIBitmap has its alpha
// raised first; another kind of bitmap is handed out as it is.
std::int32_t HostOffscreenContext::getBitmap(FUnknown** out, std::int32_t minimumAlpha)
{
    if (!out || !bitmap || !getDevice() || !getDevice()->isTypeOf("UOffscreen", true))
        return 1;
    // Clamped before the cast to eight bits: 300 becomes 255, where the bare cast would give 44,
    // and -5 becomes 0.
    if (bitmap->isTypeOf("UDIBitmap", true))
        static_cast<UDIBitmap*>(bitmap)->raiseAlpha(static_cast<std::uint8_t>(std::clamp(minimumAlpha, 0, 255)));
    *out = static_cast<FObject*>(bitmap);
    return 0;
}

// ---- UHostPolygon ----

std::int32_t UHostPolygon::queryInterface(const FUID& iid, void** obj)
{
    if (iid == IHostPolygon::iid)
    {
        addRef();
        *obj = static_cast<IHostPolygon*>(this);
        return 0;
    }
    return CmObject::queryInterface(iid, obj);
}

std::int32_t UHostPolygon::addPoint(const Point& point)
{
    polygon.addPoint(point);
    return 0;
}

std::int32_t UHostPolygon::clear()
{
    // An empty polygon replaces the old one, so the same object can collect the next shape.
    polygon = UPolygon();
    return 0;
}
