#pragma once

// What a value whose choices are the items of a menu offers the option menu
// that shows it: hooks around every showing of its choices (a value that
// builds its menu only when asked fills it before and empties it after) and
// the range taken from the menu's items.
//
// Threads: main thread only, like the option menu.

#include "base/funknown.h"

class IOptionMenu : public FUnknown
{
public:
    // Before the choices are shown.
    virtual void prepareMenu() = 0;
    // After they were shown, chosen from or not.
    virtual void releaseMenu() = 0;
    // The value's minimum and maximum follow the menu's items.
    virtual void updateRange() = 0;

    static constexpr FUID iid{0x5C0E27A1, 0x93B44F6D, 0xA1E2C7D8, 0x4B6F3A90};
};
