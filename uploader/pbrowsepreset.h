#pragma once

// PBrowsePreset: one preset of a bank as the data object of a preset
// browser's tree entry: the bank (not counted: the bank tree outlives the
// browser), the preset's name and its index within the bank.
//
// Threads: main thread, like the browser.

#include "base/cmobject.h"
#include "base/fstring.h"

#include <cstdint>

class PPresetBank;

class PBrowsePreset : public CmObject
{
public:
    DECLARE_CLASS_NAMES(PBrowsePreset, CmObject)

    PBrowsePreset(const char16_t* name, PPresetBank* bank, std::int32_t index)
        : bank(bank), name(name ? name : u""), index(index)
    {
    }
    PBrowsePreset(const PBrowsePreset& other) = default;
    CmObject* clone() const override { return new PBrowsePreset(*this); }

    PPresetBank* getBank() const { return bank; }
    const FString& getName() const { return name; }
    std::int32_t getIndex() const { return index; }

private:
    PPresetBank* bank = nullptr; // not counted
    FString name;
    std::int32_t index = 0;
};
