#pragma once

// IPlatformMenu: the native side of an attached menu (UMenu). The menu makes
// one when it is attached (createPlatformMenu, platformmenufactory.h),
// inserts its visible items into it, passes every change of an item on and
// releases it when it is detached.
//
// Update codes of updateItem: what changed in the item.
//
// Threads: main thread only.

#include "base/funknown.h"
#include "base/point.h"
#include "platform/win32/user32window.h"

#include <cstdint>

class UMenu;
class UMenuItem;
class UWindow;

class IPlatformMenu : public FUnknown
{
public:
    static constexpr std::int32_t kTitleChanged = 0;
    static constexpr std::int32_t kEnabledChanged = 1;
    static constexpr std::int32_t kCheckedChanged = 2;
    static constexpr std::int32_t kMnemonicChanged = 3;
    static constexpr std::int32_t kShortcutChanged = 4;
    static constexpr std::int32_t kHiddenChanged = 5;

    virtual ~IPlatformMenu() = default;

    // Shows the menu as the menu bar of the window (null: the main frame
    // window), or takes it away.
    virtual bool attach(UWindow* window) = 0;
    virtual bool detach(UWindow* window) = 0;
    virtual std::int32_t redraw(UWindow* window) = 0;
    // The menu has inserted all its items.
    virtual void refresh() = 0;
    [[nodiscard]] virtual bool ownsHandle(HMENU handle) = 0;
    // Inserts the item at the position among the items present.
    [[nodiscard]] virtual bool insertItem(UMenuItem* item, std::int32_t position) = 0;
    virtual bool removeItem(UMenuItem* item) = 0;
    // Shows the menu at the screen point until the user chooses or cancels;
    // the item chosen (found in the menu and its sub-menus), null when none.
    [[nodiscard]] virtual UMenuItem* popup(UMenu* menu, const Point& screen) = 0;
    virtual bool setDefaultItem(UMenuItem* item, std::int32_t position) = 0;
    // False when the change is not shown in place (hiding: the menu then
    // removes or inserts the item itself).
    virtual bool updateItem(UMenuItem* item, std::int32_t code) = 0;

    static constexpr FUID iid{0xC04C5C44, 0xF346414E, 0xA8F909E2, 0x181DF7E4};
};
