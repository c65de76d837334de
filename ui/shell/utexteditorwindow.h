#pragma once

// UTextEditorWindow and UTextEditorPanel: a document window and a panel
// that each show one text editor view over their whole area, editing a
// text editor buffer. They answer "ModelCompare" with 1 when the message's
// object "Model" is the buffer their editor edits (else 0), so that a
// window manager finds the window that already edits a buffer; other
// messages are the window's. The panel has a white background.
//
// Threads: main thread only.

#include "ui/shell/udocwindow.h"
#include "ui/shell/upanel.h"

class UFont;
class UTextEditorBuffer;
class UTextEditorView;

class UTextEditorWindow : public UDocWindow
{
public:
    DECLARE_CLASS_NAMES(UTextEditorWindow, UDocWindow)

    // The window's style.
    static constexpr std::uint32_t kWindowStyle = 0x30F9;

    // The editor view edits the buffer (a new one when null) with the
    // style; it takes the font when one is given, and the focus.
    UTextEditorWindow(const Rect& frame, const char16_t* title, UTextEditorBuffer* buffer,
                      std::uint32_t editorStyle, const UFont* font);
    UTextEditorWindow(const UTextEditorWindow& other) = default;

    CmObject* clone() const override { return new UTextEditorWindow(*this); }
    std::int32_t receiveMessage(FMessage* message) override;

    // The editor's font.
    void setFont(const UFont& font);
    // The editor view (the first sub-view), or null. Borrowed.
    UTextEditorView* getEditorView() const;
};

class UTextEditorPanel : public UPanel
{
public:
    DECLARE_CLASS_NAMES(UTextEditorPanel, UPanel)

    // As UTextEditorWindow's.
    UTextEditorPanel(const Rect& frame, const char16_t* title, UTextEditorBuffer* buffer,
                     std::uint32_t editorStyle, const UFont* font);
    UTextEditorPanel(const UTextEditorPanel& other) = default;

    CmObject* clone() const override { return new UTextEditorPanel(*this); }
    std::int32_t receiveMessage(FMessage* message) override;

    void setFont(const UFont& font);
    UTextEditorView* getEditorView() const;
};
