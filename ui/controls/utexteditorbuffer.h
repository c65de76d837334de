#pragma once

// UTextEditorBuffer: the text a text editor edits, as a growable block of
// 8-bit or 16-bit (UTF-16) characters, with the caret position last taken
// from the editor and the editor view that shows it now. The fill size
// counts the text's bytes (two per 16-bit character); the text is not
// terminated inside it.
//
// An 8-bit text that says it is UTF-8 (a byte order mark, or an XML
// declaration naming that encoding near its start) is converted to 16-bit
// when it is shown (detectEncoding). The buffer stores its text and caret
// as the attributes "Text" and "Cursor", and reads the older stored forms,
// whose text is ANSI.
//
// The view pointer is not counted: the view sets it when it binds the
// buffer and clears it when it lets the buffer go.
//
// Threads: main thread only.

#include "base/cmbuffer.h"
#include "base/fstring.h"

#include <cstdint>

class UTextEditorView;

class UTextEditorBuffer : public CmBuffer
{
public:
    DECLARE_CMOBJECT_CLASS(UTextEditorBuffer, CmBuffer)

    // The version the binary form is written with.
    static constexpr std::uint16_t kVersion = 1;

    // Empty, 16-bit.
    UTextEditorBuffer() : UTextEditorBuffer(true) {}
    explicit UTextEditorBuffer(bool wide);
    // The bytes, the fill size, the caret, the width and the view.
    UTextEditorBuffer(const UTextEditorBuffer& other);
    // The bytes and the width.
    UTextEditorBuffer& operator=(const UTextEditorBuffer& other);

    CmObject* clone() const override { return new UTextEditorBuffer(*this); }

    void setView(UTextEditorView* editor) { view = editor; }
    void clearView() { view = nullptr; }
    UTextEditorView* getView() const { return view; }
    void setCursor(std::int32_t position) { cursor = position; }
    std::int32_t getCursor() const { return cursor; }
    bool isWide() const { return wide; }
    // Characters of the text.
    std::int32_t length() const { return getFillSize() / (wide ? 2 : 1); }

    // Empty, in the given width.
    void clear(bool wide);
    // The whole text replaced, in its own width.
    void setText(const ConstString& text);
    // The text as a string of the buffer's width.
    void getText(String& out) const;

    // The 8-bit text read in the code page becomes 16-bit; true at once when
    // already 16-bit, false (unchanged) when the conversion fails.
    bool toWideString(std::uint32_t codePage) override;
    // The 16-bit text written in the code page becomes 8-bit; true at once
    // when already 8-bit, false (unchanged) when the conversion fails.
    bool toMultiByteString(std::uint32_t codePage) override;

    // Whether any character is a letter or a digit.
    bool hasAlphaNumeric() const;
    // The first count characters (all when fewer) with line ends and tabs
    // as blanks and white space trimmed; false when that leaves nothing.
    [[nodiscard]] bool head(String& out, std::int32_t count) const;
    // An 8-bit text of 4 bytes or more that begins with the UTF-8 byte order
    // mark loses the mark and becomes 16-bit, as does one whose first 128
    // bytes hold encoding="utf-8" (any case). Other texts stay as they are.
    void detectEncoding();

    // With a view: detectEncoding, then the whole text to the view.
    void refreshView();
    // With a view: the view's text in the buffer's width, and its caret.
    void takeFromView();

    // Five 32-bit zeros, then the binary attribute form of storeAttributes.
    bool writeBinary(FObjectArchive& archive) override;
    // Version 1: that form (an unreadable attribute part keeps the text);
    // version 0: a CmBuffer of ANSI text, the caret and two unused words.
    bool readBinary(FObjectArchive& archive) override;
    // "Cursor" and "Text" (in the buffer's width), the view's text first.
    bool storeAttributes(FAttributes* attributes) override;
    // "Data" (ANSI bytes, the older form) or "Text", and "Cursor"; the
    // view shows the result.
    bool restoreAttributes(FAttributes* attributes) override;

private:
    // The ANSI bytes become the 16-bit text.
    void takeAnsiText(const void* bytes, std::int32_t count);
    // The text to the view, when there is one, without detecting anything.
    void showInView();

    UTextEditorView* view = nullptr; // not counted
    std::int32_t cursor = 0;
    bool wide;
};
