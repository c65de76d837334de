#include "ui/controls/ubitmaptextdisplay.h"

#include "ui/controls/utextblock.h"
#include "ui/graphics/ubitmapfont.h"
#include "ui/graphics/udrawport.h"
#include "ui/values/uvalue.h"

namespace
{
constexpr std::int32_t kTextMargin = 4;
// The middle of a long text is cut.
constexpr std::int32_t kCutMiddle = 1;
} // namespace

UBitmapTextDisplay::UBitmapTextDisplay(const Rect& frame, std::uint32_t style, UValue* value, UBitmapFont* font,
                                       const char16_t* title, std::int32_t displayWidth)
    : UTextDisplay(frame, style, value, title, displayWidth), bitmapFont(font)
{
    if (bitmapFont)
        bitmapFont->addRef();
    if (!value && title)
        this->value->setString(title);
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
    bounds = URect(0, 0, frame.width(), frame.height());
}

void UBitmapTextDisplay::setBitmapFont(UBitmapFont* font)
{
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
    return abbreviateText(text, rect, kCutMiddle,
                          [this](const std::u16string& line) { return bitmapFont->getStringWidth(line.c_str()); });
}

void UBitmapTextDisplay::drawBitmapText(UDrawDevice& device, const Rect& rect)
{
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
    getShownText(text);
    Rect extent(0, 0, frame.width(), frame.height());
    bitmapFont->measureText(text.text16(), extent, alignment);
    setFrame(Rect(frame.left, frame.top, frame.left + extent.width() + marginX,
                  frame.top + extent.height() + marginY),
             true);
}
