#pragma once

// UCommandMenuItem: a menu item that fires. Selecting it sends "MenuSelect"
// (object "MenuItem", integer "Tag") to its receiver; before its menu opens
// it asks the receiver "MenuCanSelect" whether it is enabled: 1 enabled, 100
// as it is, anything else disabled. An item titled "~-~" is a separator.
//
// Threads: main thread only.

#include "ui/shell/umenuitem.h"

class UCommandMenuItem : public UMenuItem
{
public:
    DECLARE_CLASS_NAMES(UCommandMenuItem, UMenuItem)

    static constexpr const char16_t* kSeparatorTitle = u"~-~";
    // Answers of "MenuCanSelect".
    static constexpr std::int32_t kCanSelect = 1;
    static constexpr std::int32_t kKeepState = 100;

    // The receiver is not counted unless kOwnsReceiver is among the flags.
    UCommandMenuItem(const char16_t* title, std::int32_t tag, CmObject* receiver, CmObject* target,
                     std::uint32_t flags);
    // A copy counts an owned receiver once more (each copy releases its own).
    UCommandMenuItem(const UCommandMenuItem& other);
    ~UCommandMenuItem() override;

    CmObject* clone() const override { return new UCommandMenuItem(*this); }

    bool isSeparator() const override;
    void setChecked(bool on) override;
    void setCommand(CmObject* command, bool owned) override;
    CmObject* getCommand() const override { return receiver; }
    void setShortcut(const UKeyCode& key) override;
    bool getShortcut(UKeyCode& key) const override;
    std::int32_t getTag() const override { return tag; }
    void setTag(std::int32_t newTag) override { tag = newTag; }
    bool updateEnabled() override;
    bool select() override;
    void attachPlatform() override {}
    void detachPlatform() override {}

private:
    // The message with "MenuItem" and "Tag", given to the receiver.
    std::int32_t tell(const char* name);

    CmObject* receiver;
    std::int32_t tag;
    UKeyCode shortcut;
};
