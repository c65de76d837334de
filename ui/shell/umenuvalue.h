#pragma once

// UMenuValue: an integer value whose choices are the items of a menu: by the
// index of an item counted through the sub-menus, or, in tag mode, by an
// item's tag. Its text is the item's title; typing a title chooses that
// item; stepping skips separators. Option menus pop its menu up
// (IMenuPopupSelector) and the choice is set as an edit; they call
// prepareMenu before and releaseMenu after (IOptionMenu), hooks that a
// subclass which fills its menu only when asked overrides.
//
// Made by its class ID (kClassID) without a menu, as its IValue2.
//
// Threads: main thread only.

#include "ui/values/imenupopupselector.h"
#include "ui/values/ioptionmenu.h"
#include "ui/values/uintvalue.h"

#include <cstdint>

class UMenu;
class UMenuItem;

class UMenuValue : public UIntValue, public IMenuPopupSelector, public IOptionMenu
{
public:
    DECLARE_CMOBJECT_CLASS(UMenuValue, UIntValue)

    static constexpr FUID kClassID{0x712A8053, 0xD7334FEE, 0xB1A35CBD, 0xC17D0532};

    // Options.
    static constexpr std::int32_t kTagMode = 0x1;
    // The menu's enabled states are asked before it pops up.
    static constexpr std::int32_t kUpdateEnabled = 0x2;

    // Counts the menu; a new empty one when null. The menu's mnemonics are
    // left as they are.
    explicit UMenuValue(UMenu* menu = nullptr, bool tagMode = false);
    // Shares the menu.
    UMenuValue(const UMenuValue& other);
    UMenuValue& operator=(const UMenuValue&) = delete;
    ~UMenuValue() override;

    CmObject* clone() const override { return new UMenuValue(*this); }
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UIntValue::addRef(); }
    std::uint32_t release() override { return UIntValue::release(); }

    // Tag mode: unchanged; else as an integer value.
    std::int32_t constrain(std::int32_t value) override;
    // To the next (previous) item that is no separator, as an edit; nothing
    // at the end or when the current tag names no item.
    void increment() override;
    void decrement() override;
    using UIntValue::toString;
    // The item's title; " - " for a separator or no item.
    void toString(String& out) override;
    // Chooses the first item (deep order) titled so, as an edit; nothing
    // when none is.
    void setString(const char16_t* text) override;

    // The range from the menu: the smallest to the largest tag (tag mode) or
    // 0 to the number of leaf items less 1.
    void updateRange() override;
    // Before the menu is shown: updateMenu.
    void prepareMenu() override { updateMenu(); }
    // After it was shown: nothing.
    void releaseMenu() override {}
    // With kUpdateEnabled: the menu asks its receivers.
    void updateMenu();
    void setTagMode(bool on);
    bool isTagMode() const { return (options & kTagMode) != 0; }
    void setOptions(std::int32_t bits) { options = bits; }
    std::int32_t getOptions() const { return options; }
    UMenu* getMenu() const { return menu; }
    // The item the value stands for, or null.
    UMenuItem* currentItem() const;

    // IMenuPopupSelector: pops the menu up below the owner's point (its
    // window's coordinates), the current item checked for the showing and,
    // in tag mode, the default item, and sets the chosen item as an edit;
    // true when the menu had items to show. The caller brackets it with
    // prepareMenu and releaseMenu.
    bool runPopup(const Point& where, UView* owner) override;
    // The menu's popup ends by itself.
    void closePopup() override {}

private:
    void choose(const UMenuItem* item);
    void step(std::int32_t direction);

    UMenu* menu;
    std::int32_t options = 0;
};
