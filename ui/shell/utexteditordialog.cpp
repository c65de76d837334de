/*
 * Lets the user edit a text in a dialog that keeps its own copy of the text and the font, so both
 * can be set before the editor's native control exists. Attaching hands the kept copies to the
 * view; while the control exists, the setters also write through to it and getText refreshes the
 * copy from what was typed. Pressing OK does that refresh before the base class acts on the value.
 */
#include "ui/shell/utexteditordialog.h"

#include "ui/controls/utexteditorbuffer.h"
#include "ui/controls/utexteditorview.h"
#include "ui/graphics/uscheme.h"
#include "ui/values/uvalue.h"
#include "ui/values/viewdesktop.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kMinimumWidth = 200;
constexpr std::int32_t kMinimumHeight = 150;
constexpr std::int32_t kUnlimited = 0x7FFFFFFF;

// The editor over the frame moved to the origin, within the margin.
UTextEditorView* newEditor(const Rect& frame, std::uint32_t style)
{
    UScheme* scheme = UScheme::getDefault();
    const std::int32_t margin = scheme ? scheme->getMetric(UScheme::schemeMetricIndex("margin")) : 0;
    // A frame 300 wide with a margin of 10 gives an editor 280 wide. A frame narrower than two
    // margins gives 0, not a negative width.
    const Rect area(0, 0, std::max(frame.width() - 2 * margin, 0), std::max(frame.height() - 2 * margin, 0));
    return new UTextEditorView(area, style | UTextEditorView::kBorder);
}
} // namespace

UTextEditorDialog::UTextEditorDialog(const Rect& frame, const char16_t* title, std::uint32_t editorStyle)
    : UStandardDialog(newEditor(frame, editorStyle), kDialogWindowStyle, true, title, nullptr, nullptr),
      view(static_cast<UTextEditorView*>(getFirstSubView()))
{
    setSizeLimits(Rect(kMinimumWidth, kMinimumHeight, kUnlimited, kUnlimited));
}

void UTextEditorDialog::setText(const ConstString& newText)
{
    text.assign(newText);
    if (view->getNativeControl())
        view->setText(text);
}

const String& UTextEditorDialog::getText()
{
    if (view->getNativeControl())
    {
        UTextEditorBuffer typed(true);
        view->getText(typed);
        typed.getText(text);
    }
    return text;
}

void UTextEditorDialog::setFont(const UFont& newFont)
{
    font = newFont;
    hasFont = true;
    if (view->getNativeControl())
        view->setFont(font);
}

bool UTextEditorDialog::attached(UView* parent)
{
    const bool result = UStandardDialog::attached(parent);
    if (hasFont)
        view->setFont(font);
    view->setText(text);
    view->takeFocus();
    return result;
}

void UTextEditorDialog::updateFrom(CmObject* changed, std::int32_t message)
{
    auto* value = changed && changed->isTypeOf("UValue", true) ? static_cast<UValue*>(changed) : nullptr;
    if (value && value->getValue() > 0 && value->getTag() == kOkTag)
    {
        // Called for its side effect: the typed text is copied into the member while the control
        // still exists, so a later getText can answer without it.
        static_cast<void>(getText());
        if (ViewDesktop::get().getFocusView() == view)
            ViewDesktop::get().takeFocusView(nullptr);
    }
    UStandardDialog::updateFrom(changed, message);
}
