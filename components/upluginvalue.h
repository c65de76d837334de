#pragma once

// UPluginValue: a framework value that stands for one parameter of a
// plug-in, so that controls built from a template show and edit it like any
// other value. Reads go to the parameter, writes go to it and come back as
// change notifications, texts are the parameter's own. With the parameter's
// full value interface (IValue2, asked by IValue::iid) it also sets the
// range, edits with the edited flag and reads long texts; without it the
// basic operations serve.
//
// The value is owned by the plug-in controller's list (uplugincontroller.h):
// addRef and release change nothing. It observes the parameter
// (IPlugParameterObservable) or, failing that, depends on it through the
// update handler, for as long as it lives.
//
// Threads: main thread only.

#include "base/fstring.h"
#include "components/iplugparameter.h"
#include "ui/values/uvalue.h"

class IValue2;

class UPluginValue : public UValue, public IParameterObserver
{
public:
    DECLARE_CLASS_NAMES(UPluginValue, UValue)

    // Flag set on every plug-in value.
    static constexpr std::uint32_t kPluginValue = 0x1000;

    UPluginValue(IPlugParameter* parameter, const char* name);
    ~UPluginValue() override;
    UPluginValue(const UPluginValue&) = delete;
    UPluginValue& operator=(const UPluginValue&) = delete;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void notifyChanged(FUnknown* changed, std::int32_t message) override;
    CmObject* clone() const override { return nullptr; }

    void setValue(std::int32_t value) override;
    std::int32_t getValue() override;
    std::int32_t getMin() override;
    void setMin(std::int32_t value) override;
    std::int32_t getMax() override;
    void setMax(std::int32_t value) override;
    void setNormalized(float position) override;
    void enableNotify(bool on) override;
    void beginEdit() override;
    void endEdit(bool report) override;
    bool isEditing() override;
    void setEditing(bool on) override;
    void toString(String& out) override;
    void setString(const char16_t* text) override;
    void editIntValue(std::int32_t value) override;
    float getNormalized() override;

    // IParameterObserver
    std::int32_t findParameter(const char* name, IPlugParameter** found) override;
    std::int32_t parameterChanged(FUnknown* changedParameter, std::int32_t message) override;

    const FString& getName() const { return name; }
    IPlugParameter* getParameter() const { return parameter; }

private:
    FString name;
    // One reference.
    IPlugParameter* parameter = nullptr;
    // The parameter's full value interface, or null; lives as long as the
    // parameter, no reference of its own.
    IValue2* parameterEx = nullptr;
    bool observing = false;
};
