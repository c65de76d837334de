#pragma once

// IPlatformTextEditor: the platform's native multi-line text editor behind
// a text editor view, beside its IPlatformControl: the text, the selection
// by characters and lines, finding, and the editing commands. Texts are
// Strings; line ends are single line feeds whatever the native editor
// keeps.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "base/funknown.h"

#include <cstdint>

class UColor;
class UFont;

class IPlatformTextEditor : public FUnknown
{
public:
    // The find flags.
    static constexpr std::int32_t kMatchCase = 0x1;
    static constexpr std::int32_t kWholeWord = 0x2;

    virtual void setBackgroundColor(const UColor& color) = 0;
    // The editor's font, and its text colour where the editor has one.
    virtual void setFont(const UFont& font) = 0;
    virtual std::int32_t getTextLength() = 0;
    virtual void setText(const String& text) = 0;
    virtual void getText(String& out) = 0;
    // Character positions; an end of -1 is the text's end.
    virtual void setSelection(std::int32_t start, std::int32_t end) = 0;
    // The line without its line break.
    virtual void selectLine(std::int32_t line) = 0;
    virtual std::int32_t lineFromChar(std::int32_t position) = 0;
    [[nodiscard]] virtual bool getSelection(std::int32_t& start, std::int32_t& end) = 0;
    // False, with out untouched, when nothing is selected.
    [[nodiscard]] virtual bool getSelectedText(String& out) = 0;
    // An empty selection at the position, scrolled into view.
    virtual void setCaret(std::int32_t position) = 0;
    virtual std::int32_t getSelectionStart() = 0;
    // Searches forward from the end of the selection and, when that finds
    // nothing, once more from the start; a hit is selected and shown.
    [[nodiscard]] virtual bool find(const char16_t* text, std::int32_t flags) = 0;
    // "Undo", "Redo", "Cut", "Copy", "Paste", "Select All", "Select None";
    // false for any other name.
    virtual bool editCommand(const char* name) = 0;

    static constexpr FUID iid{0x8E4A2C17, 0x1D364B0F, 0xA3C95E62, 0x0F7B8D49};
};
