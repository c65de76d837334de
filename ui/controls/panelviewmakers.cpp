#include "ui/controls/panelviewmakers.h"

#include "ui/controls/uhoverpad.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"

namespace
{
UView* makeHoverPad(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIHoverPadElement&>(request.element);
    return new UHoverPad(request.rect, request.value, element.style);
}

[[maybe_unused]] const bool registered = []
{
    registerPanelViewMakers();
    return true;
}();
} // namespace

void registerPanelViewMakers()
{
    registerViewMaker(UIHoverPadElement::kType, makeHoverPad);
}
