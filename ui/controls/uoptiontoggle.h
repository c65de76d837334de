#pragma once

// UOptionToggle: a text display that steps its value when clicked: an
// option cycled by clicking its text (from the maximum back to the
// minimum; an on/off value toggles).
//
// Threads: main thread only.

#include "ui/controls/utextdisplay.h"

class UOptionToggle : public UTextDisplay
{
public:
    DECLARE_CLASS_NAMES(UOptionToggle, UTextDisplay)

    // Without a value the toggle makes its own on/off value. Fits itself
    // to its text.
    UOptionToggle(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title,
                  std::int32_t displayWidth);
    UOptionToggle(const UOptionToggle& other) = default;
    ~UOptionToggle() override;

    CmObject* clone() const override { return new UOptionToggle(*this); }

    // Always handled; a disabled value does not change.
    bool onMouseDown(Point& local) override;
    bool isEditable() override { return true; }
};
