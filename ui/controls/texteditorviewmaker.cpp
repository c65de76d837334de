/*
 * Builds a UTextEditorView from a parsed text editor element, and registers that maker during
 * static initialisation so that the view builder can call it.
 */
#include "ui/controls/texteditorviewmaker.h"

#include "ui/controls/utexteditorview.h"
#include "ui/description/uiviewelements.h"
#include "ui/description/uiviewmaker.h"

namespace
{
UView* makeTextEditor(const UIViewRequest& request)
{
    const auto& element = static_cast<const UITextEditorElement&>(request.element);
    auto* view = new UTextEditorView(request.rect, request.value, element.style);
    // Without a colour in the element the view keeps its own background.
    if (element.bgColor)
        view->setBackgroundColor(UColor(element.bgColor->red, element.bgColor->green, element.bgColor->blue));
    UFont font;
    if (element.applyFont(font))
        view->setFont(font);
    return view;
}

[[maybe_unused]] const bool registered = []
{
    registerTextEditorViewMaker();
    return true;
}();
} // namespace

void registerTextEditorViewMaker()
{
    // The unchecked cast in makeTextEditor relies on this pairing with the element's kind.
    registerViewMaker(UITextEditorElement::kType, makeTextEditor);
}
