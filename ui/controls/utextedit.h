#pragma once

// UTextEdit: a text display whose text the user edits in place. While not
// editing it draws exactly as a text display; to edit it opens the
// platform's native field (IPlatformTextEdit, from PlatformControlService)
// over its value area, on a click or when it takes the keyboard focus, and
// when the edit ends it writes the field's text into the value or drops it.
// The native field takes the typing itself and hands the edit the keys
// first (onKeyDown). Where the platform has no native field (no service, or
// a window without a native window) the edit opens its own drawn field
// (UEditField) instead, which takes its keys through onKeyDown.
//
//
// - Return and Enter end the edit and write the text (even unchanged,
//   unless "immediate"), then the focus leaves the control; a window that
//   takes Return from its text edits (URootView::takesReturnFromTextEdits)
//   gets the key instead;
// - losing the focus ends it and writes only a changed text (always with
//   "always-notify");
// - Escape and leaving the window end it without writing.
//
// With "immediate" every keystroke that changes the text writes it. A value
// change while the field is open replaces the field's text. The value
// cannot be replaced while editing.
//
// Threads: main thread only.

#include "ui/controls/iplatformtextedit.h"
#include "ui/controls/ueditfield.h"
#include "ui/controls/utextdisplay.h"

#include <cstdint>
#include <memory>

class UTextEdit : public UTextDisplay
{
public:
    DECLARE_CLASS_NAMES(UTextEdit, UTextDisplay)

    // Style bits added to the text display's.
    static constexpr std::uint32_t kImmediate = 0x8000;
    static constexpr std::uint32_t kAlwaysNotify = 0x10000;
    // Return, Enter and Escape also post "closeWindow" to the window (in
    // place of passing the focus on after Return).
    static constexpr std::uint32_t kCloseOnReturnEscape = 0x20000;
    static constexpr std::uint32_t kNoFocusRightClick = 0x80000;

    // Wants the keyboard focus unless "double-click"; fits its frame to the
    // title unless "size-display".
    UTextEdit(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
              std::int32_t displayWidth = -1);
    // On a new text value that holds text.
    UTextEdit(const Rect& frame, std::uint32_t style, const char16_t* text, const char16_t* title,
              std::int32_t displayWidth = -1);
    // A copy is never editing.
    UTextEdit(const UTextEdit& other);
    ~UTextEdit() override;

    CmObject* clone() const override { return new UTextEdit(*this); }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    bool drawContent(Rect& update) override;
    bool onMouseDown(Point& local) override;
    bool onMouseEnter(Point&) override { return true; }
    bool onKeyDown(UKeyCode& key) override;
    void onFocusTaken() override;
    void onFocusLost() override;
    void checkMouseOver() override;
    bool detached(UView* parent) override;
    bool attached(UView* parent) override { return UControl::attached(parent); }
    void setValueObject(UValue* value) override;
    void setStyleFlags(std::uint32_t flags) override;
    bool isEditable() override { return true; }
    void getText(String& out) override;
    void setText(const char16_t* text) override;
    // "Wheel" steps the value; "SyncValue" writes an open field's text.
    std::int32_t receiveMessage(FMessage* message) override;
    // With "immediate": the current text goes to the value.
    virtual void commitText();

    // Writes the text through the value's text setter when the value is
    // enabled, bracketed as an edit gesture when the value asks for that.
    void setValueText(const char16_t* text);
    // Answers whether a field was opened.
    [[nodiscard]] bool openEdit();
    void closeEdit(bool commit, bool byReturn);
    bool isEditing() const { return nativeField != nullptr || field != nullptr; }
    // The drawn field, borrowed; null when not editing or editing natively.
    UEditField* getEditField() const { return field.get(); }
    // The native field, borrowed; null when not editing natively.
    IPlatformTextEdit* getNativeField() const { return nativeField; }

    // The longest text the user can type in the drawn field (0: no limit);
    // the value's own text is shown whole even when longer.
    void setMaxLength(std::int32_t limit);
    std::int32_t getMaxLength() const { return maxLength; }

private:
    void postCloseWindow();
    // Releases the native field and forgets it.
    void releaseNativeField();

    IPlatformTextEdit* nativeField = nullptr; // counted
    std::unique_ptr<UEditField> field;
    std::int32_t maxLength = 0;
};
