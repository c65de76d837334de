#pragma once

// GPrefBoolValue: a check box preference that mirrors a bool variable of the
// program. Changes of its value go into the variable (or to the callback
// when one is set), and it stores the variable itself: as an int32 in the
// defaults and as the attribute "State" (0 or 1) in preference presets.
//
// Threads: main thread only.

#include "editing/commands/gpreferencevalue.h"

class GPrefBoolValue : public GPreferenceValue
{
public:
    DECLARE_CMOBJECT_CLASS(GPrefBoolValue, GPreferenceValue)

    // The variable must outlive the preference; its value now becomes the
    // default.
    GPrefBoolValue(const char16_t* name, bool* variable);
    GPrefBoolValue(const GPrefBoolValue& other) = default;
    CmObject* clone() const override { return new GPrefBoolValue(*this); }

    // Shows the variable as it is now.
    UView* createView(const URect& frame) override;
    void setDefaultsKey(const char* group, const char* key) override;
    void storeToDefaults() override;
    void loadFromDefaults() override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    void updateFrom(CmObject* changed, std::int32_t message) override;

private:
    bool* variable;
};
