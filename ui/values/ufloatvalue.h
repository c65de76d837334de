#pragma once

// UFloatValue: a floating-point value within a range, shown with a number
// of decimals (IValuePrecision) and stepped by a step unit. Its integer view
// truncates. UFloatDefValue adds a default; UFloatTransformValue places the
// value in its range through a transform that the caller supplies.

#include "ui/values/itransformedvalue.h"
#include "ui/values/ivalueprecision.h"
#include "ui/values/uvalue.h"

class UFloatValue : public UValue, public IValuePrecision
{
public:
    DECLARE_CMOBJECT_CLASS(UFloatValue, UValue)

    // The value starts at the minimum; step 0, precision 4. Flags 0x202.
    UFloatValue(float minimum = 0.0f, float maximum = 1.0f);
    UFloatValue(const UFloatValue& other);
    CmObject* clone() const override { return new UFloatValue(*this); }

    // IValuePrecision with its part; the rest as UValue.
    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UValue::addRef(); }
    std::uint32_t release() override { return UValue::release(); }

    // The value as a 32-bit float; reading it back is an edit.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // The float "Value" only; restoring it is an edit.
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    // The integer view.
    void setValue(std::int32_t value) override { setFloat(static_cast<float>(value)); }
    std::int32_t getValue() override { return truncToInt32(value); }
    std::int32_t getMin() override { return truncToInt32(minimum); }
    void setMin(std::int32_t value) override { setFloatMin(static_cast<float>(value)); }
    std::int32_t getMax() override { return truncToInt32(maximum); }
    void setMax(std::int32_t value) override { setFloatMax(static_cast<float>(value)); }
    void setNormalized(float position) override;
    void decrement() override;
    void increment() override;
    void assign(UValue* other) override;
    bool getDefault(std::int32_t* value) override;
    bool setDefault(std::int32_t value) override;
    void setWrapping(bool on) override;
    using UValue::toString;
    void toString(String& out) override;

    virtual float getFloat() { return value; }
    // Constrains, then stores and notifies when the value changed.
    virtual void setFloat(float value);
    // Wraps into the range when wrapping, else clamps.
    virtual float constrainFloat(float value);
    // setFloat, then an edit.
    virtual void editFloat(float value);
    // False, and nothing stored, without a default.
    virtual bool getDefaultFloat(float* value);
    virtual bool setDefaultFloat(float value);

    // IValue2
    void setString(const char16_t* text) override;
    std::int32_t getValueType() override { return 2; }
    float getFloatValue() override { return getFloat(); }
    void setFloatValue(float value, bool edited) override;
    float getFloatMin() override { return minimum; }
    float getFloatMax() override { return maximum; }
    void setFloatMin(float value) override;
    void setFloatMax(float value) override;
    float getNormalized() override;
    bool resetToDefault() override;
    void setDefaultValue(float value) override { setDefaultFloat(value); }
    bool getDefaultValue(float* value) override { return getDefaultFloat(value); }

    // IValuePrecision
    void setPrecision(std::int32_t newPrecision) override { precision = newPrecision; }
    std::int32_t getPrecision() override { return precision; }

    void setStep(float newStep) { step = newStep; }
    // The step when above 0; else 10 to the power -precision for a
    // precision above 0; else 1.
    float getStepUnit() const;

protected:
    float value;
    float minimum;
    float maximum;
    float step = 0.0f;
    std::int32_t precision = 4;
};

class UFloatDefValue : public UFloatValue
{
public:
    DECLARE_CMOBJECT_CLASS(UFloatDefValue, UFloatValue)

    UFloatDefValue(float minimum = 0.0f, float maximum = 1.0f, float defaultValue = 0.0f);
    UFloatDefValue(const UFloatDefValue& other) = default;
    CmObject* clone() const override { return new UFloatDefValue(*this); }

    bool getDefaultFloat(float* value) override;
    bool setDefaultFloat(float value) override;

protected:
    float defaultValue;
};

class UFloatTransformValue : public UFloatDefValue, public ITransformedValue
{
public:
    // Created by class ID only: the class record is UFloatDefValue's.
    DECLARE_CLASS_NAMES(UFloatTransformValue, UFloatDefValue)

    // Range 0..1, default 0, then the transform (may be null).
    explicit UFloatTransformValue(IValueTransform* transform = nullptr);
    UFloatTransformValue(const UFloatTransformValue&) = delete;
    ~UFloatTransformValue() override;
    // A new value on the same transform; flags, tag, target and delegate
    // start fresh.
    CmObject* clone() const override { return new UFloatTransformValue(transform); }

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return UValue::addRef(); }
    std::uint32_t release() override { return UValue::release(); }

    // Through the transform when there is one.
    void setNormalized(float position) override;
    float getNormalized() override;

    // ITransformedValue. Setting a transform sets the range to its ends.
    IValueTransform* getTransform() override { return transform; }
    void setTransform(IValueTransform* transform) override;

private:
    IValueTransform* transform = nullptr;
};

// The object as a UFloatValue (or a kind of it), else null.
UFloatValue* asFloatValue(CmObject* object);
