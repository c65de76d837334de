#pragma once

// MsTextEdit: the native one-line field in which a text edit is edited in
// place (IPlatformTextEdit, made by createPlatformTextEdit). The field lies
// over the edit's value area in its window's native window, aligned as the
// edit's text, in the edit's font and colours (the window's
// WM_CTLCOLOREDIT answer comes from colorsFor), opens with the whole text
// selected and the keyboard focus, and keeps the focus in step with the
// desktop. The edit hears every key first (onKeyDown; a key it takes never
// reaches the field); a Return or Enter it leaves goes on to its window,
// which in a dialog presses the default button. Typing, pasting and
// deleting hand the text to the edit (commitText, which writes it for
// "immediate" edits). The keypad's digit keys type digits also with NumLock
// off.
//
// The edit holds the object; releasing it closes the field.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/rect.h"
#include "platform/win32.h"
#include "ui/controls/iplatformtextedit.h"

class UTextEdit;

class MsTextEdit : public CmObject, public IPlatformTextEdit
{
public:
    DECLARE_CLASS_NAMES(MsTextEdit, CmObject)

    MsTextEdit(const MsTextEdit&) = delete;
    MsTextEdit& operator=(const MsTextEdit&) = delete;
    // Destroys the field, its font and its brush.
    ~MsTextEdit() override;
    CmObject* clone() const override { return nullptr; }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    void setText(const char16_t* text) override;
    void getText(String& out) override;
    void setSelection(std::int32_t start, std::int32_t end) override;
    [[nodiscard]] bool getSelection(std::int32_t& start, std::int32_t& end) override;

    HWND getHandle() const { return hwnd; }

    // The field of the edit over windowRect, with one reference for the
    // caller; null without a value, a window with a native window, or when
    // the field cannot be made.
    [[nodiscard]] static MsTextEdit* create(UTextEdit* view, const Rect& windowRect);
    // The live field whose native window this is, or null.
    static MsTextEdit* fromHandle(HWND window);
    // The answer to WM_CTLCOLOREDIT for the field: the colours set on the
    // context and the background brush; null for a window that is no field.
    static HBRUSH colorsFor(HWND field, HDC dc);

private:
    MsTextEdit(UTextEdit* view, HWND hwnd);
    static LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd;
    WNDPROC oldProc = nullptr;
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    UTextEdit* view; // not counted: the view holds this object
};
