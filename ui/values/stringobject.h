#pragma once

// StringObject: the holder of one text that a value hands to its text
// delegate (IStringRepresentation::toString), which writes the result into
// it through IStringResult or IString.

#include "base/fobject.h"
#include "base/fstring.h"
#include "base/istring.h"

class StringObject : public FObject, public IStringResult, public IString
{
public:
    DECLARE_CLASS_NAMES(StringObject, FObject)

    StringObject() = default;

    std::int32_t queryInterface(const FUID& iid, void** obj) override;
    std::uint32_t addRef() override { return FObject::addRef(); }
    std::uint32_t release() override { return FObject::release(); }

    void setText(const char* text) override { string.assign8(text); }
    void setText8(const char* text) override { string.assign8(text); }
    void setText16(const char16_t* text) override { string.assign16(text); }
    const char* getText8() override { return string.text8(); }
    const char16_t* getText16() override { return string.text16(); }
    void take(void* buffer, bool wide) override { string.adopt(buffer, wide); }
    bool isWideString() override { return string.isWideString(); }

    const String& getString() const { return string; }

private:
    String string;
};
