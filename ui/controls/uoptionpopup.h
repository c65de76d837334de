#pragma once

// UOptionPopup: an option menu that opens a popup of its own (a grid of
// colour cells, say) instead of a menu when it is pressed, clicked or, when
// focused, opened with Space or Alt+Down. Subclasses say what the popup is.
//
// Threads: main thread only.

#include "ui/controls/uoptionmenu.h"

class UOptionPopup : public UOptionMenu
{
public:
    DECLARE_CLASS_NAMES(UOptionPopup, UOptionMenu)

    UOptionPopup(const Rect& frame, std::uint32_t style, UValue* value, const char16_t* title = nullptr,
                 std::int32_t displayWidth = -1)
        : UOptionMenu(frame, style, value, title, displayWidth)
    {
    }

    CmObject* clone() const override = 0;

    // Opens the popup when the value is there and enabled; true.
    bool onMouseDown(Point&) override
    {
        if (isValueEnabled())
            openPopup();
        return true;
    }
    // Runs the popup and applies the choice; false when it does not open.
    bool openPopup() override = 0;
};
