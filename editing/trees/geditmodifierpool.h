#pragma once

// GEditModifierPool: the named sets of edit modifiers (GEditModifiers), in
// the order they were added; the pool owns them. One global pool serves the
// whole program: features add their sets to it at start-up and ask it which
// keys belong to an action. It is also the controls' edit modifier service
// (ui/values/editmodifierservice.h), installed while the program starts.
//
// When the program switches the preference page on (enablePreferencePage)
// and a preference manager exists, the first set added to the global pool
// registers the page "Tool Modifiers" under "Editing", where the user
// reassigns the keys; the page keeps them in the settings file "Edit
// Modifiers".
//
// Stored as one nested set per set, named by the set's name. Restoring
// changes only the sets the pool has: a stored set the pool does not know
// is not made.
//
// Threads: main thread only.

#include "base/cmobject.h"

#include <cstdint>
#include <vector>

class GEditModifiers;

class GEditModifierPool : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GEditModifierPool, CmObject)

    GEditModifierPool() = default;
    // Copies of every set.
    GEditModifierPool(const GEditModifierPool& other);
    GEditModifierPool& operator=(const GEditModifierPool&) = delete;
    ~GEditModifierPool() override;
    CmObject* clone() const override { return new GEditModifierPool(*this); }

    // The program's pool.
    static GEditModifierPool& global();
    // Lets the first set added to the global pool register the preference
    // page; off at start.
    static void enablePreferencePage(bool on = true);

    // The first set whose name equals the text exactly (case counts);
    // null when none. Borrowed.
    [[nodiscard]] GEditModifiers* findModifiers(const char* setName) const;
    // Borrowed; null outside the pool.
    [[nodiscard]] GEditModifiers* getSet(std::int32_t index) const;
    [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(sets.size()); }
    // Appends the set; the pool takes over the caller's reference.
    void addModifiers(GEditModifiers* set);

    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

private:
    std::vector<GEditModifiers*> sets; // counted
};
