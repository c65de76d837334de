/*
 * Picks one of two texts and its font from the switch's current frame and draws it over the strip
 * that the base class has drawn. getShownText makes the choice, and drawContent derives the font
 * from the string it got back. The texts are fixed at construction; fonts and text rectangle can
 * be replaced later.
 */
#include "ui/controls/ustatetextswitch.h"

#include "ui/graphics/udrawport.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"

namespace
{
// The scheme font of both looks.
constexpr std::int32_t kTextFont = 6;
} // namespace

UStateTextSwitch::UStateTextSwitch(const Rect& frame, UBitmap* strip, const char16_t* idleText,
                                   const char16_t* activeText, UValue* value, std::uint32_t style)
    : USwitch(frame, value, strip, style), activeText(activeText ? activeText : u""),
      idleText(idleText ? idleText : u"")
{
    setSchemeFonts();
    // The base constructor may have resized the view to its strip, so the size comes from the
    // member, not the parameter.
    textRect = Rect(0, 0, this->frame.width(), this->frame.height());
}

UStateTextSwitch::~UStateTextSwitch() = default;

void UStateTextSwitch::setSchemeFonts()
{
    UScheme* scheme = UScheme::getDefault();
    UFont font = scheme ? scheme->getFont(kTextFont) : UFont();
    font.setColor(UColor::standard(UColor::kBlack));
    font.setMode(0);
    activeFont = font;
    idleFont = font;
}

void UStateTextSwitch::setFonts(const UFont& idle, const UFont& active)
{
    idleFont = idle;
    activeFont = active;
    invalidate();
}

const String* UStateTextSwitch::getShownText()
{
    if (!value->isEnabled())
        return nullptr;
    bool active;
    switch (getKind())
    {
    case kPush:
    case kButton:
        active = getFrameOffset() != 0;
        break;
    case kOnOff:
    case kOn:
    {
        const std::int32_t index = getFrameIndex();
        // With two frames per state and no kInvert, 1 is off and pressed, 2 is on and released;
        // pressing a switch that is on gives 3 and so the idle text.
        active = index == 1 || index == 2;
        break;
    }
    default:
        return nullptr;
    }
    return active ? &activeText : &idleText;
}

bool UStateTextSwitch::drawContent(Rect& update)
{
    USwitch::drawContent(update);
    const String* text = getShownText();
    if (!text || text->isEmpty())
        return true;
    UDrawPort port(this);
    // Comparing addresses picks the right font even when both texts read the same.
    port.setFont(text == &activeText ? activeFont : idleFont);
    port.drawStringInRect(text->text16(), textRect, 0, 0);
    return true;
}
