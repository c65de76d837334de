#pragma once

// UValueContainer: a controller that owns its values and finds them by tag
// and by name. Values are added while the owner is built.
//
// Threads: the container has no lock. Its arrays are filled on one thread
// before other threads see it; afterwards other threads only change the
// values it holds, which notify through their deferred notification.

#include "base/cmarray.h"
#include "base/fstring.h"
#include "ui/values/fcontroller.h"

class FAttributes;
class UValue;

class UValueContainer : public FController
{
public:
    DECLARE_CMOBJECT_CLASS(UValueContainer, FController)

    UValueContainer();
    // The same values and names, as CmArray copies them.
    UValueContainer(const UValueContainer& other);
    CmObject* clone() const override { return new UValueContainer(*this); }

    // The value with the name (exact, case-sensitive), or null.
    UValue* findValue(const char* name) override;
    // The first value with the tag, or null.
    virtual UValue* getValueByTag(std::int32_t tag);

    // Each adds a new value, taking over its reference, and answers it.
    // With a target the value gets it (not owned) and the tag; else the tag.
    UValue* addValue(CmObject* target, std::int32_t tag, const char* name);
    UValue* addStringValue(CmObject* target, std::int32_t tag, const char* name);
    UValue* addStringListValue(CmObject* target, std::int32_t tag, const char* name);
    UValue* addBitmapValue(CmObject* target, std::int32_t tag, const char* name);
    UValue* addProxyValue(CmObject* target, std::int32_t tag, const char* name);
    UValue* addAliasValue(CmObject* target, std::int32_t tag, const char* name);
    UValue* addIntValue(std::int32_t minimum, std::int32_t maximum, CmObject* target, std::int32_t tag,
                        const char* name);
    UValue* addIntDefValue(std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue,
                           CmObject* target, std::int32_t tag, const char* name);
    UValue* addFloatValue(float minimum, float maximum, CmObject* target, std::int32_t tag, const char* name);
    UValue* addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* target,
                             std::int32_t tag, const char* name);
    // A switch whose target is the command of that category and name.
    UValue* addCommandValue(const char* category, const char* command, const char* name);
    // Appends the given value as it is, taking over the caller's reference.
    UValue* addValueObject(UValue* value, const char* name);

    UValue* getValueAt(std::int32_t index) const;
    std::int32_t countValues() const { return values.count(); }
    std::int32_t indexOfValue(UValue* value) const;
    // Null when empty or missing.
    const char* getNameAt(std::int32_t index) const;
    const char* getNameOfValue(UValue* value) const;
    const char* getNameByTag(std::int32_t tag);
    // The value with the tag when it is a proxy.
    UValue* getValueProxy(std::int32_t tag);
    void removeAll();

    // By tag; nothing, 0, false or null when no value has it.
    std::int32_t getIntValue(std::int32_t tag);
    void setIntValue(std::int32_t tag, std::int32_t value);
    void editIntValue(std::int32_t tag, std::int32_t value);
    float getNormalized(std::int32_t tag);
    void setNormalized(std::int32_t tag, float position);
    UValue* setEnabled(std::int32_t tag, bool on);
    bool isEnabled(std::int32_t tag);
    void toString(std::int32_t tag, String& out);
    void setString(std::int32_t tag, const char16_t* text);
    void setText(std::int32_t tag, const char16_t* text, bool tellTarget);
    void toggle(std::int32_t tag);
    // -1.0 for a missing value or another kind.
    float getFloat(std::int32_t tag);
    void setFloat(std::int32_t tag, float value);
    void setStringValue(std::int32_t tag, const ConstString& text);

    // By name; getFloatByName answers 0.0 for a missing value or another
    // kind.
    std::int32_t getIntValueByName(const char* name);
    void setIntValueByName(const char* name, std::int32_t value);
    void editIntValueByName(const char* name, std::int32_t value);
    void setEnabledByName(const char* name, bool on);
    bool isEnabledByName(const char* name);
    void toStringByName(const char* name, String& out);
    void setStringByName(const char* name, const char16_t* text);
    void toggleByName(const char* name);
    float getFloatByName(const char* name);
    void setFloatByName(const char* name, float value);
    void setStringValueByName(const char* name, const ConstString& text);
    void setAllEnabled(bool on);

    // Every value under its name: text values as text, float values as
    // floats, the rest as integers. Restoring edits each value found.
    bool storeValues(FAttributes* attributes);
    bool restoreValues(FAttributes* attributes);
    // The same through a defaults group (made when missing). Restoring
    // stops, false, at the first value missing in the group.
    bool storeToDefaults(const char* group);
    bool restoreFromDefaults(const char* group);
    // One value; the key defaults to the value's name, an empty key does
    // nothing.
    void storeValueToDefaults(const char* group, UValue* value, const char* key = nullptr);
    bool restoreValueFromDefaults(const char* group, UValue* value, const char* key = nullptr);
    void storeValueByName(const char* name, const char* group, const char* key = nullptr);
    bool restoreValueByName(const char* name, const char* group, const char* key = nullptr);

private:
    UValue* adopt(UValue* value, CmObject* target, std::int32_t tag, const char* name);

    CmArray values;
    CmArray names;
};
