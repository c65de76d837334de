#pragma once

// UValueControl: a view that shows and edits one value. It holds a counted
// reference to the value and is its dependent: a change of the value
// (message 1) repaints the view, the value going away (message 2) leaves the
// view without one. The controls of the control library derive from the
// same idea; the views of this library that edit values (list box, value
// box, expansion box) derive from this small base.
//
// Threads: main thread only, like every view. A value changed on another
// thread reaches the view through deferred notification at idle.

#include "ui/values/uview.h"

class UFont;

class UValueControl : public UView
{
public:
    DECLARE_CLASS_NAMES(UValueControl, UView)

    // Takes a reference to the value (null: none).
    UValueControl(const Rect& frame, UValue* value, const char16_t* title = nullptr);
    // Takes its own reference to the same value; a copy is not a dependent
    // until it is given a value again.
    UValueControl(const UValueControl& other);
    ~UValueControl() override;
    CmObject* clone() const override { return new UValueControl(*this); }

    // Borrowed; null without a value.
    UValue* getValue() const { return value; }
    // Replaces the value (counted; null clears) and repaints.
    void setValue(UValue* newValue);
    // A value exists and is enabled.
    bool isValueEnabled() const;
    // The choices of the value (valuechoices.h): the entries of a string list
    // value, else max - min + 1; 0 without a value or with an empty range.
    std::int32_t countChoices() const;
    // The value's text for choice i (min + i).
    void choiceText(std::int32_t index, String& out) const;
    // The current choice (value - min), -1 when the value lies outside the
    // choices (an empty list, a value past the end).
    std::int32_t currentChoice() const;

    void updateFrom(CmObject* changed, std::int32_t message) override;

protected:
    // The scheme's font by index, else a plain font.
    const UFont& schemeFont(std::int32_t index);
    std::int32_t schemeMetric(std::int32_t index, std::int32_t fallback);

    UValue* value = nullptr;
};
