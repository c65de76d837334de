#pragma once

// The usage profile: how often each command and some other user choices
// were used, counted while the user allows it (GApplication::recordUsage).
// UsageProfile is one entry (category, name, count); UsageProfiler stores a
// list of entries as the "Usage Profile" file (root "UsageProfile") of the
// settings folder and reads it back. The profile leaves the computer only
// when the user sends it (sendUsageProfile), through the mail program.
//
// Threads: recordUsage may be called from any thread (it takes the
// program-wide usage lock); loading, saving and sending run on the main
// thread.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>
#include <vector>

class UsageProfile : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UsageProfile, CmObject)

    UsageProfile() = default;
    UsageProfile(const char* category, const char* name, std::int32_t count);
    UsageProfile(const UsageProfile& other) = default;
    CmObject* clone() const override { return new UsageProfile(*this); }

    const FString& getName() const { return name; }
    const FString& getCategory() const { return category; }
    std::int32_t getCount() const { return count; }
    // Adds to the count; false, the count unchanged, when it would overflow.
    bool addCount(std::int32_t more);

private:
    FString name;
    FString category;
    std::int32_t count = 0;
};

// A list of entries, in order of first use; each holds a reference.
using UsageList = std::vector<UsageProfile*>;

class UsageProfiler : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(UsageProfiler, CmObject)

    // The list is borrowed; a copy shares it.
    explicit UsageProfiler(UsageList* list = nullptr) : list(list) {}
    UsageProfiler(const UsageProfiler& other) = default;
    CmObject* clone() const override { return new UsageProfiler(*this); }

    // "Application Name", "Application Version", "Profiles" (one
    // "category-//A//-name-//B//-count" text per entry) and "Total
    // Actions".
    bool storeAttributes(FAttributes* attributes) override;
    // Appends the entries of "Profiles"; items it cannot read are skipped.
    bool restoreAttributes(FAttributes* attributes) override;

    // The count under the usage lock: added to the entry of the category and
    // name, else a new entry. Nothing for a missing text or a count below 1.
    static void record(UsageList& list, const char* category, const char* name, std::int32_t count);
    static void clear(UsageList& list);

private:
    UsageList* list;
};
