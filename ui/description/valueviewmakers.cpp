/*
 * Turns a description element's kind number into a maker function, which builds one view from a
 * UIViewRequest. valueViewMaker only picks the function; the request then carries the element,
 * rectangle, title, value and controller into it. Makers that read element fields downcast with an
 * unchecked static_cast, so a kind must stay paired with the maker for its own element type. A
 * maker returns null when it has no view to give.
 */
#include "ui/description/valueviewmakers.h"

#include "ui/description/customviewfactory.h"
#include "ui/description/ugraphicsview.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiclassregistry.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiwizard.h"
#include "ui/graphics/ubrush.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/fcontroller.h"
#include "ui/values/uexpandview.h"
#include "ui/values/uframe.h"
#include "ui/values/ulistbox.h"
#include "ui/values/urowcolumn.h"
#include "ui/values/ustringvalue.h"
#include "ui/values/uvaluebox.h"

namespace
{
// The scheme metrics that give a missing width or height.
constexpr std::int32_t kDataFieldHeight = 3;
// makeValueBox passes the width metric before the height one; both are plain integers, so a swap
// would still compile.
constexpr std::int32_t kDataFieldWidth = 4;

// The result points into the title, so the String must outlive its use.
const char16_t* titleOrNull(const String& title)
{
    return title.isEmpty() ? nullptr : title.text16();
}

UBrush brushOf(const DescriptionColor& color)
{
    return UBrush(RgbColor(color.red, color.green, color.blue));
}

UView* makeControl(const UIViewRequest& request)
{
    auto& element = static_cast<UIControlElement&>(request.element);
    String className;
    if (!element.getClassName(className))
        return nullptr;
    // The registry wins over an application class of the same name, and a null from its create
    // function is final: the custom factory is not tried.
    if (UIViewCreateFunction create = controlClassRegistry().find(className.text8()))
        return create(element, request.controller);
    // A class that no library registers may be one of the application's.
    return createCustomView(className.text8(), request.wizard.findDescription());
}

UView* makeDecor(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIDecorElement&>(request.element);
    auto* frame = new UFrame(request.rect, element.style, titleOrNull(request.title));
    DescriptionColor color;
    // A colour that does not resolve leaves the frame with the brush it was constructed with.
    if (request.resolveColor(element.bgColor, color))
        frame->setBrush(brushOf(color));
    return frame;
}

UView* makeRowColumn(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIRowColElement&>(request.element);
    auto* rows = new URowColumn(request.rect, element.style);
    if (!request.title.isEmpty())
        rows->setTitle(request.title.text16());
    rows->setMargins(element.spacingFirst.x, element.spacingFirst.y, element.spacingSecond.x,
                     element.spacingSecond.y);
    rows->setLineSize(element.rowColSize);
    return rows;
}

UView* makeValueBox(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIValueBoxElement&>(request.element);
    return new UValueBox(request.withDefaultSize(kDataFieldWidth, kDataFieldHeight), element.style,
                         request.value, titleOrNull(request.title));
}

UView* makeListBox(const UIViewRequest& request)
{
    return new UListBox(request.rect, request.value, titleOrNull(request.title));
}

UView* makeExpandView(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIExpandableElement&>(request.element);
    auto* view = new UExpandView(request.rect, static_cast<std::int32_t>(element.style),
                                 titleOrNull(request.title), request.value);
    if (!element.expandTemplate.isEmpty())
    {
        String name(element.expandTemplate);
        // The cast yields null for a null controller and for one that is not a CmObject; the
        // template name is passed on either way.
        view->setTemplate(name.text16(), dynamic_cast<CmObject*>(request.controller));
    }
    String id(element.id);
    view->setName(id.text16());
    return view;
}

UView* makeGraphicsView(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIGraphicsElement&>(request.element);
    UIDescription* description = request.wizard.getDescription();
    String name(element.script);
    name.toMultiByte(65001);
    UIScript* script = description ? description->getScriptObject(name.text8()) : nullptr;
    // A missing description and an unknown script name both end here, before a view is allocated.
    if (!script)
        return nullptr;
    return new UGraphicsView(request.rect, titleOrNull(request.title), script);
}
} // namespace

// Kinds outside the switch give null, so a caller must test the result before calling it.
UIViewMaker valueViewMaker(std::int32_t elementType)
{
    switch (elementType)
    {
    case UIControlElement::kType:
        return makeControl;
    case UIDecorElement::kType:
        return makeDecor;
    case UIRowColElement::kType:
        return makeRowColumn;
    case UIValueBoxElement::kType:
        return makeValueBox;
    case UIListBoxElement::kType:
        return makeListBox;
    case UIExpandableElement::kType:
        return makeExpandView;
    case UIGraphicsElement::kType:
        return makeGraphicsView;
    default:
        return nullptr;
    }
}
