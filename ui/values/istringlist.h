#pragma once

// The list of texts behind a string list value.

#include "base/funknown.h"

#include <cstdint>

class IStringList : public FUnknown
{
public:
    virtual void addString(const char16_t* text) = 0;
    // Adds each text of a null-terminated array.
    virtual void addStrings(const char16_t* const* texts) = 0;
    // False outside the list.
    virtual bool setStringAt(std::int32_t index, const char16_t* text) = 0;
    // Null outside the list. Borrowed.
    virtual const char16_t* getStringAt(std::int32_t index) = 0;
    virtual void removeAll() = 0;
    virtual bool removeAt(std::int32_t index) = 0;
    virtual std::int32_t countStrings() = 0;
    virtual bool containsString(const char16_t* text) = 0;

    static constexpr FUID iid{0xD96D547F, 0xA0C44C71, 0xB6293249, 0x0B911ACD};
};
