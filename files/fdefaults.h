#pragma once

// FDefaults: one group of defaults, the settings that a part of the system
// keeps between uses: a name, named values (numbers, texts, objects) and a
// version. The pool of all groups is FDefaultPool.
//
// Groups are equal and ordered by their names, ignoring case. Attribute
// form: "Group" (the name), "Version" (when not 0) and "Values" (a nested
// set of the values that are neither transient nor raw pointers, when
// there is one).
//
// Used from the main thread.

#include "base/cmobject.h"
#include "base/fattributelist.h"
#include "base/fstring.h"

#include <cstdint>

class FDefaults : public CmObject
{
public:
    DECLARE_CLASS_NAMES(FDefaults, CmObject)

    explicit FDefaults(const char* name = nullptr, std::int32_t version = 0);
    FDefaults(const FDefaults& other);
    FDefaults& operator=(const FDefaults&) = delete;

    CmObject* clone() const override { return new FDefaults(*this); }
    bool isEqual(const CmObject* other) const override;
    std::int32_t compare(const CmObject* other) const override;
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;

    const String& getName() const { return name; }
    std::int32_t getVersion() const { return version; }

    // Setters replace the value of the name; the IfMissing forms store only
    // when the name is absent (true) and otherwise leave the value (false).
    bool setInt(const char* key, std::int32_t value);
    bool setIntIfMissing(const char* key, std::int32_t value);
    // 0 when missing.
    std::int32_t getInt(const char* key);
    bool getIntValue(const char* key, std::int32_t& value);
    bool setInt64(const char* key, std::int64_t value);
    bool setInt64IfMissing(const char* key, std::int64_t value);
    std::int64_t getInt64(const char* key);
    bool getInt64Value(const char* key, std::int64_t& value);
    bool setFloat(const char* key, double value);
    bool setFloatIfMissing(const char* key, double value);
    // 0 when missing.
    double getDouble(const char* key);
    bool getFloat(const char* key, double& value);
    bool setString(const char* key, const char* text);
    bool setStringIfMissing(const char* key, const char* text);
    bool setWideString(const char* key, const char16_t* text);
    bool setWideStringIfMissing(const char* key, const char16_t* text);
    // The group takes over the caller's reference.
    bool setObject(const char* key, CmObject* object);
    // Borrowed; null unless the value is an object of that class.
    CmObject* getObjectOfClass(const char* key, const char* className);
    // The text of a text value or of a string object value, in the width
    // asked for; null when missing. Borrowed.
    const char* getString(const char* key);
    const char16_t* getWideString(const char* key);
    const char16_t* getWideString2(const char* key) { return getWideString(key); }

    // False when missing.
    bool removeValue(const char* key);
    void removeAll() { values.removeAll(); }
    // True when no value was ever stored or none is left.
    bool isEmpty() const { return values.isEmpty(); }

    FAttributeList& getValues() { return values; }

private:
    FString name;
    FAttributeList values;
    std::int32_t version;
};
