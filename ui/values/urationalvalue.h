#pragma once

// URationalValue: a ratio of two integers ("3/4"), kept as given (not
// reduced). Its integer view packs the numerator into the high 16 bits and
// the denominator into the low ones; its range is 0..100.

#include "ui/values/uvalue.h"

class URationalValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(URationalValue, UValue)

    // Option bits.
    static constexpr std::uint16_t kPositiveOnly = 0x1;

    // 1/1, options 0. Flags 0x202.
    URationalValue();
    URationalValue(const URationalValue& other) = default;
    CmObject* clone() const override { return new URationalValue(*this); }

    void setValue(std::int32_t value) override;
    std::int32_t getValue() override;
    std::int32_t getMin() override { return 0; }
    void setMin(std::int32_t) override {}
    std::int32_t getMax() override { return 100; }
    void setMax(std::int32_t) override {}
    void setWrapping(bool) override {}
    // Step the numerator.
    void decrement() override;
    void increment() override;
    void assign(UValue* other) override;
    using UValue::toString;
    // "3/4", "-3/4" when exactly one part is negative.
    void toString(String& out) override;
    // "n/d" with either part a number (a decimal comma allowed, truncated);
    // no '/' gives the denominator 1.
    void setString(const char16_t* text) override;

    virtual void setNumerator(std::int32_t numerator);
    virtual void setDenominator(std::int32_t denominator);
    virtual std::int32_t getNumerator() { return numerator; }
    virtual std::int32_t getDenominator() { return denominator; }
    // Normalises, then stores and notifies when the pair changed.
    virtual void setRatio(std::int32_t numerator, std::int32_t denominator);
    virtual void getRatio(std::int32_t* numerator, std::int32_t* denominator);
    // setRatio, then an edit.
    virtual void editRatio(std::int32_t numerator, std::int32_t denominator);
    // 0 in either part becomes 1. With kPositiveOnly a negative denominator
    // becomes 1, and else a negative numerator becomes 1.
    virtual void normalizeRatio(std::int32_t* numerator, std::int32_t* denominator);

    std::uint16_t getOptions() const { return options; }
    void setOptions(std::uint16_t newOptions) { options = newOptions; }

private:
    std::int32_t numerator = 1;
    std::int32_t denominator = 1;
    std::uint16_t options = 0;
};
