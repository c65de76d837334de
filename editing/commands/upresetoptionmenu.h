#pragma once

// UPresetOptionMenu: the option menu of a preset list value. A double click
// renames the current preset (when it may be changed); a list with
// sub-lists opens as a menu with one submenu per sub-list.
//
// Threads: main thread only.

#include "ui/controls/uoptionmenu.h"

class UPresetOptionMenu : public UOptionMenu
{
public:
    DECLARE_CLASS_NAMES(UPresetOptionMenu, UOptionMenu)

    static constexpr std::uint32_t kBelow = 0x10000;

    UPresetOptionMenu(const Rect& frame, std::uint32_t style, UValue* value);
    CmObject* clone() const override { return new UPresetOptionMenu(*this); }

    bool onMouseDown(Point& local) override;
};
