#pragma once

// UTextEditorDialog: a modal dialog in which the user edits a text in a
// text editor view (with a border), above OK and Cancel. The caller sets
// the text and the font, runs the dialog and reads the text back when it
// was not cancelled; the dialog is resizable, at least 200 by 150.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/graphics/ufont.h"
#include "ui/shell/ustandarddialog.h"

class UTextEditorView;

class UTextEditorDialog : public UStandardDialog
{
public:
    DECLARE_CLASS_NAMES(UTextEditorDialog, UStandardDialog)

    // The dialog's style.
    static constexpr std::uint32_t kDialogWindowStyle = 0x1001;

    // The editor view takes the frame's size within the scheme's margin,
    // with the editor style given (and a border).
    UTextEditorDialog(const Rect& frame, const char16_t* title, std::uint32_t editorStyle);
    UTextEditorDialog(const UTextEditorDialog&) = delete;
    UTextEditorDialog& operator=(const UTextEditorDialog&) = delete;

    CmObject* clone() const override { return nullptr; }

    // The text, given to the editor while it is open.
    void setText(const ConstString& text);
    // The editor's text while it is open (kept), else the text kept last.
    const String& getText();
    void setFont(const UFont& font);

    // The editor gets the font and the text, and the focus.
    bool attached(UView* parent) override;
    // OK takes the focus from the editor first, so that it commits as its
    // style says.
    void updateFrom(CmObject* changed, std::int32_t message) override;

    UTextEditorView* getEditorView() const { return view; }

private:
    UTextEditorView* view; // held by the dialog's view tree
    UFont font;
    bool hasFont = false;
    String text;
};
