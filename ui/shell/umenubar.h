#pragma once

// UMenuBar: the row of menus of a window (the main window's bar is held by
// the controller). While it is attached to a window it shows its menus
// through a platform menu bar (IPlatformMenu, made through
// createPlatformMenu with the bar as owner); the platform's notifications
// come back here: a menu about to open updates its items (prepareMenu), a
// chosen command ID fires its item (selectByID). Key shortcuts of every
// menu fire through handleKey, also for a bar that shows no platform bar
// (kNoPlatformBar).
//
// A bar can carry a "Window" menu (addWindowMenuItems): the commands of the category "Windows"
// (minimize, maximize, close, minimize and restore all), "Windows..." (enabled while a window browser
// is open, which it brings to the front) and one entry per open window, at most kMostWindowEntries at
// once, children indented under their parents; the others wait in the window menu's overflow list
// and move up when a listed window goes.
//
// The bar holds one reference to each of its menus. Plug-ins reach the main
// menu bar through IMenuBar, made by its ID as class ID.
//
// Threads: main thread only.

#include "base/cmarray.h"
#include "base/cmobject.h"
#include "base/fstring.h"
#include "platform/win32/user32window.h"
#include "ui/shell/imenubar.h"

#include <cstdint>
#include <vector>

class CmIterator;
class IPlatformMenu;
class UMenu;
class UMenuItem;
class UWindow;
class UWindowMenu;
struct UKeyCode;

class UMenuBar : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UMenuBar, CmObject)

    // Flags.
    static constexpr std::uint32_t kAttachedToWindow = 0x1;
    static constexpr std::uint32_t kDisabled = 0x4;
    static constexpr std::uint32_t kNoPlatformBar = 0x8;

    // Tags of the window menu (and of the commands of "Windows").
    static constexpr std::int32_t kMinimizeAllTag = -1000;
    static constexpr std::int32_t kRestoreAllTag = -999;
    static constexpr std::int32_t kCloseAllTag = -998;
    static constexpr std::int32_t kWindowsBrowserTag = -997;
    static constexpr std::int32_t kWindowEntryTag = -996;
    static constexpr std::int32_t kMinimizeTag = -995;
    static constexpr std::int32_t kMaximizeTag = -994;
    static constexpr std::int32_t kMostWindowEntries = 10;
    static constexpr const char* kWindowsCategory = "Windows";

    UMenuBar();
    // A copy holds copies of the menus, detached and without a window;
    // its window menu is the copy of the window menu.
    UMenuBar(const UMenuBar& other);
    UMenuBar& operator=(const UMenuBar&) = delete;
    ~UMenuBar() override;

    CmObject* clone() const override { return new UMenuBar(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    // The commands of "Windows" ("Interpret", "CanInterpret") and the items
    // of the window menu ("MenuSelect", "MenuCanSelect"); -1 for all of
    // them while the bar has no window menu.
    std::int32_t receiveMessage(FMessage* message) override;
    // Over the menus in order; the caller deletes it.
    virtual CmIterator* newMenuIterator() const;

    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t bit) const { return (flags & bit) != 0; }
    // Only kNoPlatformBar is meant to be set from outside, before the bar
    // is attached.
    void setFlag(std::uint32_t bit, bool on);

    UWindowMenu* getWindowMenu() const { return windowMenu; }
    UMenu* getFixedMenu() const { return fixedMenu; }
    // The window the bar is attached to; null is the main frame window.
    UWindow* getWindow() const { return window; }
    IPlatformMenu* getPlatformBar() const { return platformBar; }

    // Takes over the caller's reference; shown at once while the bar is.
    void addMenu(UMenu* menu);
    // The same, and the menu's items keep the state they are given
    // (UMenuItem::kEnabledFixed).
    void addFixedMenu(UMenu* menu);
    // Before the other menu; appends when it is null or not in the bar.
    void insertMenu(UMenu* menu, UMenu* before);
    // Hands the bar's reference back to the caller; false when the menu is
    // not in the bar.
    [[nodiscard]] bool removeMenu(UMenu* menu);
    std::int32_t countMenus() const { return menus.count(); }
    UMenu* getMenuAt(std::int32_t index) const;
    std::int32_t indexOfMenu(const UMenu* menu) const;

    // Shows the menu in the platform bar, or takes it out; nothing without a
    // platform bar. True when it changed.
    bool attachMenu(UMenu* menu, bool attach);
    // Shows the bar on the window (null: the main frame window).
    void attach(UWindow* newWindow);
    // Takes the platform bar away.
    void detach();
    void setDisabled(bool disabled);
    // The platform's menu-open notification: the bar's menu whose platform
    // menu has the sub-menu handle updates its items; false when the handle
    // is not the bar's or no menu has it.
    bool prepareMenu(HMENU handle, HMENU subMenu);
    // The platform's command notification: fires the first visible item
    // with that ID (while the bar is attached). The standard editing
    // commands (tags 8 to 15) go to the focus view first. False when no
    // item has the ID.
    bool selectByID(std::int32_t id);
    // A key shortcut of a menu item fires it; a bar without platform bar
    // swallows a bare Alt key. True when the key was taken.
    bool handleKey(const UKeyCode& key);

    UMenu* findMenuByTitle(const char16_t* text) const;
    // See IMenuBar::findMenuByPath.
    UMenu* findMenuByPath(const char* path) const;
    // Tidies every menu that is not kept untidied.
    void update();
    // The menu whose platform menu owns the handle, or null.
    UMenu* findMenuByPlatformHandle(HMENU handle) const;

    // Builds the "Window" menu once; false when the bar has one already.
    bool addWindowMenuItems();
    // Lists, unlists and retitles a window in the window menu.
    void addWindow(UWindow* listed);
    void removeWindow(UWindow* listed);
    void updateWindowTitle(UWindow* listed);
    // Appends the windows of the window entries, in menu order (not those
    // of the overflow list); false without window menu.
    bool collectListedWindows(std::vector<UWindow*>& out) const;

    IMenuBar* getInterface() { return &face; }

private:
    class Face : public IMenuBar
    {
    public:
        explicit Face(UMenuBar& bar) : bar(bar) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override { return bar.queryInterface(iid, obj); }
        std::uint32_t addRef() override { return bar.addRef(); }
        std::uint32_t release() override { return bar.release(); }
        std::int32_t count() override { return bar.countMenus(); }
        IMenu* menuAt(std::int32_t index) override;
        IMenu* findMenuByPath(const char* path) override;
        std::int32_t addMenu(FUnknown* menu) override;
        std::int32_t removeMenu(FUnknown* menu) override;
        std::int32_t update() override;

    private:
        UMenuBar& bar;
    };

    void redraw();
    void assignMnemonics();
    std::int32_t countWindowEntries() const;
    // The windows the window menu acts on: the listed ones and the overflow.
    std::vector<UWindow*> listedAndOverflowWindows() const;
    void closeAll();
    std::int32_t interpret(FMessage* message, bool perform);
    std::int32_t menuCanSelect(std::int32_t tag);
    std::int32_t menuSelect(std::int32_t tag);
    // The indented title of a window's entry.
    String entryTitle(UWindow* listed) const;
    // The window of the bar whose descendants the window menu lists, else
    // null.
    UWindow* referenceWindow() const;
    std::int32_t depthOf(UWindow* listed) const;

    Face face{*this};
    CmArray menus{10, 5};
    UWindowMenu* windowMenu = nullptr;
    UMenu* fixedMenu = nullptr;
    UWindow* window = nullptr;
    IPlatformMenu* platformBar = nullptr;
    std::uint32_t flags = 0;
};
