#pragma once

// UCustomViewSettings: what a custom view offers its user, as a skin
// describes it in a "customsettings" resource: a named, titled list of
// items (UCustomSettingsItem), each a choice with its title, the condition
// under which it applies, its style, the controller it talks to, its group
// and an alternative text. Items that are variants of another keep no order
// number of their own. The description makes a new settings object for
// each request (UIDescription::getCustomSettings).
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <vector>

class UCustomSettingsItem : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UCustomSettingsItem, CmObject)

    UCustomSettingsItem(const String& name, const String& title, const String& condition, std::uint16_t flags);
    CmObject* clone() const override { return new UCustomSettingsItem(*this); }

    [[nodiscard]] const String& getName() const { return name; }
    [[nodiscard]] const String& getTitle() const { return title; }
    [[nodiscard]] const String& getCondition() const { return condition; }
    [[nodiscard]] std::uint16_t getFlags() const { return flags; }

    // 16-bit texts.
    String controller;
    String alternative;
    std::int16_t group = 0;
    // Given by UCustomViewSettings::addItem; -1 for an appended variant.
    std::int32_t order = -1;

private:
    String name, title, condition;
    std::uint16_t flags;
};

class UCustomViewSettings : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UCustomViewSettings, CmObject)

    // Item style: the item is a variant of the item before it.
    static constexpr std::uint16_t kVariant = 0x8;

    // 16-bit texts.
    UCustomViewSettings(const String& name, const String& title);
    UCustomViewSettings(const UCustomViewSettings& other);
    UCustomViewSettings& operator=(const UCustomViewSettings&) = delete;
    ~UCustomViewSettings() override;
    CmObject* clone() const override { return new UCustomViewSettings(*this); }

    // Takes over the caller's reference and gives the item the next order
    // number (0 for the first ordered item).
    void addItem(UCustomSettingsItem* item);
    // Takes over the caller's reference; the item keeps its order number.
    void appendItem(UCustomSettingsItem* item);

    [[nodiscard]] const String& getName() const { return name; }
    [[nodiscard]] const String& getTitle() const { return title; }
    [[nodiscard]] std::int32_t countItems() const { return static_cast<std::int32_t>(items.size()); }
    // Borrowed; null outside 0 .. countItems() - 1.
    [[nodiscard]] UCustomSettingsItem* itemAt(std::int32_t index) const;

    std::uint16_t style = 0;

private:
    String name, title;
    std::vector<UCustomSettingsItem*> items; // counted
    std::int32_t nextOrder = 0;
};
