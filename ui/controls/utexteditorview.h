#pragma once

// UTextEditorView: the control that edits multi-line text. The platform's
// multi-line editor (IPlatformTextEditor, beside the view's native control)
// does the editing itself: caret, selection, typing, undo, the clipboard,
// scrolling. The view binds it to a value: to a UTextEditorValue, whose
// buffer holds the text and the caret, or to any other value, whose text
// form it shows. It decides when the text moves between the editor and the
// value, routes the editor's keys to the command keys, and searches the
// text.
//
// The text goes to the editor when the view is attached and at every change
// of the value; it comes back to the value only at the moments the style
// chooses (detaching, losing the focus) and on explicit calls
// (editorToValue). Without a native editor every operation does nothing and
// answers false, 0 or an empty text.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "ui/controls/uplatformcontrol.h"
#include "ui/graphics/ucolor.h"
#include "ui/graphics/ufont.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class UTextEditorBuffer;

class UTextEditorView : public UPlatformControl
{
public:
    DECLARE_CLASS_NAMES(UTextEditorView, UPlatformControl)

    // Style bits.
    static constexpr std::uint32_t kBorder = 0x1;
    static constexpr std::uint32_t kWordWrap = 0x2;
    static constexpr std::uint32_t kCommitOnDetach = 0x4;
    static constexpr std::uint32_t kCommitOnFocusLoss = 0x8;
    static constexpr std::uint32_t kTypingMessages = 0x40;

    // The find flags of IPlatformTextEditor.
    static constexpr std::int32_t kMatchCase = 0x1;
    static constexpr std::int32_t kWholeWord = 0x2;

    // On a new UTextEditorValue of the buffer (a new 16-bit one when null);
    // a given buffer's encoding is detected first.
    UTextEditorView(const Rect& frame, UTextEditorBuffer* buffer, std::uint32_t style);
    // On the value; a new UTextEditorValue when null.
    UTextEditorView(const Rect& frame, UValue* value, std::uint32_t style);
    UTextEditorView(const Rect& frame, std::uint32_t style);
    UTextEditorView(const UTextEditorView&) = delete;
    UTextEditorView& operator=(const UTextEditorView&) = delete;
    // The buffer forgets the view.
    ~UTextEditorView() override;

    CmObject* clone() const override { return nullptr; }

    void setBackgroundColor(const UColor& color);
    const UColor& getBackgroundColor() const { return background; }
    void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }

    // The whole text, 16-bit or 8-bit as the string is.
    void setText(const ConstString& text);
    // The whole text into the buffer, in the buffer's width.
    void getText(UTextEditorBuffer& out);
    std::int32_t getTextLength();
    void setSelection(std::int32_t start, std::int32_t end);
    [[nodiscard]] bool getSelection(std::int32_t& start, std::int32_t& end);
    // False, with out untouched, when nothing is selected.
    [[nodiscard]] bool getSelectedText(String& out);
    void setCaret(std::int32_t position);
    std::int32_t getCaret();
    void selectLine(std::int32_t line);
    void selectCaretLine();

    // Keeps text and flags as the last search and runs findNext.
    bool find(const char16_t* text, std::int32_t flags);
    // Searches the last search's text; a text not found shows the alert
    // "Text not found.". Whether it was found.
    bool findNext();
    const String& getFindText() const { return findText; }
    std::int32_t getFindFlags() const { return findFlags; }

    // The value's text into the editor, and the editor's text into the value.
    void valueToEditor();
    void editorToValue();

    // The buffer of a UTextEditorValue, else null. Borrowed.
    UTextEditorBuffer* getBuffer() const;
    // Only on a UTextEditorValue: commits first when asked, then edits the
    // new buffer; false for other values.
    bool setBuffer(UTextEditorBuffer* buffer, bool commitFirst);

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool attached(UView* parent) override;
    bool detached(UView* parent) override;
    void onFocusLost() override;
    // The command keys (find, find next, save, the editor's command list)
    // fire their commands; the edit command keys run in the editor.
    bool onKeyDown(UKeyCode& key) override;

    // Keys bound to these commands are taken from the editor as those of
    // find and save are. Main thread only, like the views.
    static void addCommand(const char* category, const char* name);
    static const std::vector<std::pair<std::string, std::string>>& getCommands();

private:
    void initialise();

    String findText;
    std::int32_t findFlags = 0;
    UFont font;
    UColor background;
};
