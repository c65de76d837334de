#pragma once

// UStringListValue: an integer value whose range is a list of texts: its
// value is the index of the selected entry, its text that entry, and a text
// selects the entry equal to it. The range is 0..count - 1, or -1..-1 while
// the list is empty. URecentStringListValue keeps the list most recent
// first, with a maximum count.

#include "base/cmlinkedlist.h"
#include "ui/values/istringlist.h"
#include "ui/values/uintvalue.h"

class UStringListValue : public UIntDefValue, public IStringList
{
public:
    DECLARE_CMOBJECT_CLASS(UStringListValue, UIntDefValue)

    // Empty (value and range -1, default 0), then each text of the
    // null-terminated array. Flags 0x203.
    explicit UStringListValue(const char16_t* const* texts = nullptr);
    UStringListValue(const UStringListValue& other);
    CmObject* clone() const override { return new UStringListValue(*this); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UValue::addRef(); }
    std::uint32_t release() override { return UValue::release(); }

    // The entry count and the entries; the selection is not written.
    // Reading appends the entries and reports an edit.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // The value's "Value", "Min", "Max" and the list "Strings".
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    using UValue::toString;
    // The selected entry, or the empty text.
    void toString(String& out) override;
    // Selects the first entry equal to the text (an edit); no match
    // changes nothing.
    void setString(const char16_t* text) override;

    // Each keeps the selected index as it is, except prependString, which
    // keeps the same entry selected.
    virtual void addSorted(const char16_t* text);
    virtual void prependString(const char16_t* text);
    virtual bool insertStringAt(std::int32_t index, const char16_t* text);

    // IStringList
    void addString(const char16_t* text) override;
    void addStrings(const char16_t* const* texts) override;
    bool setStringAt(std::int32_t index, const char16_t* text) override;
    const char16_t* getStringAt(std::int32_t index) override;
    void removeAll() override;
    // Lowers the value when it lay beyond the new end.
    bool removeAt(std::int32_t index) override;
    std::int32_t countStrings() override { return entries.count(); }
    bool containsString(const char16_t* text) override { return contains(text); }

    // The first entry equal to the text (case-sensitive), or -1.
    std::int32_t indexOf(const char16_t* text) const;
    bool contains(const char16_t* text) const { return indexOf(text) >= 0; }

protected:
    // Sets the range to the list after a change and notifies.
    void rangeFollowsList();

    CmLinkedList entries;
};

class URecentStringListValue : public UStringListValue
{
public:
    DECLARE_CMOBJECT_CLASS(URecentStringListValue, UStringListValue)

    explicit URecentStringListValue(std::int32_t maxRecent = 5);
    URecentStringListValue(const URecentStringListValue& other) = default;
    CmObject* clone() const override { return new URecentStringListValue(*this); }

    // Plus the integer "Max Recent", restored without trimming the list.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // Puts the text first, removing an equal entry and, at the maximum
    // count, the last entry.
    void addString(const char16_t* text) override;
    // Drops entries from the end down to the count.
    virtual void setMaxRecent(std::int32_t count);
    std::int32_t getMaxRecent() const { return maxRecent; }

private:
    std::int32_t maxRecent;
};
