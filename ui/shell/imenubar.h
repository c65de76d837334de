#pragma once

// IMenuBar: the main menu bar as plug-ins see it (UMenuBar). Menus are
// answered borrowed: the bar holds them.
//
// The interface ID is also a class ID: making it by class ID answers the
// controller's main menu bar (counted), or nothing when there is none.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IMenu;

class IMenuBar : public FUnknown
{
public:
    virtual std::int32_t count() = 0;
    virtual IMenu* menuAt(std::int32_t index) = 0;
    // "File/Recent": a menu of the bar by title, then its sub-menus by
    // title, ignoring case; null when a part is missing or names no menu.
    virtual IMenu* findMenuByPath(const char* path) = 0;
    // 0, or 1 when the object is no menu. addMenu takes a reference of its
    // own; removeMenu drops it.
    virtual std::int32_t addMenu(FUnknown* menu) = 0;
    virtual std::int32_t removeMenu(FUnknown* menu) = 0;
    // Tidies every menu (redundant separators and empty sub-menus hidden).
    virtual std::int32_t update() = 0;

    static constexpr FUID iid{0xD176AC71, 0x054647A3, 0x85B4951A, 0xC8F95AA8};
};
