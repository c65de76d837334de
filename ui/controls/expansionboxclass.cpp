// The template control class "ExpansionBox": a "control" element of that
// class becomes a UExpansionBox on the value the controller gives under the
// element's name. Its attributes: "boxStyle" with the words "transparent"
// (framed by the scheme, else filled), "plus" and, without "plus", "minus";
// "backCol" (for a filled box) and "penCol", colour texts of the
// description or of the colour class.

#include "base/onetimeprocedure.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/values/icontroller.h"
#include "ui/values/uexpansionbox.h"

#include <cstring>

namespace
{
bool resolveColor(const char* text, RgbColor& out)
{
    if (!text || !*text)
        return false;
    DescriptionColor color;
    UIWizard* wizard = UIWizard::current();
    if (!(wizard && wizard->getDescription()->findColor(text, color)) &&
        !DescriptionServices::instance().parseColor(text, color))
        return false;
    out = RgbColor(color.red, color.green, color.blue);
    return true;
}

bool hasWord(const char* text, const char* word)
{
    return text && std::strstr(text, word) != nullptr;
}

UView* createExpansionBox(UIElement& element, IController* controller)
{
    if (!element.isType(UIControlElement::kType))
        return nullptr;
    auto* control = static_cast<UIControlElement*>(&element);
    const char* words = control->getAttributeText("boxStyle");
    const bool transparent = hasWord(words, "transparent");
    std::int32_t boxStyle = transparent ? UExpansionBox::kTransparent : UExpansionBox::kFilled;
    if (hasWord(words, "plus"))
        boxStyle |= UExpansionBox::kPlus;
    else if (hasWord(words, "minus"))
        boxStyle |= UExpansionBox::kMinus;
    UValue* value =
        controller && !element.getName().isEmpty() ? controller->findValue(element.getName8()) : nullptr;
    auto* box = new UExpansionBox(control->getRect(), value, boxStyle);
    RgbColor color;
    if (!transparent && resolveColor(control->getAttributeText("backCol"), color))
        box->setBackColor(color);
    if (resolveColor(control->getAttributeText("penCol"), color))
        box->setPenColor(color);
    return box;
}

bool registerExpansionBoxClass()
{
    registerControlClass("ExpansionBox", createExpansionBox);
    return true;
}

OneTimeProcedure registration(true, registerExpansionBoxClass, "UExpansionBox", 50);
} // namespace
