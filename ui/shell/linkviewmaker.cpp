// The descriptions' "a" element becomes a link view: its target is "href",
// or the text of the value bound to the element's name when there is one.
// With a title (the exact title "%url" shows the target) the link shows it
// underlined in the link colour; without one it is a bare link area.
// Registered with the view builder during static initialisation.

#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"
#include "ui/shell/ulinkview.h"
#include "ui/values/uvalue.h"

namespace
{
UView* makeLink(const UIViewRequest& request)
{
    const auto& element = static_cast<const UIAnchorElement&>(request.element);
    String target(element.href);
    if (request.value)
    {
        String text;
        request.value->toString(text);
        if (!text.isEmpty())
            target = text;
    }
    if (!request.title.isEmpty())
    {
        const String& shown = request.title.equals16(u"%url") ? target : request.title;
        if (ULinkView* link = createLinkView(request.rect, shown.text16(), target.text16()))
            return link;
    }
    return new ULinkView(request.rect, target.text16());
}

[[maybe_unused]] const bool registered = []
{
    registerViewMaker(UIAnchorElement::kType, makeLink);
    return true;
}();
} // namespace
