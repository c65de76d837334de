#include "ui/controls/layoutviewmakers.h"

#include "base/onetimeprocedure.h"
#include "ui/controls/ualternateview.h"
#include "ui/controls/umultipane.h"
#include "ui/description/descriptionservices.h"
#include "ui/description/stylekeywords.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/values/icontroller.h"
#include "ui/values/uexpansionbox.h"
#include "ui/values/uextensibleview.h"
#include "ui/values/urackview.h"

namespace
{
UView* makeAlternateView(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIAlternativeElement&>(request.element);
    return new UAlternateView(request.rect, request.value, element.style);
}

// The margins and spacing of a rack are the two pairs of its "spacing".
UView* makeRack(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIRackElement&>(request.element);
    auto* rack = new URackView(request.rect, request.value);
    rack->setMargins(element.spacingFirst.x, element.spacingFirst.y, element.spacingSecond.x,
                     element.spacingSecond.y);
    return rack;
}

// An extensible view needs its value and its base view; the base template is
// built under the sub-controller that "data" names, else the build's own.
UView* makeExtensibleView(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIExtensibleElement&>(request.element);
    if (!request.value || element.base.isEmpty())
        return nullptr;
    IController* controller = request.controller;
    if (controller && !element.getData().isEmpty())
        if (IController* sub = controller->getSubController(element.getData().text8()))
            controller = sub;
    UView* base = request.buildTemplate(element.base, controller);
    if (!base)
        return nullptr;
    String extension(element.extension);
    extension.toWideString(0);
    return new UExtensibleView(request.rect, request.value, static_cast<std::int32_t>(element.style), base,
                               dynamic_cast<CmObject*>(controller), extension.text16());
}

// "hideFrame" makes the tab row alone, else panes with tabs; the element's
// children become the panes as the builder adds them.
UView* makeMultiPane(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIMultiPaneElement&>(request.element);
    UTabbedPanes* view = nullptr;
    if (element.style & UTabbedPanes::kHideFrame)
        view = new UTabView(request.rect, element.style);
    else
        view = new UMultiPane(request.rect, element.style);
    if (!request.title.isEmpty())
        view->setTitle(request.title.text16());
    view->setSelectValue(request.value);
    if (element.tabWidth > 0)
        view->setPresetTabWidth(element.tabWidth);
    return view;
}

// The words of an expansion box's "boxStyle".
constexpr StyleKeyword kBoxStyleWords[] = {
    {"transparent", UExpansionBox::kTransparent},
    {"plus", UExpansionBox::kPlus},
    {"minus", UExpansionBox::kMinus},
};

bool setColorFrom(const UIControlElement& element, const char* attribute, RgbColor& out)
{
    DescriptionColor color;
    const char* text = element.getAttributeText(attribute);
    if (!*text || !DescriptionServices::instance().parseColor(text, color))
        return false;
    out = RgbColor(color.red, color.green, color.blue);
    return true;
}

// A "control" element of the class "ExpansionBox": the value the controller
// has under the element's name, "boxStyle" ("transparent" framed by the
// scheme, else filled; "plus", else "minus", fixes the sign), "backCol"
// (filled boxes only) and "penCol".
UView* createExpansionBox(UIElement& element, IController* controller)
{
    if (!element.isType(UIControlElement::kType))
        return nullptr;
    const auto& control = static_cast<const UIControlElement&>(element);
    const std::uint64_t words = parseStyleFlags(control.getAttributeText("boxStyle"), kBoxStyleWords);
    std::int32_t boxStyle =
        (words & UExpansionBox::kTransparent) ? UExpansionBox::kTransparent : UExpansionBox::kFilled;
    if (words & UExpansionBox::kPlus)
        boxStyle |= UExpansionBox::kPlus;
    else if (words & UExpansionBox::kMinus)
        boxStyle |= UExpansionBox::kMinus;
    UValue* value =
        controller && !element.getName().isEmpty() ? controller->findValue(element.getName8()) : nullptr;
    auto* box = new UExpansionBox(control.getRect(), value, boxStyle);
    RgbColor color;
    if (!(boxStyle & UExpansionBox::kTransparent) && setColorFrom(control, "backCol", color))
        box->setBackColor(color);
    if (setColorFrom(control, "penCol", color))
        box->setPenColor(color);
    return box;
}

bool registerExpansionBox()
{
    registerControlClass("ExpansionBox", createExpansionBox);
    return true;
}

OneTimeProcedure expansionBoxRegistration(true, registerExpansionBox, "UExpansionBox", 50);

[[maybe_unused]] const bool registered = []
{
    registerLayoutViewMakers();
    return true;
}();
} // namespace

void registerLayoutViewMakers()
{
    registerViewMaker(UIAlternativeElement::kType, makeAlternateView);
    registerViewMaker(UIRackElement::kType, makeRack);
    registerViewMaker(UIExtensibleElement::kType, makeExtensibleView);
    registerViewMaker(UIMultiPaneElement::kType, makeMultiPane);
}
