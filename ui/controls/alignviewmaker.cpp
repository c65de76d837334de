/*
 * Hands the view builder a function that makes a UAlignView from an align element, during static
 * initialisation and on any direct call.
 */
#include "ui/controls/alignviewmaker.h"

#include "ui/controls/ualignview.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"

namespace
{
UView* makeAlignView(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIAlignElement&>(request.element);
    // An element without a group passes null, not an empty string.
    return new UAlignView(request.rect, element.style,
                          element.group.isEmpty() ? nullptr : element.group.text8());
}

[[maybe_unused]] const bool registered = []
{
    registerAlignViewMaker();
    return true;
}();
} // namespace

void registerAlignViewMaker()
{
    registerViewMaker(UIAlignElement::kType, makeAlignView);
}
