/*
 * Keeps one process-wide function pointer and passes each request for an editor to it; swapping
 * the pointer hands back the old one, so a caller can restore it.
 */
#include "ui/values/inplacetexteditor.h"

namespace
{
InPlaceTextEditorMaker installed = nullptr;
} // namespace

InPlaceTextEditorMaker setInPlaceTextEditorMaker(InPlaceTextEditorMaker maker)
{
    const InPlaceTextEditorMaker before = installed;
    installed = maker;
    return before;
}

UView* makeInPlaceTextEditor(const Rect& cell, const char16_t* text, const UFont& font,
                             std::int32_t alignment, CmObject* target)
{
    return installed ? installed(cell, text, font, alignment, target) : nullptr;
}
