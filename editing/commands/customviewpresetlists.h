#pragma once

// CustomViewPresetLists: custom views keep their presets in a preset pool
// (it fills the controls' seam CustomViewPresets; the program's pool is
// installed during static initialisation). A view's category is the pool's
// list of that name, made when the first preset is stored into it; its
// presets hold the view's setups (FAttributes).
//
// Threads: main thread only.

#include "ui/controls/customviewpresets.h"

class FPresetList;
class FPresetPool;

class CustomViewPresetLists : public CustomViewPresets
{
public:
    explicit CustomViewPresetLists(FPresetPool& pool) : pool(pool) {}

    std::vector<String> presetNames(const char16_t* category) override;
    CmObject* presetObject(const char16_t* category, std::int32_t index) override;
    // A UPresetListValue on the category's list that stores and applies
    // the view's setups.
    UValue* createPresetValue(const char16_t* category, UCustomView& view) override;

    // The lists of the program's pool (FPresetPool::instance).
    static CustomViewPresetLists& programLists();

private:
    // The pool's list of that name, or null; borrowed.
    FPresetList* findList(const char16_t* category) const;

    FPresetPool& pool;
};
