// Gives the text views of the controls (utextview.h) the shell's modal text
// editor dialog for editing their text, installed at start-up.

#include "base/onetimeprocedure.h"
#include "ui/controls/utextview.h"
#include "ui/shell/utexteditordialog.h"

namespace
{
bool editInDialog(UView*, const Rect& rect, const char16_t* title, const UFont& font, String& text)
{
    auto* dialog = new UTextEditorDialog(rect, title, 0);
    dialog->setFont(font);
    dialog->setText(text);
    dialog->runModal();
    const bool confirmed = !dialog->isCancelled();
    if (confirmed)
        text = dialog->getText();
    dialog->release();
    return confirmed;
}

bool installTextViewEditDialog()
{
    UTextView::setEditDialog(editInDialog);
    return true;
}

OneTimeProcedure registration(true, installTextViewEditDialog, "UTextView edit dialog", 50);
} // namespace
