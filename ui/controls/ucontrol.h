#pragma once

// UControl: the base of every control. A control is a view that shows and
// edits exactly one value and is registered as that value's dependent, so
// whatever changes the value (the control, another control on it, a
// controller, another thread through deferred notification) reaches the
// control as a change notification, and the control redraws.
//
// The control holds one reference to its value from construction to
// destruction; without a value it makes its own, an integer 0..100 at 0.
// A value that goes away while the control shows it is replaced by such a
// default value, so the control never points to a destroyed value.
//
// The style word's bits belong to the subclasses; the base reads only
// kNoNavigation.
//
// Threads: main thread only, like every view.

#include "ui/values/uview.h"

#include <cstdint>

class FMessage;
class UValue;
struct UKeyCode;

class UControl : public UView
{
public:
    DECLARE_CLASS_NAMES(UControl, UView)

    // The control keeps the focus after an edit instead of passing it on.
    static constexpr std::uint32_t kNoNavigation = 0x100;

    UControl();
    // Takes a reference on value, or makes the default value when null;
    // registers as its dependent; the view is enabled as the value is.
    UControl(const Rect& frame, const char16_t* title, UValue* value, std::uint32_t style);
    // Shares the value (with a reference of its own) and the style word.
    UControl(const UControl& other);
    ~UControl() override;

    CmObject* clone() const override { return new UControl(*this); }

    // Message 1 from the value: enabled as the value, redraw; message 2:
    // the value is going away, a default value takes its place.
    void updateFrom(CmObject* changed, std::int32_t message) override;
    // "Wheel" steps the value (1 handled); every other message answers 0.
    std::int32_t receiveMessage(FMessage* message) override;
    // A "GetToolTip" answer of the window's controller object, or without
    // one of the value's target; else, for a control bound to a command
    // (the view attributes "commandCategory" and "commandName"), the view's
    // text or the command's title followed by the command's keys, or
    // " (-kc)" when no key is bound; else the view's text.
    void getTooltip(String& out, Point* where) override;
    // 2 for a control bound to a command that has a key; else the view's
    // answer.
    std::int32_t hasTooltip() override;
    bool findValueAt(Point* where, bool editableOnly, UValue*& value, String& name) override;
    bool attached(UView* parent) override { return UView::attached(parent); }

    // Binds another value (null: a new default value); the dependents of
    // the new value hear of it while the control is in a window.
    virtual void setValueObject(UValue* value);
    virtual void setDefaultFlag(bool) {}
    virtual bool getDefaultFlag() { return false; }
    virtual bool canBeDefault() { return false; }
    virtual void setValue(std::int32_t value);
    virtual std::int32_t getValue();
    virtual std::int32_t getMin();
    virtual void setMin(std::int32_t value);
    virtual std::int32_t getMax();
    virtual void setMax(std::int32_t value);
    virtual std::int32_t constrain(std::int32_t value);
    virtual void setStyleFlags(std::uint32_t flags) { style = flags; }
    virtual std::uint32_t getStyleFlags() { return style; }
    // The value does not own the target.
    virtual void setTarget(CmObject* target, std::int32_t tag);
    virtual void setTag(std::int32_t tag);
    virtual std::int32_t getTag();
    virtual bool isEditable() { return true; }
    virtual bool getAccessKey(UKeyCode&) { return false; }
    virtual bool setAccessKey(const UKeyCode&) { return false; }

    // Borrowed; never null.
    UValue* getValueObject() const { return value; }
    void setValueEnabled(bool on);
    bool isValueEnabled() const;
    // Call setStyleFlags only when the word changes.
    void addStyleFlags(std::uint32_t bits);
    void removeStyleFlags(std::uint32_t bits);
    bool hasStyle(std::uint32_t bits) const { return (style & bits) != 0; }

    // The view style "StdDefControl": set only on controls that can be a
    // dialog's default button.
    void setStdDefControl(bool on);
    bool isStdDefControl() const;
    // A left click with exactly the keys of the edit modifier "Reset to
    // Default Value" of the set "Controls" (Control unless the user chose
    // others; the start-up procedure "UControl" registers it) resets the
    // value to its default as an edit; answers whether it did.
    [[nodiscard]] bool isResetToDefaultClick();
    // After an edit ended by Return, Enter or Escape the focus leaves the
    // control: in a window with keyboard navigation it passes on (unless
    // kNoNavigation), elsewhere the window's focus view is cleared.
    void leaveFocus();
    // Tells the value's target of a click when it offers
    // IControlClickListener; switches call it as they are clicked.
    void notifyTargetClick();
    // Before the control acts on its own (a native scroll bar that starts
    // scrolling), the nearest template view above it that takes the
    // focus for its controller does so, as a click into it would.
    void updateEnclosingBaseView();
    // Whether the control's window is a modal dialog, where the space bar
    // switches check boxes.
    [[nodiscard]] bool isInModalDialog();

protected:
    // Registers as the value's dependent; value must be set.
    void bindValue(UValue* newValue);
    // The title and key text of the command the view attributes name; false
    // when they name none or the command manager does not know it.
    bool describeCommand(String& title, String& keyText);

    UValue* value = nullptr;
    std::uint32_t style = 0;
};
