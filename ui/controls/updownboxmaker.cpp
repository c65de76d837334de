// The descriptions' "updownbox" element becomes an up/down box (UUpDownBox)
// with the element's rectangle (the scheme's button height for a width or
// height of 0), style, bound value and title. Registered with the view
// builder during static initialisation.

#include "ui/controls/uupdownbox.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"

namespace
{
// Scheme metric 1, "buttonheight", for both sides.
constexpr std::int32_t kButtonHeight = 1;

UView* makeUpDownBox(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIUpDownBoxElement&>(request.element);
    return new UUpDownBox(request.withDefaultSize(kButtonHeight, kButtonHeight), element.style, request.value,
                          request.title.isEmpty() ? nullptr : request.title.text16());
}

[[maybe_unused]] const bool registered = []
{
    registerViewMaker(UIUpDownBoxElement::kType, makeUpDownBox);
    return true;
}();
} // namespace
