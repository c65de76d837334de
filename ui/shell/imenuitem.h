#pragma once

// IMenuItem: a menu item as plug-ins see it. Kinds: 0 an item that fires, 1
// a sub-menu, 2 a separator. State bits: 0x1 enabled, 0x2 checked.
//
// The interface ID is also a class ID: making it by class ID gives a new
// command item without a title.
//
// Threads: main thread only.

#include "base/funknown.h"

#include <cstdint>

class IMenu;

class IMenuItem : public FUnknown
{
public:
    static constexpr std::int32_t kItem = 0;
    static constexpr std::int32_t kSubMenu = 1;
    static constexpr std::int32_t kSeparator = 2;
    static constexpr std::int32_t kStateEnabled = 0x1;
    static constexpr std::int32_t kStateChecked = 0x2;

    virtual std::int32_t getKind() = 0;
    virtual const char16_t* getTitle() = 0;
    virtual std::int32_t setTitle(const char16_t* title) = 0;
    // The parent menu's face, or null (also for an item of a menu bar).
    virtual IMenu* getParentMenu() = 0;
    virtual std::int32_t getState() = 0;
    virtual std::int32_t setState(std::int32_t state) = 0;
    // 0 for items that are no command items.
    virtual std::int32_t getTag() = 0;
    virtual std::int32_t setTag(std::int32_t tag) = 0;
    // The plug-in object told when the item fires and asked whether it is
    // enabled (IPluginMenuTarget); null removes it.
    virtual std::int32_t setTarget(FUnknown* target) = 0;
    virtual FUnknown* getTarget() = 0;

    static constexpr FUID iid{0x622E9493, 0x006541F6, 0xB1DF3CC2, 0x2293CCE6};
};

// What a plug-in hands to IMenuItem::setTarget.
class IPluginMenuTarget : public FUnknown
{
public:
    virtual std::int32_t onMenuSelect(IMenuItem* item) = 0;
    // 0 enabled, E_NOTIMPL: leave the state as it is, anything else
    // disabled.
    virtual std::int32_t onMenuCanSelect(IMenuItem* item) = 0;

    static constexpr FUID iid{0x3F0B6C2E, 0x8D1A4E57, 0x9C26B1F4, 0x7E05A93D};
};
