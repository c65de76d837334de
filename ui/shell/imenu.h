#pragma once

// IMenu and IMenuPopup: a menu as plug-ins see it (UMenu). Positions and
// indexes count from 0; a negative position appends. Deep indexes number
// the leaf items, sub-menus counted by their contents.
//
// Items are answered borrowed: the menu holds them.
//
// IMenu's interface ID is also a class ID: making it by class ID gives a new
// empty menu.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IMenuItem;

class IMenu : public FUnknown
{
public:
    // The item (an object whose FObject is a UMenuItem) at the position, or a
    // separator when it is null; E_INVALIDARG for an object that is no menu
    // item.
    virtual std::int32_t insertItem(FUnknown* item, std::int32_t position) = 0;
    // An item for the command of that category and name (made when the
    // command table does not know it); null for an empty name. Borrowed.
    virtual IMenuItem* insertCommandItem(const char* category, const char* name, std::int32_t position) = 0;
    virtual std::int32_t removeItem(FUnknown* item) = 0;
    virtual std::int32_t removeAll() = 0;
    virtual IMenuItem* findItemByTag(std::int32_t tag) = 0;
    virtual std::int32_t count() = 0;
    virtual IMenuItem* itemAt(std::int32_t index) = 0;
    virtual std::int32_t countDeep() = 0;
    virtual IMenuItem* itemAtDeep(std::int32_t index) = 0;
    virtual std::int32_t deepIndexOf(FUnknown* item) = 0;

    static constexpr FUID iid{0x12EF0904, 0x61EE43BC, 0x81EFD628, 0x3544BCB1};
};

class IMenuPopup : public FUnknown
{
public:
    // Shows the menu at the screen point, the item at checkedIndex checked
    // (-1: none) and the item of defaultTag as default (UMenu::kNoDefaultTag:
    // none); 0 with the tag of the chosen item, 1 when closed without a
    // choice.
    virtual std::int32_t popup(std::int32_t x, std::int32_t y, std::int32_t checkedIndex, std::int32_t* tag,
                               std::int32_t defaultTag) = 0;

    static constexpr FUID iid{0xCD7AA5E1, 0x8C7D4341, 0xAA35ED30, 0x19171C07};
};
