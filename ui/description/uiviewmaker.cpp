/*
 * Finds the function that makes a view for an element kind and gives such functions the helpers
 * they need. findViewMaker looks in the table filled by registerViewMaker before it turns to
 * valueViewMaker; the separator bar has a single slot of its own. The UIViewRequest methods take
 * sizes from the scheme and text and colours through the wizard, and build named templates with
 * the running builder or, without one, a temporary one.
 */
#include "ui/description/uiviewmaker.h"

#include "ui/description/descriptionservices.h"
#include "ui/description/uidescription.h"
#include "ui/description/uiviewbuilder.h"
#include "ui/description/uiwizard.h"
#include "ui/description/valueviewmakers.h"
#include "ui/graphics/uscheme.h"

#include <map>

namespace
{
// Built on the first call, so makers can register while the static objects of other files are
// still being set up, whatever the order.
std::map<std::int32_t, UIViewMaker>& registeredMakers()
{
    static std::map<std::int32_t, UIViewMaker> makers;
    return makers;
}

UISeparatorMaker& separatorMaker()
{
    static UISeparatorMaker maker = nullptr;
    return maker;
}
} // namespace

void registerSeparatorMaker(UISeparatorMaker maker)
{
    separatorMaker() = maker;
}

UISeparatorMaker findSeparatorMaker()
{
    return separatorMaker();
}

void registerViewMaker(std::int32_t elementType, UIViewMaker maker)
{
    registeredMakers()[elementType] = maker;
}

UIViewMaker findViewMaker(std::int32_t elementType)
{
    const auto& makers = registeredMakers();
    auto found = makers.find(elementType);
    // A kind registered with a null maker falls through to the built-in one.
    if (found != makers.end() && found->second)
        return found->second;
    return valueViewMaker(elementType);
}

Rect UIViewRequest::withDefaultSize(std::int32_t widthMetric, std::int32_t heightMetric) const
{
    Rect r = rect;
    if (!scheme)
        return r;
    // With left 10, right 10 and a metric of 80, right becomes 90; a negative width is left alone.
    if (r.right - r.left == 0)
        r.right = r.left + scheme->getMetric(widthMetric);
    if (r.bottom - r.top == 0)
        r.bottom = r.top + scheme->getMetric(heightMetric);
    return r;
}

String UIViewRequest::substitute(const String& text, bool translate) const
{
    // The element's own text stays as it was read: the walk substitutes a
    // copy, in the 8-bit form the variables are held in.
    String narrow(text);
    String result(wizard.substituteVariables(narrow.text8(), translate));
    result.toWideString(0);
    return result;
}

bool UIViewRequest::resolveColor(const String& text, DescriptionColor& out) const
{
    if (text.isEmpty())
        return false;
    String narrow(text);
    const char* name = narrow.text8();
    if (wizard.getDescription()->findColor(name, out))
        return true;
    return DescriptionServices::instance().parseColor(name, out);
}

UView* UIViewRequest::buildTemplate(const String& name, IController* templateController) const
{
    if (name.isEmpty())
        return nullptr;
    String narrow(name);
    if (builder)
        return builder->buildNestedTemplate(narrow.text8(), templateController);
    UIViewBuilder outside(wizard);
    return outside.buildTemplate(narrow.text8(), templateController);
}
