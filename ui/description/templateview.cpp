/*
 * Keeps one maker pointer for the whole program and forwards make to it.
 */
#include "ui/description/templateview.h"

#include "ui/values/uview.h"

namespace
{
TemplateView::Maker& installedMaker()
{
    // A function-local static is ready at its first use, so installMaker can run from another
    // file's static initialiser.
    static TemplateView::Maker maker = nullptr;
    return maker;
}
} // namespace

TemplateView::Maker TemplateView::installMaker(Maker maker)
{
    Maker previous = installedMaker();
    installedMaker() = maker;
    return previous;
}

UView* TemplateView::make(const Rect& rect, const char16_t* title)
{
    Maker maker = installedMaker();
    return maker ? maker(rect, title) : nullptr;
}

TemplateView* TemplateView::of(UView* view)
{
    return dynamic_cast<TemplateView*>(view);
}
