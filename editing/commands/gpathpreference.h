#pragma once

// GPathPreference: a folder or file setting of the program. It edits the
// program's own path object (held with a reference) and keeps a copy of it
// as made as the default. The open editor shows a path selector with a
// "Browse..." button on a copy; Apply takes the selector's path into the
// program's. The path is stored as an object in the defaults.
//
// Threads: main thread only.

#include "editing/commands/gpreference.h"

class FNPath;
class UPathSelectorView;

class GPathPreference : public GPreference
{
public:
    DECLARE_CMOBJECT_CLASS(GPathPreference, GPreference)

    // The selector's style: the label above the field, a folder path.
    static constexpr std::int32_t kSelectorStyle = 33;

    GPathPreference(const char16_t* name, FNPath* path);
    // Shares the program's path; the default is copied; no selector.
    GPathPreference(const GPathPreference& other);
    ~GPathPreference() override;
    CmObject* clone() const override { return new GPathPreference(*this); }

    void resetToDefault() override;
    void apply() override;
    // The selector, remembered until discardEdit; it shows a copy of the
    // program's path.
    UView* createView(const URect& frame) override;
    void discardEdit() override { control = nullptr; }
    bool isValuePreference() const override { return true; }
    // Stores the program's path where the group holds no path under the key.
    void setDefaultsKey(const char* group, const char* key) override;
    void storeToDefaults() override;
    void loadFromDefaults() override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    FNPath* getPath() const { return path; }
    const FNPath& getDefaultPath() const;
    UPathSelectorView* getControl() const { return control; }

private:
    // The path the attributes and Apply work on: the selector's while the
    // editor shows one, else the program's.
    FNPath* editedPath() const;

    FNPath* path;
    FNPath* defaultPath;
    UPathSelectorView* control = nullptr;
};
