/*
 * Shows a value's text in a bitmap font, either directly or turned by quarter or half turns.
 * drawBitmapText does the drawing for both classes: it takes any draw device, so it can paint into
 * the view or into an offscreen image. The rotating class draws the text upright into a temporary
 * image in render, copies it pixel by pixel into a kept image, and from then on drawContent just
 * puts that image out. render runs on attaching if there is no image yet, and again when the value
 * changes.
 */
#include "ui/controls/ubitmaptextdisplay.h"

#include "ui/controls/utextblock.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/graphics/udibitmap.h"
#include "ui/graphics/udrawport.h"
#include "ui/graphics/uoffscreen.h"
#include "ui/values/uvalue.h"

#include <cstring>

namespace
{
constexpr std::int32_t kTextMargin = 4;
// The middle of a long text is cut.
constexpr std::int32_t kCutMiddle = 1;
} // namespace

UBitmapTextDisplay::UBitmapTextDisplay(const Rect& frame, std::uint32_t style, UValue* value,
                                       UBitmapFont* font, const char16_t* title, std::int32_t displayWidth)
    : UTextDisplay(frame, style, value, title, displayWidth), bitmapFont(font)
{
    if (bitmapFont)
        bitmapFont->addRef();
    // With no value passed in, the title becomes the text of the member value, which the parameter
    // hides.
    if (!value && title)
        this->value->setString(title);
    // While the base constructor runs, an override in this class is not reached yet, so the bounds
    // are set again here.
    resetBounds();
}

UBitmapTextDisplay::UBitmapTextDisplay(const UBitmapTextDisplay& other)
    : UTextDisplay(other), bitmapFont(other.bitmapFont)
{
    if (bitmapFont)
        bitmapFont->addRef();
}

UBitmapTextDisplay::~UBitmapTextDisplay()
{
    if (bitmapFont)
        bitmapFont->release();
}

void UBitmapTextDisplay::resetBounds()
{
    // The bounds start at 0, 0 whatever the frame's position: a frame from 10, 20 to 110, 50 gives
    // 100 by 30.
    bounds = URect(0, 0, frame.width(), frame.height());
}

void UBitmapTextDisplay::setBitmapFont(UBitmapFont* font)
{
    // Setting the same font again causes no change message and leaves the reference count alone.
    if (font == bitmapFont)
        return;
    if (font)
        font->addRef();
    if (bitmapFont)
        bitmapFont->release();
    bitmapFont = font;
    changed(UValue::kChanged);
}

void UBitmapTextDisplay::getShownText(String& out)
{
    getText(out);
    // The suffix follows after a space, "12" and "dB" giving "12 dB". It is dropped for a disabled
    // value with kHideInactive.
    if ((value->isEnabled() || !hasStyle(kHideInactive)) && !suffix.isEmpty())
    {
        std::u16string text(out.text16());
        text += u" ";
        text += suffix.text16();
        out.assign16(text.c_str());
    }
}

bool UBitmapTextDisplay::abbreviateBitmapText(String& text, const Rect& rect)
{
    // Widths come from the bitmap font, so the cut fits what is really drawn. bitmapFont must not
    // be null here; drawBitmapText returns before this call if it is.
    return abbreviateText(text, rect, kCutMiddle,
                          [this](const std::u16string& line)
                          { return bitmapFont->getStringWidth(line.c_str()); });
}

void UBitmapTextDisplay::drawBitmapText(UDrawDevice& device, const Rect& rect)
{
    // The background is filled before the font is checked, so it appears even without a font.
    if (owned & kOwnBrush)
    {
        device.setBrush(brush);
        device.fillRect(rect);
    }
    if (!bitmapFont)
        return;
    String text;
    getShownText(text);
    if (hasStyle(kFitString))
        abbreviateBitmapText(text, rect);
    bitmapFont->drawText(text.text16(), device, rect, alignment, kTextMargin, kBitmapNormal);
}

bool UBitmapTextDisplay::drawContent(Rect&)
{
    UDrawPort port(this);
    drawBitmapText(port, Rect(0, 0, getWidth(), getHeight()));
    return true;
}

void UBitmapTextDisplay::sizeToFit(std::int32_t marginX, std::int32_t marginY)
{
    if (!bitmapFont)
        return;
    String text;
    // The same text as in drawing is measured, so the suffix gets its room.
    getShownText(text);
    Rect extent(0, 0, frame.width(), frame.height());
    bitmapFont->measureText(text.text16(), extent, alignment);
    // The top left corner stays. Each margin is added once in total, not per side: a text 60 wide
    // with marginX 8 gives a frame 68 wide.
    setFrame(Rect(frame.left, frame.top, frame.left + extent.width() + marginX,
                  frame.top + extent.height() + marginY),
             true);
}

// ---- UBitmapRotateTextDisplay ----

UBitmapRotateTextDisplay::UBitmapRotateTextDisplay(const UBitmapRotateTextDisplay& other)
    : UBitmapTextDisplay(other), rotated(other.rotated)
{
    if (rotated)
        rotated->addRef();
}

UBitmapRotateTextDisplay::~UBitmapRotateTextDisplay()
{
    if (rotated)
        rotated->release();
}

void UBitmapRotateTextDisplay::render()
{
    const std::int32_t w = getWidth();
    const std::int32_t h = getHeight();
    // With an empty view no image is made, and drawContent then draws nothing.
    if (w <= 0 || h <= 0)
        return;
    const bool quarter = hasStyle(kRotate90 | kRotate270);
    // The text is drawn upright into an image as long as the turned text.
    const std::int32_t sw = quarter ? h : w;
    const std::int32_t sh = quarter ? w : h;
    auto* upright = new UDIBitmap(Point(sw, sh), 32, nullptr);
    // Pixels the text does not touch stay zero in all four bytes. The cast comes before the
    // multiplication so that the size is computed as std::size_t.
    std::memset(upright->getPixels(), 0, static_cast<std::size_t>(sw) * sh * 4);
    {
        auto* device = new UOffscreen(upright, nullptr);
        drawBitmapText(*device, Rect(0, 0, sw, sh));
        // The device is done with the image before its pixels are read and before upright itself
        // is released.
        device->release();
    }
    if (!rotated)
        rotated = new UDIBitmap(Point(w, h), 32, nullptr);
    const std::int32_t rw = rotated->getWidth();
    const std::int32_t rh = rotated->getHeight();
    for (std::int32_t y = 0; y < sh; ++y)
    {
        const std::uint8_t* from = upright->getRow(y);
        for (std::int32_t x = 0; x < sw; ++x)
        {
            // The target of each upright pixel. In a view 20 wide and 100 high, sw is 100 and sh
            // 20: with kRotate90 the pixel at 0, 0 goes to 0, 99, so the text reads upwards; with
            // kRotate270 it goes to 19, 0 and reads downwards.
            std::int32_t tx = x;
            std::int32_t ty = y;
            if (hasStyle(kRotate90))
            {
                tx = y;
                ty = sw - 1 - x;
            }
            else if (hasStyle(kRotate270))
            {
                tx = sh - 1 - y;
                ty = x;
            }
            else if (hasStyle(kRotate180))
            {
                tx = sw - 1 - x;
                ty = sh - 1 - y;
            }
            // The image keeps the size it was first made with, so this check stops writes outside
            // it when the view's size has changed.
            if (tx < 0 || ty < 0 || tx >= rw || ty >= rh)
                continue;
            std::memcpy(rotated->getRow(ty) + tx * 4, from + x * 4, 4);
        }
    }
    rotated->setConstantAlpha(hasStyle(kOpaqueImage) ? 255 : -1);
    upright->release();
    invalidate();
}

bool UBitmapRotateTextDisplay::attached(UView* parentView)
{
    if (!rotated)
        render();
    return UBitmapTextDisplay::attached(parentView);
}

void UBitmapRotateTextDisplay::updateFrom(CmObject* changed, std::int32_t message)
{
    // Without an image there is nothing to refresh, as attached renders the current text later.
    // Rendering comes before the base class's handling, so the image already holds the new text by
    // then.
    if (changed == value && message == UValue::kChanged && rotated)
        render();
    UBitmapTextDisplay::updateFrom(changed, message);
}

bool UBitmapRotateTextDisplay::drawContent(Rect&)
{
    if (!rotated)
        return true;
    UDrawPort port(this);
    port.drawBitmapAt(rotated, Point(0, 0), kBitmapNormal);
    return true;
}
