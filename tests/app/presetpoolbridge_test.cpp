// Device presets in the program's preset pool: a bank names a pool list,
// stores presets into it and reads them back, and its sub-banks are the
// list's sub-lists.

#include "app/presetpoolbridge.h"

#include "base/sharedref.h"
#include "editing/commands/fpresetlist.h"
#include "editing/commands/fpresetpool.h"
#include "files/fattributes.h"
#include "uploader/fattribpreset.h"
#include "uploader/phostpresets.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One preset goes through its whole life here: stored through the bank, found in the pool's list,
// read back, removed. Each change made through the bank is checked on the list object itself, so a
// bank that kept presets only for itself would fail.
TEST(PresetPoolBridge, DeviceBanksKeepTheirPresetsInThePool)
{
    PresetPoolBridge bridge;
    PresetPoolLink::set(&bridge);

    SharedRef<PHostPresets> bank(new PHostPresets);
    bank->setBankID(ConstString("Bridge Test Bank"));
    SharedRef<FAttribPreset> preset(new FAttribPreset);
    preset->setInt64("n", 7);
    ASSERT_TRUE(bank->storePreset(preset, u"Seven"));

    // The pool is asked for the same name the bank has as its ID; a count of 1 shows that this is
    // the list the bank stored into.
    FPresetList* list = FPresetPool::instance().findOrCreateList(u"Bridge Test Bank", true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->countPresets(), 1);
    EXPECT_EQ(std::u16string(list->getPresetName(0)), u"Seven");
    EXPECT_EQ(list->getStorageKind(), FPresetList::kOwnFile) << "a list with a file of its own";
    EXPECT_FALSE(bank->storePreset(preset, u"Seven")) << "a name the list has is refused, not overwritten";
    EXPECT_EQ(list->countPresets(), 1);

    SharedRef<FAttributes> read(bank->getPresetAttributes(0));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read->getInt64Value("n"), 7);
    // Two lookups of the same name must give the same pointer, not merely equal contents.
    EXPECT_EQ(bridge.getPresetList(ConstString("Bridge Test Bank")),
              bridge.getPresetList(ConstString("Bridge Test Bank")))
        << "one stand-in per list";

    // New sub-banks are new sub-lists with names of their own.
    PPresetBank* first = bank->newSubBank(0);
    // Both calls pass the same argument, so the second sub-list needs a name that differs from the
    // first's: "Bank", then "Bank 2".
    PPresetBank* second = bank->newSubBank(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(list->countSubLists(), 2);
    EXPECT_EQ(std::u16string(list->getSubList(0)->getName().text16()), u"Bank");
    EXPECT_EQ(std::u16string(list->getSubList(1)->getName().text16()), u"Bank 2");

    // The count drops from 1 to 0 on the list fetched earlier, without asking the pool again.
    EXPECT_TRUE(bank->removePreset(0));
    EXPECT_EQ(list->countPresets(), 0);
    EXPECT_EQ(bridge.getPresetList(ConstString("")), nullptr);
    PresetPoolLink::set(nullptr);
}
} // namespace
