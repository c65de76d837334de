// The "control" class "combobox" of templates: a text field bound to the
// value of the element's name with a drop-down of the value named by
// "menu" (UComboBox). A width or height of 0 takes the scheme's data field
// size; "style" gives the field's flags, and the word
// "noTargetUpdateOnSelect" keeps a choice from telling the text value's
// target; "just" aligns the text.

#include "base/onetimeprocedure.h"
#include "ui/controls/ucombobox.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"

#include <cstring>

namespace
{
// The scheme metrics of a data field.
constexpr std::int32_t kDataFieldHeight = 3;
constexpr std::int32_t kDataFieldWidth = 4;

UView* createComboBox(UIElement& element, IController* controller)
{
    if (!element.isType(UIControlElement::kType))
        return nullptr;
    const auto& control = static_cast<const UIControlElement&>(element);
    UValue* textValue =
        controller && !element.getName().isEmpty() ? controller->findValue(element.getName8()) : nullptr;
    const char* menuName = control.getAttributeText("menu");
    UValue* menuValue = controller && menuName && *menuName ? controller->findValue(menuName) : nullptr;
    Rect frame = control.getRect();
    if (UScheme* scheme = UScheme::getActive(UScheme::getDefault()))
    {
        if (frame.width() == 0)
            frame.right = frame.left + scheme->getMetric(kDataFieldWidth);
        if (frame.height() == 0)
            frame.bottom = frame.top + scheme->getMetric(kDataFieldHeight);
    }
    std::int32_t flags = 0;
    if (!control.getViewStyle(flags))
        flags = 0;
    auto* combo = new UComboBox(frame, static_cast<std::uint32_t>(flags), textValue, menuValue, nullptr, 0);
    const char* style = control.getAttributeText("style");
    if (style && std::strstr(style, "noTargetUpdateOnSelect"))
        combo->setComboFlags(combo->getComboFlags() & ~UComboBox::kNotifyTargetOnSelect);
    std::int32_t alignment = 0;
    if (control.getJustification(alignment))
        combo->setTextAlign(static_cast<std::uint8_t>(alignment));
    return combo;
}

bool registerComboBoxClass()
{
    registerControlClass("combobox", createComboBox);
    return true;
}

OneTimeProcedure registration(true, registerComboBoxClass, "UIWizardLinkerHelper", 50);
} // namespace
