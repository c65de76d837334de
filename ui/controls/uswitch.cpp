/*
 * Fits a view to a strip of stacked frames and draws the frame for the current state. The
 * constructors settle the size through fitToBitmap; afterwards drawing, hit testing and the
 * optical bounds find their pixels by multiplying frame index by frame height, so they agree on
 * the frame shown. The mouse handlers of a shaped switch test the strip's alpha before they treat
 * the pointer as being on it.
 */
#include "ui/controls/uswitch.h"
#include "base/urect.h"

#include "base/fmessage.h"
#include "ui/graphics/bitmaptiling.h"
#include "ui/graphics/uanimatedbitmap.h"
#include "ui/graphics/ubitmap.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

USwitch::USwitch(const Rect& frame, UBitmap* strip, std::uint32_t style) : USwitchBase(frame, strip, style)
{
    fitToBitmap();
}

USwitch::USwitch(const Rect& frame, UValue* value, UBitmap* strip, std::uint32_t style)
    : USwitchBase(frame, value, strip, style)
{
    fitToBitmap();
}

USwitch::~USwitch() = default;

// Needs the value as well as the bitmap, since the frame height of a multiple switch depends on
// the value's maximum; the base constructor has set both by now.
void USwitch::fitToBitmap()
{
    // A frame without width skips this and takes the strip's own width below.
    if (bitmap && (style & kRespectWidth) && bitmap->getWidth() != frame.width() && frame.width() > 0)
    {
        // Keep the strip's ends (a quarter of it, at most 16 pixels) and
        // repeat its middle to the view's width.
        const std::int32_t border = std::min(bitmap->getWidth() / 4, 16);
        auto* widened = new UDIBitmap(Point(frame.width(), bitmap->getHeight()), 32, nullptr);
        {
            // The inner scope ends the drawing before the old strip, which is its source, is
            // released.
            UOffscreen offscreen(widened, nullptr);
            drawTiledMargins(offscreen, Rect(0, 0, frame.width(), bitmap->getHeight()), nullptr, *bitmap,
                             Rect(border, 0, border, 0));
        }
        // Gives up only this switch's reference; the widened strip takes its place and is released
        // by the base destructor.
        bitmap->release();
        bitmap = widened;
    }
    if (bitmap)
    {
        Rect r = frame;
        r.right = r.left + bitmap->getWidth();
        r.bottom = r.top + getFrameHeight();
        setFrame(r, false);
        resetBounds();
    }
    else if (frame.isEmpty())
    {
        UScheme* scheme = UScheme::getDefault();
        if (scheme)
            setFrame(Rect(0, 0, scheme->getMetric(UScheme::kButtonWidth),
                          scheme->getMetric(UScheme::kButtonHeight)),
                     false);
    }
}

std::int32_t USwitch::receiveMessage(FMessage* message)
{
    if (message && message->isNamed("Wheel"))
        return 0;
    if (message && message->isNamed("GetOpticalClientRect"))
    {
        auto* optical = new URect(getOpticalClientRect(message->getFloat("Threshold")));
        message->setObject("OpticalClient", optical, true);
        return 1;
    }
    return USwitchBase::receiveMessage(message);
}

UDIBitmap* USwitch::getPixelBitmap()
{
    // A strip that animations play on keeps its pixels in its delegate.
    UBitmap* pixels = bitmap;
    if (pixels && pixels->isTypeOf("UAnimatedBitmap", false))
        pixels = static_cast<UAnimatedBitmap*>(pixels)->getDelegate();
    if (pixels && pixels->isTypeOf("UDIBitmap", true))
        return static_cast<UDIBitmap*>(pixels);
    return nullptr;
}

Rect USwitch::getOpticalClientRect(double threshold)
{
    Rect client = getBoundsRect();
    UDIBitmap* pixels = getPixelBitmap();
    if (!pixels)
        return client;
    const std::int32_t frameTop = getFrameIndex() * getFrameHeight();
    Rect optical = pixels->getOpticalBounds(Rect(0, frameTop, getWidth(), frameTop + getHeight()), threshold);
    // Goes from strip to view coordinates: with frames 20 high and index 2 the search starts at
    // row 40, and a top edge found at row 43 lands 3 below the client's top.
    optical.offset(client.left, client.top - frameTop);
    return optical;
}

bool USwitch::isShaped()
{
    return (style & kShaped) && bitmap && bitmap->hasTransparency() && getPixelBitmap();
}

// Where no alpha can be read the answer is true, so the point counts as part of the switch.
bool USwitch::isOpaqueAt(const Point& local)
{
    UDIBitmap* pixels = getPixelBitmap();
    if (!pixels || pixels->getDepth() != 32 || local.x < 0 || local.x >= pixels->getWidth())
        return true;
    const std::int32_t y = local.y + getFrameIndex() * getFrameHeight();
    if (y < 0 || y >= pixels->getHeight())
        return true;
    const std::uint8_t* row = pixels->getRow(y);
    // Four bytes per pixel with alpha last: x 7 reads byte 31.
    return !row || row[local.x * 4 + 3] != 0;
}

bool USwitch::onMouseDown(Point& local)
{
    if (isShaped() && !isOpaqueAt(local))
        return false;
    return USwitchBase::onMouseDown(local);
}

bool USwitch::onMouseEnter(Point& local)
{
    if (isShaped() && !isOpaqueAt(local))
        return false;
    return USwitchBase::onMouseEnter(local);
}

bool USwitch::onMouseMove(Point& local)
{
    if (isShaped() && !isOpaqueAt(local))
    {
        // The pointer can still be inside the bounds here, so the rollover look has to be ended
        // explicitly.
        onMouseLeave(local);
        return false;
    }
    return true;
}

void USwitch::drawFrame(UDrawDevice& device, BitmapDrawMode mode)
{
    if (!bitmap)
        return;
    const std::int32_t h = getFrameHeight();
    const std::int32_t y = h * getFrameIndex();
    device.drawBitmap(bitmap, Rect(0, y, getWidth(), y + getHeight()), Rect(0, 0, getWidth(), getHeight()),
                      mode);
}

bool USwitch::drawContent(Rect&)
{
    const bool enabled = value->isEnabled();
    if (!enabled && (style & kHideInactive))
        return true;
    UDrawPort port(this);
    drawFrame(port, enabled ? kBitmapNormal : kBitmapDisabled);
    // Only the true call fits here: with false, drawFocus would ask for another redraw from within
    // drawing.
    if (enabled && ViewDesktop::get().getFocusView() == this)
        drawFocus(true);
    return true;
}
