#pragma once

// UMenuItem: one entry of a framework menu (UMenu) or menu bar. A menu is
// itself an item that holds items; a command item (UCommandMenuItem) is a
// leaf that fires; a separator is a command item titled "~-~".
//
// While its parent is attached (shown in a menu bar or as a popup) and the
// item is not hidden, the item is attached: its parent's platform menu
// (IPlatformMenu) holds it, and every change of the item is passed on at
// once (updateItem with the code of the change). A detached item changes
// only its fields.
//
// Every item has a unique ID, the lowest number not in use from 100 (0
// is the platform's "nothing chosen"), which the platform menu uses as its
// command ID; destroying the item gives it back. Plug-ins reach the item
// through IMenuItem (a member face that counts the item).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"
#include "ui/shell/imenuitem.h"
#include "ui/values/ukeycode.h"

#include <cstdint>

class UMenu;

class UMenuItem : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UMenuItem, CmObject)

    // Flags.
    static constexpr std::uint32_t kEnabled = 0x1;
    static constexpr std::uint32_t kChecked = 0x2;
    // On a menu: its items are laid out in columns of equal length, as few
    // as fit the work area's height (the platform menu).
    static constexpr std::uint32_t kBreaksIntoColumns = 0x4;
    static constexpr std::uint32_t kHidden = 0x8;
    static constexpr std::uint32_t kDisabledWithBar = 0x10;
    static constexpr std::uint32_t kAttached = 0x20;
    static constexpr std::uint32_t kEnabledFixed = 0x40;
    static constexpr std::uint32_t kKeepEnabled = 0x80;
    static constexpr std::uint32_t kUntidied = 0x100;
    static constexpr std::uint32_t kHiddenFixed = 0x200;
    static constexpr std::uint32_t kMnemonicFixed = 0x400;
    static constexpr std::uint32_t kOwnsReceiver = 0x800;

    // Titles longer than this are cut to kCutTitleLength characters and "...".
    static constexpr std::int32_t kLongestTitle = 100;
    static constexpr std::int32_t kCutTitleLength = 96;

    // Enabled (whatever flags say); the target is counted.
    UMenuItem(const char16_t* title, std::uint32_t flags, CmObject* target);
    // A copy has an ID of its own and no parent; it is not attached.
    UMenuItem(const UMenuItem& other);
    UMenuItem& operator=(const UMenuItem&) = delete;
    ~UMenuItem() override;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;

    virtual bool isSeparator() const { return false; }
    virtual UMenu* getSubMenu() { return nullptr; }
    // Ignored when false is asked of an item with kKeepEnabled and without
    // kDisabledWithBar.
    virtual void setEnabled(bool on);
    virtual void setChecked(bool) {}
    virtual CmObject* getTarget() const { return target; }
    // The object that gets "MenuSelect" and "MenuCanSelect"; counted when
    // owned.
    virtual void setCommand(CmObject*, bool) {}
    virtual CmObject* getCommand() const { return nullptr; }
    virtual void setShortcut(const UKeyCode&) {}
    // False when the item has no shortcut.
    virtual bool getShortcut(UKeyCode&) const { return false; }
    virtual std::int32_t getTag() const { return 0; }
    virtual void setTag(std::int32_t) {}
    // Asks the receiver (or, for a menu, updates its items) and answers
    // whether the item is enabled.
    virtual bool updateEnabled() = 0;
    // Fires the item: true when it was handled.
    virtual bool select() { return false; }
    virtual void attachPlatform() = 0;
    virtual void detachPlatform() = 0;

    // The item's name, by which programs find it (UMenu::findItemByName);
    // empty when it has none. Never shown.
    void setName(const char* text) { name.assign8(text); }
    const FString& getName() const { return name; }

    // Cut when longer than kLongestTitle.
    void setTitle(const char16_t* text);
    const String& getTitle() const { return title; }
    // Hides the item from its platform menu (and shows it again); ignored
    // with kHiddenFixed.
    void setHidden(bool on);
    // Ignored with kMnemonicFixed.
    void setMnemonic(char16_t character);
    // The item's own access character (a numbered item's digit, say): set
    // and fixed, so that automatic assignment leaves it.
    void setIcon(char16_t character);
    char16_t getMnemonic() const { return mnemonic; }
    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t bit) const { return (flags & bit) != 0; }
    void setFlag(std::uint32_t bit, bool on);
    bool isEnabled() const { return hasFlag(kEnabled); }
    bool isChecked() const { return hasFlag(kChecked); }
    bool isHidden() const { return hasFlag(kHidden); }
    bool isAttached() const { return hasFlag(kAttached); }
    std::int32_t getID() const { return id; }

    // The menu holding the item, or null (also in a menu bar).
    UMenu* getParentMenu() const;
    // The menu or menu bar holding it; not counted.
    CmObject* getParent() const { return parent; }
    void setParent(CmObject* newParent) { parent = newParent; }
    // The index in the parent menu; -1 without one.
    std::int32_t indexInParent() const;
    // "/MainMenu/" and the untranslated titles of the menus down to this
    // item, joined by "/"; false (with the path so far) when the top menu is
    // in no menu bar.
    bool getPathName(String& path);
    // The untranslated title (the title itself when it has no source).
    const String& getSourceTitle();

    IMenuItem* getInterface() { return &face; }

    // Whether the object is a menu bar (UMenuBar, known here by its class
    // name: the menu bar builds on the menus).
    static bool isMenuBar(const CmObject* object);

protected:
    // Tells the parent's platform menu of a change of an attached item.
    void notifyPlatform(std::int32_t code);

    std::uint32_t flags;

private:
    class Face : public IMenuItem
    {
    public:
        explicit Face(UMenuItem& item) : item(item) {}
        std::int32_t queryInterface(const FUID& iid, void** obj) override
        {
            return item.queryInterface(iid, obj);
        }
        std::uint32_t addRef() override { return item.addRef(); }
        std::uint32_t release() override { return item.release(); }
        std::int32_t getKind() override;
        const char16_t* getTitle() override { return item.title.text16(); }
        std::int32_t setTitle(const char16_t* text) override;
        IMenu* getParentMenu() override;
        std::int32_t getState() override;
        std::int32_t setState(std::int32_t state) override;
        std::int32_t getTag() override { return item.getTag(); }
        std::int32_t setTag(std::int32_t tag) override;
        std::int32_t setTarget(FUnknown* pluginTarget) override;
        FUnknown* getTarget() override;

    private:
        UMenuItem& item;
    };

    Face face{*this};
    String title;
    String sourceTitle;
    FString name;
    char16_t mnemonic = 0;
    std::int32_t id;
    CmObject* parent = nullptr;
    CmObject* target = nullptr;
};
