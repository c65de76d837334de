#pragma once

// MsTextEditorView: the native multi-line editor of a text editor view (see
// MsControl and IPlatformTextEditor): the rich edit control in plain-text
// mode with many undo steps and no length limit while its library is
// loaded, else the plain multi-line edit (whose line ends are written as
// CR LF and read back as LF). Vertical scrolling always, horizontal unless
// the view wraps words (style 0x2); a sunken border with style 0x1.
//
// The start-up procedure "MsTextEditorView" loads the rich edit library
// and the exit procedure of that name frees it.
//
// The editor's procedure keeps the focus in step and gives the view its
// keys (onKeyDown, onKeyUp) and clicks (onMouseDown, onMouseUp) before the
// editor takes them; a key the view takes never reaches the editor.
//
// Threads: main thread only.

#include "ui/controls/iplatformtexteditor.h"
#include "ui/shell/mscontrol.h"

class MsTextEditorView : public MsControl, public IPlatformTextEditor
{
public:
    DECLARE_CLASS_NAMES(MsTextEditorView, MsControl)

    static constexpr std::uint32_t kBorder = 0x1;
    static constexpr std::uint32_t kWordWrap = 0x2;

    MsTextEditorView(UControl* view, const Rect& windowRect, HWND parent);

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    void setBackgroundColor(const UColor& color) override;
    void setFont(const UFont& font) override;
    std::int32_t getTextLength() override;
    void setText(const String& text) override;
    void getText(String& out) override;
    void setSelection(std::int32_t start, std::int32_t end) override;
    void selectLine(std::int32_t line) override;
    std::int32_t lineFromChar(std::int32_t position) override;
    [[nodiscard]] bool getSelection(std::int32_t& start, std::int32_t& end) override;
    [[nodiscard]] bool getSelectedText(String& out) override;
    void setCaret(std::int32_t position) override;
    std::int32_t getSelectionStart() override;
    [[nodiscard]] bool find(const char16_t* text, std::int32_t flags) override;
    bool editCommand(const char* name) override;

    // The rich edit library: loaded once, freed at the end; true either way.
    static bool loadRichEdit();
    static bool freeRichEdit();
    static bool hasRichEdit();

private:
    static LRESULT editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool rich;
};
