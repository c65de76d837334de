#pragma once

// Value proxies: values that stand in for another value, their source.
// Reading and changing a proxy reads and changes the source; changes of the
// source reach the proxy's own dependents.
//
// UValueProxy also takes over its source's target and tag; UAliasValue
// keeps its own; UValueSelector chooses its source from a list by the
// position that its index value holds.
//
// Threads: setSource notifies at once on the main thread and through the
// deferred notification elsewhere; the rest as UValue.

#include "base/cmarray.h"
#include "ui/values/ivalueproxy.h"
#include "ui/values/uintvalue.h"

class UValueProxy : public UValue, public IValueProxy
{
public:
    DECLARE_CMOBJECT_CLASS(UValueProxy, UValue)

    // Tag -1; the source when one is given.
    explicit UValueProxy(UValue* source = nullptr);
    UValueProxy(const UValueProxy& other);
    ~UValueProxy() override;
    CmObject* clone() const override { return new UValueProxy(*this); }

    // IValueProxy with its part, then as UValue, then the source's answer.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UValue::addRef(); }
    std::uint32_t release() override { return UValue::release(); }

    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Forwarded to the source (see the header comment).
    void setTag(std::int32_t tag) override;
    void setValue(std::int32_t value) override;
    std::int32_t getValue() override;
    std::int32_t getMin() override;
    void setMin(std::int32_t value) override;
    std::int32_t getMax() override;
    void setMax(std::int32_t value) override;
    std::int32_t constrain(std::int32_t value) override;
    void setNormalized(float position) override;
    void enableNotify(bool on) override;
    void setImmediateNotify(bool on) override;
    void decrement() override;
    void increment() override;
    void assign(UValue* other) override;
    bool getDefault(std::int32_t* value) override;
    bool setDefault(std::int32_t value) override;
    void valueEdited() override;
    void beginEdit() override;
    void endEdit(bool report) override;
    bool hasEditGestures() override;
    void setEditGestures(bool on) override;
    bool isStepwise() override;
    void setStepwise(bool on) override;
    bool isEditing() override;
    void setEditing(bool on) override;
    bool isWrapping() override;
    void setWrapping(bool on) override;
    using UValue::toString;
    void toString(String& out) override;
    void toString(String& out, std::int32_t unused) override;
    void setUnit(std::int32_t code) override;
    std::int32_t getUnit() override;

    // IValue2
    void setString(const char16_t* text) override;
    void editIntValue(std::int32_t value) override;
    std::int32_t getValueType() override;
    void setEnabled(bool on) override;
    bool isEnabled() override;
    float getFloatValue() override;
    void setFloatValue(float value, bool edited) override;
    float getFloatMin() override;
    float getFloatMax() override;
    void setFloatMin(float value) override;
    void setFloatMax(float value) override;
    float getNormalized() override;
    void setNormalizedValue(float position, bool edited) override;
    bool resetToDefault() override;
    void setDefaultValue(float value) override;
    bool getDefaultValue(float* value) override;
    bool getOption(std::int32_t code) override;
    void setOption(std::int32_t code, bool on) override;

    // Follows the new source (null for none).
    virtual void setSource(UValue* value);
    // Gives the proxy, and the source, the target (not owned) and tag.
    virtual void setSharedTarget(CmObject* target, std::int32_t tag);
    // Borrowed. They serve IValueProxy too, whose answers are the
    // values' IValue2 parts.
    UValue* getSource() override { return source; }
    // Down a chain of proxies, the first value that is not a proxy.
    UValue* getFinalSource() override;

    // IValueProxy: takes the framework value behind the interface.
    void setSource(FUnknown* value) override;

protected:
    // Tells the dependents of a new source: at once on the main thread.
    void announceSource();
    // Takes over the source's target and tag; true when they differed.
    bool takeOverTarget();

    UValue* source = nullptr;
};

// A proxy that keeps its own target and tag whatever its source has.
class UAliasValue : public UValueProxy
{
public:
    // Created as the proxy's kind: the class record is registered here.
    DECLARE_CMOBJECT_CLASS(UAliasValue, UValueProxy)

    explicit UAliasValue(UValue* source = nullptr);
    UAliasValue(const UAliasValue& other);
    ~UAliasValue() override;
    CmObject* clone() const override { return new UAliasValue(*this); }

    void updateFrom(CmObject* changed, std::int32_t message) override;
    // Its own tag only.
    void setTag(std::int32_t tag) override;
    void setSource(UValue* value) override;
    using UValueProxy::setSource;
    // Only the source's target.
    void setSharedTarget(CmObject* target, std::int32_t tag) override;
};

// A proxy whose source is the value of its list at the position that its
// index value holds.
class UValueSelector : public UValueProxy
{
public:
    // Shares the proxy's class record.
    DECLARE_CLASS_NAMES(UValueSelector, UValueProxy)

    UValueSelector();
    // The same source, the same index value (shared) and a copy of the list.
    UValueSelector(const UValueSelector& other);
    ~UValueSelector() override;
    CmObject* clone() const override { return new UValueSelector(*this); }

    void updateFrom(CmObject* changed, std::int32_t message) override;

    // Appends the value (with a reference) and widens the index's range.
    void addValue(UValue* value);
    UIntValue* getIndexValue() const { return indexValue; }

private:
    UIntValue* indexValue;
    CmArray values;
};
