#pragma once

// UPresetView: a ready-made preset chooser: a frame "Presets" with the
// preset option menu of a preset list value and the buttons "Store" and
// "Remove", stacked or in a row.
//
// Threads: main thread only.

#include "ui/values/uview.h"

class UPresetListValue;

class UPresetView : public UView
{
public:
    DECLARE_CLASS_NAMES(UPresetView, UView)

    static constexpr std::int32_t kStore = 1000;
    static constexpr std::int32_t kRemove = 1001;

    // Holds a reference on the value.
    UPresetView(const Point& position, UPresetListValue* value, bool inRow);
    ~UPresetView() override;
    UPresetView(const UPresetView&) = delete;
    UPresetView& operator=(const UPresetView&) = delete;
    CmObject* clone() const override { return nullptr; }

    UPresetListValue* getPresetValue() const { return value; }
    // "Store" stores, "Remove" removes.
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    UPresetListValue* value;
};
