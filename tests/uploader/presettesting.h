#pragma once

// What the preset tests share: preset lists and a pool in memory in place
// of the preset layer's, a bank made as a stored one is made again, and a
// node whose presets live in such a bank.

#include "base/sharedref.h"
#include "files/fattributes.h"
#include "tests/uploader/parameternode.h"
#include "uploader/fattribpreset.h"
#include "uploader/phostpresets.h"
#include "uploader/presetpoollink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeList final : public PresetList
{
public:
    explicit FakeList(const char16_t* name) : name(name) {}
    ~FakeList()
    {
        for (FAttributes* preset : presets)
            preset->release();
    }
    const char16_t* getName() override { return name.c_str(); }
    std::int32_t countPresets() override { return static_cast<std::int32_t>(presets.size()); }
    const char16_t* getPresetName(std::int32_t index) override
    {
        return index >= 0 && index < countPresets() ? names[index].c_str() : nullptr;
    }
    FAttributes* getPreset(std::int32_t index) override
    {
        if (index < 0 || index >= countPresets())
            return nullptr;
        presets[index]->addRef();
        return presets[index];
    }
    bool addPreset(FAttributes* preset, const char16_t* presetName) override
    {
        preset->addRef();
        presets.push_back(preset);
        names.push_back(presetName ? presetName : u"");
        return true;
    }
    bool removePreset(std::int32_t index) override
    {
        if (index < 0 || index >= countPresets())
            return false;
        presets[index]->release();
        presets.erase(presets.begin() + index);
        names.erase(names.begin() + index);
        return true;
    }
    std::int32_t countSubLists() override { return static_cast<std::int32_t>(subLists.size()); }
    PresetList* getSubList(std::int32_t index) override { return subLists[index].get(); }
    PresetList* newSubList(std::int32_t) override { return addSubList(u"New"); }
    void releaseList() override { ++releases; }

    FakeList* addSubList(const char16_t* subName)
    {
        subLists.push_back(std::make_unique<FakeList>(subName));
        return subLists.back().get();
    }
    // Adds presets holding the attribute "n" 0, 1, ...
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            SharedRef<FAttribPreset> preset(new FAttribPreset);
            preset->setInt64("n", i);
            addPreset(preset, u"P");
        }
    }

    std::u16string name;
    std::vector<FAttributes*> presets;
    std::vector<std::u16string> names;
    std::vector<std::unique_ptr<FakeList>> subLists;
    int releases = 0;
};

// Makes a list for every name it is asked for, as the pool makes a
// file-backed list for a missing name.
class FakePool : public PresetPoolLink
{
public:
    FakePool() { PresetPoolLink::set(this); }
    ~FakePool() { PresetPoolLink::set(nullptr); }
    PresetList* getPresetList(const ConstString& name) override
    {
        const std::string key = name.text8();
        asked.push_back(key);
        auto& list = lists[key];
        if (!list)
            list = std::make_unique<FakeList>(u"Top");
        return list.get();
    }
    std::vector<std::string> asked;
    std::map<std::string, std::unique_ptr<FakeList>> lists;
};

// A bank over the pool's list of that bank ID, as a stored bank is made
// again.
inline PHostPresets* restoredBank(const char* bankID)
{
    auto* bank = new PHostPresets;
    SharedRef<FAttributes> attributes(new FAttributes);
    attributes->setString("Bank Name", ConstString("Bank"), true);
    attributes->setString("Bank ID", ConstString(bankID), true);
    EXPECT_TRUE(bank->restoreAttributes(attributes));
    return bank;
}

// A node whose presets live in a bank of the pool.
class BankedNode : public ParameterNode
{
public:
    BankedNode() : ParameterNode("Synth", {1}), bank(restoredBank("Banked")) {}
    ~BankedNode() override { bank->release(); }
    PPresetBank* getPresetBank(std::int32_t index) override { return index == 0 ? bank : nullptr; }
    PHostPresets* bank;
};

// Stores presets whose parameter holds 10, 20, ... named "P1", "P2", ...
inline void storePresets(BankedNode& node, int count)
{
    for (int i = 1; i <= count; ++i)
    {
        node.values[0]->setValue(10 * i);
        ASSERT_TRUE(node.bank->storePreset(&node, (u"P" + std::u16string(1, char16_t(u'0' + i))).c_str()));
    }
    node.values[0]->setValue(0);
}

