#pragma once

// GEditModifierPreference: the preference page "Tool Modifiers", on which
// the user reassigns the keys of the global edit modifier pool
// (GEditModifierPool). While the page is open its view edits a working copy
// of the pool; apply moves the copy into the global pool, resetToDefault
// brings back the pool as it was before the first restore (the keys the
// features registered, kept as a snapshot when the user's assignments are
// first read), discardEdit drops the copy.
//
// The page keeps the pool in its own settings file, "Edit Modifiers" (root
// element "EditModifiers"), written by storeToDefaults and read by
// loadFromDefaults when the preference manager stores and loads its
// preferences.
//
// Threads: main thread only.

#include "editing/commands/gpreference.h"

class GEditModifierPool;
class GEditModifierView;

class GEditModifierPreference : public GPreference
{
public:
    DECLARE_CMOBJECT_CLASS(GEditModifierPreference, GPreference)

    // Named with the translated "Tool Modifiers".
    GEditModifierPreference();
    GEditModifierPreference(const GEditModifierPreference&) = delete;
    GEditModifierPreference& operator=(const GEditModifierPreference&) = delete;
    ~GEditModifierPreference() override;
    CmObject* clone() const override { return nullptr; }

    // The page on a working copy of the global pool, at least 350 pixels
    // wide; the view is the caller's (one reference).
    UView* createView(const URect& frame) override;
    void apply() override;
    void resetToDefault() override;
    void discardEdit() override;
    // "Edit Modifiers".
    bool getPersistentName(String& out) const override;
    void storeToDefaults() override;
    void loadFromDefaults() override;

    // The working copy's assignments while the page is open, else the
    // global pool's.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // Borrowed; null while no page is open.
    GEditModifierPool* getWorkingCopy() const { return workingCopy; }
    GEditModifierView* getView() const { return view; }

    // The settings file and its root element.
    static constexpr const char16_t* kSettingsFile = u"Edit Modifiers";
    static constexpr const char* kSettingsRoot = "EditModifiers";

private:
    GEditModifierPool* workingCopy = nullptr; // counted
    // Counted, so that a page released before discardEdit is never
    // reached through a stale pointer.
    GEditModifierView* view = nullptr;
};
