#pragma once

// UITemplateBuilder: what template expansion (UIWizard::createView) hands
// the elements it reaches to. The view layer makes views of them; the walk
// itself (variables, symbols, conditions, loops, sub-controllers, child
// templates) belongs to the wizard and is complete without views.
// Main thread only.

#include "base/point.h"

#include <cstdint>

class IController;
class UIElement;

class UITemplateBuilder
{
public:
    virtual ~UITemplateBuilder() = default;

    // An element that becomes a view (a template, a view kind, a row,
    // column or frame, or the holder of a "mutable" child template), built
    // under the controller, which may be null. True to have the walk build
    // the element's children into it next; endView follows either way.
    virtual bool beginView(UIElement& element, IController* controller) = 0;
    virtual void endView(UIElement& element) = 0;
    // How many views were built into the current parent so far, and a move
    // of those built after such a count (the passes of a "for" loop with
    // an "offset").
    [[nodiscard]] virtual std::int32_t viewCount() = 0;
    virtual void offsetViews(std::int32_t since, const Point& offset) = 0;
};
