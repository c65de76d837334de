#pragma once

// GPreference: one user-adjustable setting, a leaf of the preference tree
// (or a page object of its own). It has a display name, a sort key that
// orders it on its page and a place in the defaults ("Defaults" file):
// group and key. Subclasses bind it to a live value of the program.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "base/fstring.h"

class URect;
class UView;

class GPreference : public CmObject
{
public:
    DECLARE_CMOBJECT_CLASS(GPreference, CmObject)

    GPreference() = default;
    GPreference(const GPreference& other) = default;
    CmObject* clone() const override { return new GPreference(*this); }

    virtual void setName(const char16_t* text) { name.assign16(text); }
    virtual const String& getName() const { return name; }
    virtual void resetToDefault() {}
    virtual void apply() {}
    // The preference's view on its page; null when it has none.
    virtual UView* createView(const URect& frame);
    virtual void discardEdit() {}
    // True for a leaf shown inside a page view rather than as a page.
    virtual bool isValuePreference() const { return false; }
    virtual void setSortKey(const char* text) { sortKey.assign8(text); }
    virtual const FString& getSortKey() const { return sortKey; }
    virtual void setDefaultsKey(const char* group, const char* key);
    // Group and key run together; false when there is no key.
    virtual bool getPersistentName(String& out) const;
    virtual void setKey(const char* key);
    virtual void storeToDefaults() {}
    virtual void loadFromDefaults() {}

    const FString& getDefaultsGroup() const { return group; }
    const FString& getDefaultsKey() const { return key; }
    // Set when the open editor built the preference's view or a preset
    // restored it; the editor applies exactly the touched preferences.
    bool isTouched() const { return touched; }
    void setTouched(bool on) { touched = on; }

protected:
    String name;
    FString sortKey;
    FString group;
    FString key;
    bool touched = false;
};
