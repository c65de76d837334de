#pragma once

// CustomViewPresets: the presets of custom views (UCustomView), whole
// setups kept under the view's settings name. The presets belong to the
// editing layer above the controls, which installs its implementation at
// start-up; until then a custom view offers no presets and its setup
// dialog has no "Preset" value.
//
// A preset holds an FAttributes as UCustomView::storeSetup writes it;
// presets are counted breadth first through a category's sub-lists, as the
// preset chooser shows them.
//
// Threads: main thread only.

#include "base/fstring.h"

#include <cstdint>
#include <vector>

class CmObject;
class UCustomView;
class UValue;

class CustomViewPresets
{
public:
    virtual ~CustomViewPresets() = default;

    // The names of the category's presets; none for an unknown category.
    [[nodiscard]] virtual std::vector<String> presetNames(const char16_t* category) = 0;
    // The stored object of the category's preset at index (the caller's
    // reference), or null.
    [[nodiscard]] virtual CmObject* presetObject(const char16_t* category, std::int32_t index) = 0;
    // A value that chooses the category's presets for the view and stores
    // its setup as a new one (the caller's reference); null when presets
    // cannot be kept. The view must outlive the value.
    [[nodiscard]] virtual UValue* createPresetValue(const char16_t* category, UCustomView& view) = 0;

    // Not owned; null removes it.
    static void install(CustomViewPresets* presets);
    [[nodiscard]] static CustomViewPresets* get();
};
