#pragma once

// UStringValue: a text. Its integer view is 1 while the text is not empty.
//
// Threads: other threads set status texts that the main thread shows, so
// the text carries a lock: setString, assignString, editString, toString
// and the persistence take it. getTextString hands out the text itself and
// is for the thread that alone changes the value.

#include "base/flock.h"
#include "ui/values/uvalue.h"

class UStringValue : public UValue
{
public:
    DECLARE_CMOBJECT_CLASS(UStringValue, UValue)

    // Flags 0x201.
    explicit UStringValue(const char16_t* text = nullptr);
    UStringValue(const UStringValue& other);
    CmObject* clone() const override { return new UStringValue(*this); }

    // The string binary form; reading it is an edit.
    bool readBinary(FObjectArchive& archive) override;
    bool writeBinary(FObjectArchive& archive) override;
    // The text "String".
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    std::int32_t getValue() override;
    // Only a text value's text is taken, as an edit.
    void assign(UValue* other) override;
    using UValue::toString;
    void toString(String& out) override;

    // IValue2: editString.
    void setString(const char16_t* text) override;
    std::int32_t getValueType() override { return 3; }

    virtual const FString& getTextString() { return text; }

    // Stores a text that differs (case-sensitively) and notifies; true when
    // it differed.
    bool setString(const ConstString& newText);
    UStringValue* assignString(const ConstString& newText);
    // setString, then an edit whether the text changed or not.
    void editString(const ConstString& newText);
    // Overwrites the text and empties it without telling the dependents: a
    // password the value held is no longer needed.
    void wipeText();

private:
    FString text;
    FLock textLock;
};
