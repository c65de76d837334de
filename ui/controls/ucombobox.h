#pragma once

// UComboBox: a text field with a drop-down of choices. A text edit (or a
// caller's view) edits the control's value, a text value, and a small down
// arrow at the right edge (UUpDownBox) opens a popup of the entries of a
// second value, the menu value: one entry per value from its minimum to its
// maximum, titled with the value's text for it. Choosing an entry sets the
// menu value to it and copies the entry's text into the text value. Down
// opens the popup too.
//
// A menu value with a popup of its own (IMenuPopupSelector) opens that;
// others get the menu of their entries (UOptionMenu::popupMenu), which the
// shell provides.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UFont;

class UComboBox : public UControl
{
public:
    DECLARE_CLASS_NAMES(UComboBox, UControl)

    // A choice tells the text value's target (cleared: the text changes
    // without telling it).
    static constexpr std::uint32_t kNotifyTargetOnSelect = 0x1;
    // The arrow's width at the right edge and its tag.
    static constexpr std::int32_t kArrowWidth = 13;
    static constexpr std::int32_t kArrowTag = 100;

    // A text edit with the flags, title and text width on the text value.
    UComboBox(const Rect& frame, std::uint32_t editFlags, UValue* textValue, UValue* menuValue,
              const char16_t* title, std::int32_t textWidth);
    // With the caller's view (its reference taken over) as the text field.
    UComboBox(const Rect& frame, UValue* textValue, UValue* menuValue, UView* textEdit);
    // Shares the menu value and the text field's view with the original.
    UComboBox(const UComboBox& other);
    ~UComboBox() override;
    CmObject* clone() const override { return new UComboBox(*this); }

    // The former field goes; the view (its reference taken over) fills the
    // control less the arrow and follows its width.
    void setTextEdit(UView* view);
    UView* getTextEdit() const { return textEdit; }
    UValue* getMenuValue() const { return menuValue; }
    // Passed to a text display field.
    void setFont(const UFont& font);
    void setTextAlign(std::uint8_t alignment);
    std::uint32_t getComboFlags() const { return comboFlags; }
    void setComboFlags(std::uint32_t flags) { comboFlags = flags; }

    // Opens the popup below the control; the chosen entry's index from the
    // minimum, or -1 (nothing chosen, or no menu value).
    std::int32_t openPopup();

    // The arrow's press opens the popup.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Down opens the popup; other keys as a control.
    bool onKeyDown(UKeyCode& key) override;
    // The field takes the focus.
    void onFocusTaken() override;

private:
    void addArrow();
    void placeTextEdit();
    // The menu value's text into the text value, telling its target or not.
    void copyChoice();

    UValue* menuValue = nullptr; // counted, may be null
    UView* textEdit = nullptr;   // counted
    std::uint32_t comboFlags = kNotifyTargetOnSelect;
};
