#pragma once

// GPreferenceEntry: one entry of the preference tree: a page (no
// preference, titled with the page's title) or a preference (titled with
// its name). An entry owns its sub-entries and its preference.
//
// Threads: main thread only.

#include "base/fstring.h"

#include <cstdint>
#include <functional>
#include <vector>

class GPreference;

class GPreferenceEntry
{
public:
    // Entry flags.
    static constexpr std::uint32_t kMarked = 4;
    static constexpr std::uint32_t kExpandable = 0x200;

    // A page; takes a copy of the title.
    explicit GPreferenceEntry(const char16_t* title);
    // A preference entry; takes over the caller's reference.
    explicit GPreferenceEntry(GPreference* preference);
    GPreferenceEntry(const GPreferenceEntry&) = delete;
    GPreferenceEntry& operator=(const GPreferenceEntry&) = delete;
    ~GPreferenceEntry();

    // The page's title, or the preference's name.
    const String& getTitle() const;
    GPreference* getPreference() const { return preference; }
    std::uint32_t getFlags() const { return flags; }
    void setFlag(std::uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

    const std::vector<GPreferenceEntry*>& getEntries() const { return entries; }
    // Appended at the end; the entry owns it.
    GPreferenceEntry* add(GPreferenceEntry* entry);
    // The first direct sub-entry with exactly that title; null when none.
    GPreferenceEntry* findEntry(const char16_t* title) const;
    // Every preference below this entry, depth first, in order.
    void forEachPreference(const std::function<void(GPreference*)>& visit) const;

private:
    String title;
    GPreference* preference = nullptr;
    std::uint32_t flags = kExpandable;
    std::vector<GPreferenceEntry*> entries;
};
