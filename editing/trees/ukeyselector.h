#pragma once

// UKeySelector: type-ahead selection for lists and tree viewers. Printable
// keys typed within one second of each other form a prefix; the first entry
// whose name starts with the prefix (ignoring case) is selected, searching
// onwards from the current entry and wrapping around. After a second
// without a key (the idle turn, or the next key) the prefix is dropped and
// the next key searches again from the entry after the current one.
//
// The list or viewer is the selector's IKeySelectionSource: it walks its
// entries in display order for one search pass and selects the one found.
//
// Main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <string>

struct UKeyCode;

// What a key selector searches. A pass runs begin, next as often as needed,
// and end; the source keeps its own walk between them.
class IKeySelectionSource
{
public:
    // Starts at the current entry: its index and name; false when there are
    // no entries (no pass runs then).
    virtual bool beginKeySearch(std::int32_t& index, String& name) = 0;
    // Moves to the next entry, wrapping from the last to the first (index
    // 0): its index and name. False when there is none.
    virtual bool nextKeySearch(std::int32_t& index, String& name) = 0;
    // Selects the entry at the index (nothing for -1) and ends the pass.
    virtual void endKeySearch(std::int32_t index) = 0;

protected:
    ~IKeySelectionSource() = default;
};

class UKeySelector : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UKeySelector, CmObject)

    // How long a prefix stays, in milliseconds.
    static constexpr std::uint32_t kPrefixTimeout = 1000;

    // The source is not counted.
    explicit UKeySelector(IKeySelectionSource* source);
    // The same source, prefix and time; the copy does not listen.
    UKeySelector(const UKeySelector& other);
    UKeySelector& operator=(const UKeySelector&) = delete;
    ~UKeySelector() override;
    CmObject* clone() const override { return new UKeySelector(*this); }

    // True when the key selected an entry. A key with modifiers other than
    // Shift, or one without a printable character, drops the prefix and is
    // not used.
    bool handleKey(const UKeyCode& key);
    // "Idle": drops a prefix older than a second (1); others 0.
    std::int32_t receiveMessage(FMessage* message) override;

    const std::string& getPrefix() const { return prefix; }
    bool isActive() const { return active; }

protected:
    // The clock, in milliseconds.
    virtual std::uint32_t now() const;

private:
    void dropPrefix();
    // Whether the name, lower-cased, continues the prefix with the
    // character.
    bool matches(const String& name, char typed) const;

    IKeySelectionSource* source; // not counted
    std::string prefix;          // lower-cased, 8-bit
    std::uint32_t lastKeyTime = 0;
    bool active = false;
    bool listening = false;
};
