#pragma once

// UKeywordList: words that a text stream viewer draws in the list's colour
// (pure blue unless set). Lookups are exact: case-sensitive equality.
//
// Threads: main thread only.

#include "base/cmobject.h"
#include "ui/graphics/ucolor.h"

#include <string>
#include <unordered_set>

class UKeywordList : public CmObject
{
public:
    DECLARE_CLASS_NAMES(UKeywordList, CmObject)

    UKeywordList();
    // The 8-bit texts of a null-terminated array (the system code page).
    explicit UKeywordList(const char* const* words);
    UKeywordList(const UKeywordList& other) = default;
    CmObject* clone() const override { return new UKeywordList(*this); }

    void add(const char* word);
    [[nodiscard]] bool contains(const char16_t* word) const;

    const UColor& getColor() const { return color; }
    void setColor(const RgbColor& value) { color = value; }

private:
    UColor color;
    std::unordered_set<std::u16string> words;
};
