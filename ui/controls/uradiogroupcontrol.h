#pragma once

// URadioGroupControl: radio buttons for the entries of a string-list value,
// made by the control itself: one button per entry, in equal cells stacked
// downward (kVertical) or across (kHorizontal), each on an on/off value of
// its own. A button is the scheme's radio button, or, with a bitmap
// collection, an on/off switch at the cell's top-left corner showing the
// entry's strip of the collection (an entry beyond the collection gets the
// scheme's button). The button of the selected entry is on; a
// button switched on selects its entry and switches the others off.
//
// Threads: main thread only.

#include "ui/controls/ucontrol.h"

class UBitmapCollection;
class UStringListValue;

class URadioGroupControl : public UControl
{
public:
    DECLARE_CLASS_NAMES(URadioGroupControl, UControl)

    // Style: the orientation of the buttons.
    static constexpr std::uint32_t kVertical = 0x100;
    static constexpr std::uint32_t kHorizontal = 0x200;

    // Builds the buttons for the value's entries (none without a value).
    // Holds a reference to the collection when given.
    URadioGroupControl(const Rect& frame, std::uint32_t orientation, UStringListValue* value,
                       UBitmapCollection* bitmaps = nullptr);
    URadioGroupControl(const URadioGroupControl& other) = delete;
    ~URadioGroupControl() override;

    // The buttons are the control's own: a copy builds its own buttons on
    // the same list.
    CmObject* clone() const override;

    void updateFrom(CmObject* changed, std::int32_t message) override;

    // The button of an entry, or null.
    [[nodiscard]] UControl* getButton(std::int32_t index) const;

private:
    [[nodiscard]] std::int32_t buttonIndexOf(CmObject* buttonValue) const;
    void switchOn(std::int32_t index);

    UBitmapCollection* bitmaps = nullptr; // counted; null: scheme buttons
};
