// The descriptions' "helpbutton" element becomes a help button
// (UHelpButton) with the element's rectangle (the scheme's button width and
// height for a width or height of 0), its title (none when empty) and its
// "locator", the help topic. Registered with the view builder during static
// initialisation.

#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/shell/uhelpbutton.h"

namespace
{
// Scheme metrics 2, "buttonwidth", and 1, "buttonheight".
constexpr std::int32_t kButtonWidth = 2;
constexpr std::int32_t kButtonHeight = 1;

UView* makeHelpButton(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIHelpButtonElement&>(request.element);
    String topic(element.locator);
    topic.toMultiByte(65001);
    return new UHelpButton(request.withDefaultSize(kButtonWidth, kButtonHeight),
                           request.title.isEmpty() ? nullptr : request.title.text16(), topic.text8());
}

[[maybe_unused]] const bool registered = []
{
    registerViewMaker(UIHelpButtonElement::kType, makeHelpButton);
    return true;
}();
} // namespace
