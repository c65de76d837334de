/*
 * Creates four control classes from "control" elements: offset view, stretch view, combo box and
 * popup overlay gadget. Registration ties each class name to its create function, which reads the
 * element's attributes and returns null for an element of another type. Values are linked by name:
 * the attributes hold names that the controller resolves, and a name that is absent simply leaves
 * that link null.
 */
#include "ui/controls/linkedcontrolclasses.h"

#include "base/onetimeprocedure.h"
#include "ui/controls/ucombobox.h"
#include "ui/controls/upopupoverlaygadget.h"
#include "ui/controls/uvaluelayoutview.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiwizard.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/graphics/ufont.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/icontroller.h"

#include <cstring>

namespace
{
// The words a stretch view's "style" may hold; the offset view's table below has only the two
// invert words.
constexpr StyleKeyword kStretchWords[] = {
    {"invert-xvalue", UValueLayoutView::kInvertX},  {"invert-yvalue", UValueLayoutView::kInvertY},
    {"stretch-left", UStretchView::kStretchLeft},   {"stretch-top", UStretchView::kStretchTop},
    {"stretch-right", UStretchView::kStretchRight}, {"stretch-bottom", UStretchView::kStretchBottom},
    {"stretch-all", UStretchView::kStretchAll},
};
constexpr StyleKeyword kOffsetWords[] = {
    {"invert-xvalue", UValueLayoutView::kInvertX},
    {"invert-yvalue", UValueLayoutView::kInvertY},
};

// Scheme metrics of a combo box without a width or height.
constexpr std::int32_t kDataFieldHeightMetric = 3;
// Used only for a side whose size in the description is exactly 0.
constexpr std::int32_t kDataFieldWidthMetric = 4;

// Checks the type before the static cast, so callers need only test for null.
const UIControlElement* asControl(UIElement& element)
{
    return element.isType(UIControlElement::kType) ? &static_cast<const UIControlElement&>(element) : nullptr;
}

// Without a controller, or with a null or empty name, the answer is null and no lookup is made.
UValue* findNamedValue(IController* controller, const char* name)
{
    return controller && name && *name ? controller->findValue(name) : nullptr;
}

// Whole percents become a fraction: "25" gives 0.25. A missing or unreadable attribute gives 0,
// and nothing is clamped, so "150" gives 1.5.
float percentAttribute(const UIControlElement& control, const char* attribute)
{
    std::int32_t percent = 0;
    if (!control.getIntAttribute(attribute, percent))
        return 0;
    return static_cast<float>(percent) / 100.0f;
}

bool registerLinkedControlClasses()
{
    registerControlClass("uoffsetview", createOffsetView);
    registerControlClass("ustretchview", createStretchView);
    registerControlClass("combobox", createComboBoxView);
    registerControlClass("PopupOverlayGadget", createPopupOverlayGadgetView);
    return true;
}

OneTimeProcedure linkedClassesRegistration(true, registerLinkedControlClasses, "UIWizardLinkerHelper", 50);
} // namespace

// The x and y values are looked up independently, so a view may follow one axis only, with null
// for the other. The minimum percents default to 0 when not given.
UView* createStretchView(UIElement& element, IController* controller)
{
    const UIControlElement* control = asControl(element);
    if (!control)
        return nullptr;
    const auto style =
        static_cast<std::uint32_t>(parseStyleFlags(control->getAttributeText("style"), kStretchWords));
    return new UStretchView(
        control->getRect(), findNamedValue(controller, control->getAttributeText("xvalue")),
        findNamedValue(controller, control->getAttributeText("yvalue")), style,
        percentAttribute(*control, "xminpercent"), percentAttribute(*control, "yminpercent"));
}

// Hands the gadget the current wizard, the controller and a template name besides its bitmaps,
// rather than building the template here.
UView* createPopupOverlayGadgetView(UIElement& element, IController* controller)
{
    const UIControlElement* control = asControl(element);
    if (!control)
        return nullptr;
    UIDescription* description = element.getDescription();
    // Gives null when the element has no description or the attribute is empty, so both the bitmap
    // and the icon are optional.
    auto bitmap = [&](const char* attribute) -> UBitmap* {
        const char* name = control->getAttributeText(attribute);
        return description && *name ? description->getResource(name, true) : nullptr;
    };
    // Stays 0 when the element gives no style; the result of getStyle is deliberately dropped.
    std::int32_t style = 0;
    (void)control->getStyle(style);
    // A colour of the description by name, else a colour text.
    DescriptionColor mask;
    // The description's named colours win over colour texts, so a name defined there hides a
    // colour text spelled the same. With no "maskcolor" the mask keeps DescriptionColor's initial
    // value.
    const char* maskText = control->getAttributeText("maskcolor");
    if (*maskText && !(description && description->findColor(maskText, mask)))
        (void)DescriptionServices::instance().parseColor(maskText, mask);
    return new UPopupOverlayGadget(control->getRect(), static_cast<std::uint32_t>(style), bitmap("bitmap"),
                                   bitmap("icon"), UIWizard::current(), controller,
                                   control->getAttributeText("template"),
                                   RgbColor(mask.red, mask.green, mask.blue));
}

// Works like createStretchView, but without the minimum percents and stretch words.
UView* createOffsetView(UIElement& element, IController* controller)
{
    const UIControlElement* control = asControl(element);
    if (!control)
        return nullptr;
    const auto style =
        static_cast<std::uint32_t>(parseStyleFlags(control->getAttributeText("style"), kOffsetWords));
    return new UOffsetView(control->getRect(),
                           findNamedValue(controller, control->getAttributeText("xvalue")),
                           findNamedValue(controller, control->getAttributeText("yvalue")), style);
}

// The box gets two values: the one under the element's own name, and the one that "menu" names.
// Size, alignment and font from the description are applied only where it gives them.
UView* createComboBoxView(UIElement& element, IController* controller)
{
    const UIControlElement* control = asControl(element);
    if (!control)
        return nullptr;
    Rect rect = control->getRect();
    // Without an active scheme a zero width or height stays zero.
    if (UScheme* scheme = UScheme::getActive(UScheme::getCurrent()))
    {
        // Only the right edge moves: left 10, right 10 and a metric of 80 give right 90. The
        // height below works the same way from the top.
        if (rect.width() == 0)
            rect.right = rect.left + scheme->getMetric(kDataFieldWidthMetric);
        if (rect.height() == 0)
            rect.bottom = rect.top + scheme->getMetric(kDataFieldHeightMetric);
    }
    std::int32_t editFlags = 0;
    control->getViewStyle(editFlags);
    auto* box = new UComboBox(rect, static_cast<std::uint32_t>(editFlags),
                              findNamedValue(controller, element.getName8()),
                              findNamedValue(controller, control->getAttributeText("menu")), nullptr, -1);
    // Searches for the word anywhere in the style text and clears just this one flag; the box's
    // other combo flags keep their values.
    if (std::strstr(control->getAttributeText("style"), "noTargetUpdateOnSelect"))
        box->setComboFlags(box->getComboFlags() & ~UComboBox::kNotifyTargetOnSelect);
    std::int32_t alignment = 0;
    if (control->getJustification(alignment))
        box->setTextAlign(static_cast<std::uint8_t>(alignment));
    // When applyFont answers false, the box keeps the font it was constructed with.
    UFont font;
    if (element.applyFont(font))
        box->setFont(font);
    return box;
}
