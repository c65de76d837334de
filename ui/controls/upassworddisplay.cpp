/*
 * Draws a text edit's content as stars without touching the stored text, and lets descriptions
 * create such an edit. Drawing sets a style bit, the base class draws, and getText answers with
 * stars for as long as the bit is set. The bit is therefore the only link between the two methods.
 * The creator at the end is registered during static initialisation.
 */
#include "ui/controls/upassworddisplay.h"

#include "base/onetimeprocedure.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/values/icontroller.h"

UPasswordDisplay::UPasswordDisplay(const Rect& frame, std::uint32_t styleFlags, const char16_t* text,
                                   const char16_t* title, std::int32_t displayWidth)
    : UTextEdit(frame, styleFlags | kPasswordStyle, text, title, displayWidth)
{
}

UPasswordDisplay::UPasswordDisplay(const Rect& frame, std::uint32_t styleFlags, UValue* value,
                                   const char16_t* title, std::int32_t displayWidth)
    : UTextEdit(frame, styleFlags | kPasswordStyle, value, title, displayWidth)
{
}

void UPasswordDisplay::getText(String& out)
{
    UTextEdit::getText(out);
    // Without the mark the caller gets the real text, which is what editing needs.
    if (!(style & kImmediate))
        return;
    // The length has to be read before out is cleared; "abc" gives 3 and so "***".
    const std::int32_t length = out.length();
    out.assign16(u"");
    for (std::int32_t i = 0; i < length; ++i)
        out.append16(u"*");
}

void UPasswordDisplay::drawText(UDrawDevice& device, const Rect& rect)
{
    // The mark must enclose just this base call. Left set, it would make later getText calls
    // return stars in place of the text.
    style |= kImmediate;
    UTextEdit::drawText(device, rect);
    style &= ~kImmediate;
}

namespace
{
// A "control" element of the class "password": the element's frame and
// title, the value the controller has under its name and "displaywidth".
UView* createPasswordDisplay(UIElement& element, IController* controller)
{
    // Makes the cast below valid; an element of another type yields no view.
    if (!element.isType(UIControlElement::kType))
        return nullptr;
    const auto& control = static_cast<const UIControlElement&>(element);
    // Stays null without a controller, without an element name or when nothing is found; the
    // display is then built on a text of its own.
    UValue* value =
        controller && !element.getName().isEmpty() ? controller->findValue(element.getName8()) : nullptr;
    std::int32_t displayWidth = 0;
    if (!control.getIntAttribute("displaywidth", displayWidth))
        displayWidth = 0;
    if (value)
        return new UPasswordDisplay(control.getRect(), 0, value, control.title.text16(), displayWidth);
    return new UPasswordDisplay(control.getRect(), 0, u"", control.title.text16(), displayWidth);
}

bool registerPasswordDisplay()
{
    registerControlClass("password", createPasswordDisplay);
    return true;
}

OneTimeProcedure registration(true, registerPasswordDisplay, "UPasswordDisplay", 50);
} // namespace
