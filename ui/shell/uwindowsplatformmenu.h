#pragma once

// UWindowsPlatformMenu: the native menu of an attached framework menu
// (IPlatformMenu): a menu bar for a menu bar, else a popup menu, whose items
// carry the framework items' IDs as command IDs, their state, their text
// with the mnemonic ("&" before it, or "(&X)" after the title in Japanese,
// Chinese and Korean) and the shortcut's text after a tab, separators and
// sub-menus; an item with a bitmap target is drawn by the main frame window.
// A popup menu taller than the work area continues in a further column.
//
// createWindowsPlatformMenu is the factory MsEventHandler installs
// (platformmenufactory.h).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/shell/iplatformmenu.h"

#include <string>

class UWindowsPlatformMenu : public CmObject, public IPlatformMenu
{
public:
    DECLARE_CLASS_NAMES(UWindowsPlatformMenu, CmObject)

    // A menu bar when bar is set, else a popup menu.
    explicit UWindowsPlatformMenu(bool bar);
    UWindowsPlatformMenu(const UWindowsPlatformMenu&) = delete;
    UWindowsPlatformMenu& operator=(const UWindowsPlatformMenu&) = delete;
    ~UWindowsPlatformMenu() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return CmObject::addRef(); }
    std::uint32_t release() override { return CmObject::release(); }

    bool attach(UWindow* window) override;
    bool detach(UWindow* window) override;
    std::int32_t redraw(UWindow* window) override;
    void refresh() override {}
    bool ownsHandle(HMENU handle) override { return handle && handle == menu; }
    bool insertItem(UMenuItem* item, std::int32_t position) override;
    bool removeItem(UMenuItem* item) override;
    UMenuItem* popup(UMenu* shown, const Point& screen) override;
    bool setDefaultItem(UMenuItem* item, std::int32_t position) override;
    bool updateItem(UMenuItem* item, std::int32_t code) override;

    HMENU getHandle() const { return menu; }
    // The native text of an item: the title with the mnemonic marked and
    // the shortcut's text after a tab.
    static std::u16string itemText(UMenuItem* item);

private:
    HMENU menu;
    // The height of the items of the current column, in pixels, and their
    // number.
    std::int32_t runningHeight = 0;
    std::int32_t columnItems = 0;
};

[[nodiscard]] IPlatformMenu* createWindowsPlatformMenu(CmObject* owner);
