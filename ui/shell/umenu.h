#pragma once

// UMenu: a menu, itself an item that holds items in order (one reference on
// each). While attached it owns a platform menu (IPlatformMenu, made through
// createPlatformMenu) that mirrors its visible items; attaching a menu
// attaches its sub-menus, detaching detaches them.
//
// Before a menu opens, updateEnabled asks every command item's receiver
// whether it is enabled ("MenuCanSelect") and disables an empty menu;
// tidy hides redundant separators and sub-menus without visible items.
//
// Plug-ins reach a menu through IMenu and IMenuPopup (member faces that
// count the menu), and make one by IMenu's ID as a class ID.
//
// Threads: main thread only.

#include "base/point.h"
#include "ui/shell/imenu.h"
#include "ui/shell/umenuitem.h"

#include <cstdint>
#include <vector>

class IPlatformMenu;
class UCommandMenuItem;

class UMenu : public UMenuItem
{
public:
    DECLARE_CLASS_NAMES(UMenu, UMenuItem)

    // The default tag that stands for no default item.
    static constexpr std::int32_t kNoDefaultTag = static_cast<std::int32_t>(0xFA0A1F01);

    UMenu(const char16_t* title, std::uint32_t flags, CmObject* target);
    // A copy holds copies of the items, detached.
    UMenu(const UMenu& other);
    ~UMenu() override;

    CmObject* clone() const override { return new UMenu(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    UMenu* getSubMenu() override { return this; }
    // Enables the items whose receivers say so; enables the menu when it has
    // items (unless it is in a menu bar) and answers its enabled state.
    bool updateEnabled() override;
    // Assigns mnemonics, makes the platform menu and inserts the visible
    // items; nothing when attached already.
    void attachPlatform() override;
    void detachPlatform() override;

    // Takes over the caller's reference; a negative position appends. In an
    // attached menu the item is attached and inserted at once.
    UMenuItem* insertItemAt(UMenuItem* item, std::int32_t position);
    UMenuItem* appendItem(UMenuItem* item) { return insertItemAt(item, -1); }
    // A new command item; null for a null title.
    UCommandMenuItem* insertItem(std::int32_t position, const char16_t* title, std::int32_t tag,
                                 CmObject* receiver, CmObject* target = nullptr, std::uint32_t flags = 0);
    UCommandMenuItem* addItem(const char16_t* title, std::int32_t tag, CmObject* receiver,
                              CmObject* target = nullptr, std::uint32_t flags = 0);
    // A new item for the command of that category and name from the command
    // table, which makes an unknown one; null for an empty name or without
    // a command table. It shows the given title or else the command's, the
    // command's first key as shortcut (a letter in upper case). A command
    // without a fixed menu state leaves enabling to its handlers: its item
    // stays shown (kHiddenFixed); any other is hidden while disabled. The
    // command is the item's receiver (not owned).
    UCommandMenuItem* insertCommandItem(const char* category, const char* name, const char16_t* title,
                                        std::int32_t position, std::int32_t tag = 0,
                                        CmObject* target = nullptr);
    // Detaches and releases the item; false when it is not in this menu.
    bool removeItem(UMenuItem* item);
    bool removeAll();

    const std::vector<UMenuItem*>& getItems() const { return items; }
    std::int32_t countItems() const { return static_cast<std::int32_t>(items.size()); }
    UMenuItem* getItemAt(std::int32_t index) const;
    std::int32_t indexOf(const UMenuItem* item) const;
    IPlatformMenu* getPlatformMenu() const { return platformMenu; }

    // Depth first through the sub-menus; separators are never found by tag.
    UMenuItem* findItemByTag(std::int32_t tag);
    // Among the direct items: ignoring case, or exactly.
    UMenuItem* findItemByTitle(const char16_t* text);
    UMenuItem* findItemByTitleExact(const char16_t* text);
    UMenuItem* findItemByID(std::int32_t id);
    // Depth first, sub-menus included: the first item with that name
    // (exact); null for an empty name.
    UMenuItem* findItemByName(const char* itemName);
    // Leaf items, sub-menus counted by their contents.
    std::int32_t countItemsDeep() const;
    UMenuItem* itemAtDeepIndex(std::int32_t index) const;
    std::int32_t deepIndexOf(const UMenuItem* item) const;
    // Every entry, sub-menus included.
    std::int32_t countAll() const;
    // Selects the first item (depth first) whose shortcut equals the key;
    // false when none has it. The enabled state is not asked.
    bool findItemByShortcut(const UKeyCode& key);

    // Shows the menu at the screen point: the item at checkedIndex checked
    // (-1: none), the item of defaultTag the default (kNoDefaultTag: none).
    // With a choice its tag goes to tag; the item goes to chosen when given,
    // else it is selected. Answers the chosen item's deep index, -1 without
    // a choice (and for an empty menu, which shows nothing).
    std::int32_t popup(const Point& screen, std::int32_t checkedIndex, std::int32_t* tag,
                       std::int32_t defaultTag = kNoDefaultTag, UMenuItem** chosen = nullptr);
    // Hides redundant separators and sub-menus without visible leaf items
    // (and shows separators that are needed again); nothing with kUntidied.
    void tidy();
    // Gives the items the first free letter of their titles as mnemonic.
    void assignMnemonics() { assignMnemonicsOf(items); }
    // The same over a row of items (a menu's, or a menu bar's menus).
    static void assignMnemonicsOf(const std::vector<UMenuItem*>& row);

    // Inserts an attached item into the platform menu at its place among
    // the attached items.
    void insertIntoPlatform(UMenuItem* item);
    // Takes it out of the platform menu and detaches it.
    void removeFromPlatform(UMenuItem* item);

private:
    bool hasVisibleLeaf() const;
    bool inheritsFixedEnabled() const;

    class MenuFace : public IMenu
    {
    public:
        explicit MenuFace(UMenu& menu) : menu(menu) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return menu.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return menu.addRef(); }
        std::uint32_t release() override { return menu.release(); }
        std::int32_t insertItem(FUnknown* item, std::int32_t position) override;
        IMenuItem* insertCommandItem(const char* category, const char* name, std::int32_t position) override;
        std::int32_t removeItem(FUnknown* item) override;
        std::int32_t removeAll() override;
        IMenuItem* findItemByTag(std::int32_t tag) override;
        std::int32_t count() override { return menu.countItems(); }
        IMenuItem* itemAt(std::int32_t index) override;
        std::int32_t countDeep() override { return menu.countItemsDeep(); }
        IMenuItem* itemAtDeep(std::int32_t index) override;
        std::int32_t deepIndexOf(FUnknown* item) override;

    private:
        UMenu& menu;
    };
    class PopupFace : public IMenuPopup
    {
    public:
        explicit PopupFace(UMenu& menu) : menu(menu) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return menu.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return menu.addRef(); }
        std::uint32_t release() override { return menu.release(); }
        std::int32_t popup(std::int32_t x, std::int32_t y, std::int32_t checkedIndex, std::int32_t* tag,
                           std::int32_t defaultTag) override;

    private:
        UMenu& menu;
    };

    MenuFace menuFace{*this};
    PopupFace popupFace{*this};
    IPlatformMenu* platformMenu = nullptr;
    std::vector<UMenuItem*> items;
};

// The menu item behind a plug-in's object (its FObject a UMenuItem), or
// null. Borrowed.
UMenuItem* menuItemOf(FUnknown* object);
