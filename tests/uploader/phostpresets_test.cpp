// Device presets: banks over the preset pool's lists, running numbers,
// storing and applying presets, and the bank IDs that may reach the pool.

#include "uploader/phostpresets.h"

#include "base/cmarray.h"
#include "base/sharedref.h"
#include "base/updatehandler.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "tests/uploader/parameternode.h"
#include "tests/uploader/presettesting.h"
#include "uploader/fattribpreset.h"
#include "uploader/ppresetchoicevalue.h"
#include "uploader/presetpoollink.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A PHostPresets bank gets its list of presets from the pool under its bank ID, and its sub-banks
// follow the sub-lists. Presets go in as snapshots of a node and are applied to a node again by
// index, while a PPresetChoiceValue holds the chosen index and follows the bank when presets come
// or go. Where a FakePool is used it is made before the banks, so they find it when they first
// need a list, and it outlives them, so they can hand the list back. The pool also records which
// IDs it was asked for, which shows when no request was made.
TEST(HostPresets, BankTreeMirrorsTheListsAndNumbersThePresets)
{
    FakePool pool;
    // The list is filled before the bank exists, under the ID the bank is then restored with.
    FakeList* top = static_cast<FakeList*>(pool.getPresetList(ConstString("Synth")));
    top->fill(2);
    FakeList* a = top->addSubList(u"A");
    a->fill(3);
    a->addSubList(u"A1")->fill(1);
    top->addSubList(u"B")->fill(2);

    SharedRef<PHostPresets> bank(restoredBank("Synth"));
    ASSERT_EQ(bank->countSubBanks(), 2);
    PPresetBank* bankA = bank->getSubBank(0);
    PPresetBank* bankA1 = bankA->getSubBank(0);
    PPresetBank* bankB = bank->getSubBank(1);
    EXPECT_EQ(std::string(bankB->getBankID()), "Synth"); // sub-banks share the ID
    // 2 in the top list, 3 in A, 1 in A1 and 2 in B.
    EXPECT_EQ(bank->getTotalCount(), 8);
    EXPECT_EQ(bank->getFirstIndex(), 0);
    // Numbers run depth first, a bank's own presets before those of its sub-banks: the top has 0
    // and 1, A has 2 to 4, A1 has 5, B has 6 and 7.
    EXPECT_EQ(bankA->getFirstIndex(), 2);
    EXPECT_EQ(bankA1->getFirstIndex(), 5);
    EXPECT_EQ(bankB->getFirstIndex(), 6);

    struct Case
    {
        std::int32_t number;
        PPresetBank* bank;
        std::int32_t index;
    };
    // The rows take the first number of each bank, the last number of the tree, and the two
    // numbers just outside it.
    const Case cases[] = {{0, bank, 0},  {2, bankA, 0},    {5, bankA1, 0},   {6, bankB, 0},
                          {7, bankB, 1}, {8, nullptr, -1}, {-1, nullptr, -1}};
    for (const Case& c : cases)
    {
        std::int32_t index = -1;
        EXPECT_EQ(bank->findPreset(c.number, index), c.bank) << c.number;
        // The index is compared just where a bank was found; for a miss the answer is the null
        // bank.
        if (c.bank)
        {
            EXPECT_EQ(index, c.index) << c.number;
        }
    }
    // The bank is still alive and holds the list.
    EXPECT_EQ(top->releases, 0);
}

TEST(HostPresets, TopBankHandsItsListBackOnce)
{
    FakePool pool;
    FakeList* top = static_cast<FakeList*>(pool.getPresetList(ConstString("Keys")));
    FakeList* sub = top->addSubList(u"Sub");
    {
        SharedRef<PHostPresets> bank(restoredBank("Keys"));
        SharedRef<CmObject> copy(bank->clone());
        // Makes the bank fetch its list and build the sub-bank before both banks go out of scope.
        EXPECT_EQ(bank->countSubBanks(), 1);
    }
    // The bank and its copy are both gone, yet the list came back once, so the copy returned
    // nothing. The sub-bank did not return its list either.
    EXPECT_EQ(top->releases, 1);
    EXPECT_EQ(sub->releases, 0);
}

TEST(HostPresets, MissingListIsMadeOnFirstNeed)
{
    FakePool pool;
    SharedRef<PHostPresets> bank(new PHostPresets);
    EXPECT_EQ(bank->countPresets(), 0); // no bank ID: no list
    EXPECT_TRUE(pool.asked.empty());
    bank->setBankID(ConstString("New Bank"));
    EXPECT_EQ(bank->countPresets(), 0);
    EXPECT_EQ(bank->countPresets(), 0);
    // One request for two counts: the bank keeps the list once it has it, even an empty one.
    EXPECT_EQ(pool.asked, std::vector<std::string>{"New Bank"});
}

TEST(HostPresets, BankIDsThatArePathsReachNoList)
{
    FakePool pool;
    // Relative names, both kinds of slash, a drive colon, a control character and a wildcard:
    // names that could leave the folder or are not plain file names.
    for (const char* id : {"..", ".", "../Other", "a/b", "a\\b", "C:evil", "x\x01", "a*b"})
    {
        SharedRef<PHostPresets> bank(restoredBank(id));
        EXPECT_EQ(bank->countPresets(), 0) << id;
        SharedRef<FAttribPreset> preset(new FAttribPreset);
        EXPECT_FALSE(bank->storePreset(preset, u"x")) << id;
    }
    EXPECT_EQ(pool.asked, std::vector<std::string>{});
    // A dot and a space inside a name are allowed, so the check does not refuse every dot.
    EXPECT_TRUE(PHostPresets::isPlainBankID(ConstString("My Presets.v2")));
}

TEST(HostPresets, StoreAndSelectPresetsOfANode)
{
    FakePool pool;
    SharedRef<PHostPresets> bank(restoredBank("Node"));
    SharedRef<ParameterNode> node(new ParameterNode("Synth", {1}));
    // The value changes between the two stores, so each preset holds its own number: 90 in the
    // first, 10 in the second. Selecting the first must bring back 90 although the node stands at
    // 10.
    node->values[0]->setValue(90);
    ASSERT_TRUE(bank->storePreset(node, u"Bright"));
    node->values[0]->setValue(10);
    ASSERT_TRUE(bank->storePreset(node, u"Dark"));
    EXPECT_EQ(bank->countPresets(), 2);
    EXPECT_EQ(std::u16string(bank->getPresetName(0)), u"Bright");

    EXPECT_TRUE(bank->selectPreset(0, node));
    EXPECT_EQ(node->values[0]->getValue(), 90);
    // Two presets have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(bank->selectPreset(2, node)); // no preset there
    EXPECT_FALSE(bank->selectPreset(0, nullptr));

    SharedRef<PDeviceNode> empty(new PDeviceNode("Empty", nullptr, nullptr));
    EXPECT_FALSE(bank->storePreset(empty, u"Nothing")); // a snapshot of nothing
    // The refused store left no empty entry behind.
    EXPECT_EQ(bank->countPresets(), 2);

    ASSERT_TRUE(bank->replacePreset(0, node, u"Dark too"));
    // The new preset is found at index 1 although index 0 was replaced. An index kept across a
    // replacement may therefore name a different preset.
    EXPECT_EQ(std::u16string(bank->getPresetName(1)), u"Dark too");
}

TEST(HostPresets, EqualPresetsAnswerTheFirst)
{
    FakePool pool;
    SharedRef<PHostPresets> bank(restoredBank("Same"));
    SharedRef<FAttribPreset> preset(new FAttribPreset);
    preset->setInt64("n", 7);
    SharedRef<FAttribPreset> other(new FAttribPreset);
    other->setInt64("n", 8);
    // The different preset goes first, so the expected answer is 1 and cannot be mistaken for a
    // default of 0.
    ASSERT_TRUE(bank->storePreset(other, u"Other"));
    ASSERT_TRUE(bank->storePreset(preset, u"First"));
    SharedRef<CmObject> twin(preset->clone());
    ASSERT_TRUE(bank->storePreset(twin, u"Second"));

    // A separate object with the same content, so a match shows that presets are compared by
    // content and not by pointer.
    SharedRef<FAttribPreset> asked(new FAttribPreset);
    asked->setInt64("n", 7);
    EXPECT_EQ(bank->indexOfPreset(asked), 1);
    EXPECT_EQ(std::u16string(bank->getPresetNameOf(asked)), u"First");

    CmArray gone(0, 2);
    gone.add(asked);
    // One entry in the array removes one preset, the first that is equal. "Second" then moves from
    // index 2 to 1.
    EXPECT_TRUE(bank->removePresets(&gone));
    EXPECT_EQ(bank->indexOfPreset(asked), 1); // the second twin moved up
    EXPECT_FALSE(bank->removePresets(nullptr));
}

TEST(HostPresets, BaseSelectWithNegativeIndexChangesNothing)
{
    SharedRef<PHostPresets> bank(new PHostPresets);
    SharedRef<ParameterNode> node(new ParameterNode("Synth", {1}));
    // The qualified call goes past the override. The base accepts a negative index as nothing to
    // do, while the override below refuses it.
    EXPECT_TRUE(bank->PPresetBank::selectPreset(-1, node));
    EXPECT_FALSE(bank->selectPreset(-1, node));
}

TEST(HostPresets, BinaryFormRoundTripsAndRefusesNewerVersions)
{
    SharedRef<PHostPresets> bank(new PHostPresets);
    bank->setName(u"Leads");
    bank->setStorageType(3);
    bank->setBankID(ConstString("Lead Bank"));
    FMemoryStream stream;
    {
        FBinaryObjectArchive writer(&stream, true);
        ASSERT_TRUE(bank->writeBinary(writer));
    }
    // The writer has gone out of scope by now, so the record is complete before it is read from
    // the start.
    stream.rewind();
    SharedRef<PHostPresets> read(new PHostPresets);
    FBinaryObjectArchive reader(&stream, false);
    ASSERT_TRUE(read->readBinary(reader));
    EXPECT_EQ(std::string(read->getName().text8()), "Leads");
    EXPECT_EQ(read->getStorageType(), 3);
    EXPECT_EQ(std::string(read->getBankID()), "Lead Bank");

    FMemoryStream newer;
    // A record opens with its version. One above the highest known number has to be refused.
    ASSERT_TRUE(newer.writeInt32(PHostPresets::kMaxVersion + 1));
    newer.rewind();
    FBinaryObjectArchive newerReader(&newer, false);
    EXPECT_FALSE(read->readBinary(newerReader));
}

// A value without text gives an empty string, since a string cannot be built from a null pointer.
std::u16string textOf(UValue& value)
{
    String text;
    value.toString(text);
    return text.text16() ? text.text16() : u"";
}

TEST(PresetChoice, TheNodesChoiceNamesItsPresetAndAppliesItWhenEdited)
{
    FakePool pool;
    SharedRef<BankedNode> node(new BankedNode);
    storePresets(*node, 3);

    UValue* choice = node->getPresetChoiceValue();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice, node->getPresetChoiceValue()) << "made once";
    EXPECT_TRUE(choice->isTypeOf("PPresetChoiceValue", false));
    EXPECT_EQ(choice->getValue(), 0) << "the bank's current choice";
    // Three presets give the indexes 0 to 2.
    EXPECT_EQ(choice->getMax(), 2);
    EXPECT_EQ(textOf(*choice), u"P1");

    // The second argument marks an edit, and an edit applies the preset to the node as well as
    // changing the index.
    choice->setIntValue(2, true); // the user's choice
    EXPECT_EQ(textOf(*choice), u"P3");
    EXPECT_EQ(node->values[0]->getValue(), 30) << "the chosen preset is applied";
    choice->setIntValue(7, true);
    EXPECT_EQ(choice->getValue(), 2) << "held in the range";

    // A node without presets has no choice.
    SharedRef<ParameterNode> plain(new ParameterNode("Plain", {1}));
    EXPECT_EQ(plain->getPresetChoiceValue(), nullptr);
}

TEST(PresetChoice, TheChoiceIsStoredAndReadBackInBothForms)
{
    FakePool pool;
    SharedRef<BankedNode> node(new BankedNode);
    storePresets(*node, 3);
    // Index 1 differs from the 0 that a fresh choice starts with, so reading it back proves that
    // it was stored.
    node->getPresetChoiceValue()->setValue(1);

    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(node->storeAttributes(attributes));
    SharedRef<BankedNode> restored(new BankedNode);
    ASSERT_TRUE(restored->restoreAttributes(attributes));
    ASSERT_NE(restored->getPresetChoiceValue(), nullptr);
    EXPECT_EQ(restored->getPresetChoiceValue()->getValue(), 1);

    // A record with a choice is read whole, with a bank to count in or
    // without, so the next record is read from its place.
    FMemoryStream stream;
    {
        FBinaryObjectArchive writer(&stream, true);
        // Two records back to back, so reading the first one wrongly would also spoil the second.
        ASSERT_TRUE(node->writeBinary(writer));
        ASSERT_TRUE(node->writeBinary(writer));
    }
    stream.rewind();
    FBinaryObjectArchive reader(&stream, false);
    SharedRef<BankedNode> read(new BankedNode);
    ASSERT_TRUE(read->readBinary(reader));
    EXPECT_EQ(read->getPresetChoiceValue()->getValue(), 1);
    SharedRef<ParameterNode> withoutBank(new ParameterNode("Plain", {1}));
    // The result is false, but the bytes of the choice have still been consumed, as the check at
    // the end of the stream shows.
    EXPECT_FALSE(withoutBank->readBinary(reader)) << "the choice has no bank here";
    EXPECT_EQ(withoutBank->getPresetChoiceValue(), nullptr);
    std::uint8_t next = 0;
    EXPECT_FALSE(stream.readInt8(next)) << "both records were read to their end";
}

// A bank that tells its dependents where presets came or went.
class ChangingBank : public PHostPresets
{
public:
    using PHostPresets::PHostPresets;
    std::int32_t getCurrentChoice(PDeviceNode*) override { return current; }
    // Position and count are set before the change is announced, because the dependents read them
    // while they are being told.
    void presetsChanged(std::int32_t position, std::int32_t count)
    {
        changePosition = position;
        changeCount = count;
        FObject::changed(1);
    }
    std::int32_t current = 0;
};

TEST(PresetChoice, TheChoiceFollowsPresetsInsertedAndRemovedAndForgetsABankThatGoes)
{
    ASSERT_NE(UpdateHandler::instance(), nullptr) << "the bank tells its dependents through it";
    SharedRef<ParameterNode> node(new ParameterNode("Synth", {1}));
    auto* bank = new ChangingBank;
    bank->current = 1;
    // Stays alive through the whole table and past the bank, for the last two checks.
    SharedRef<PPresetChoiceValue> choice(new PPresetChoiceValue(bank, node, 5));
    const struct
    {
        std::int32_t position;
        std::int32_t count;
        std::int32_t before;
        std::int32_t after;
    } cases[] = {
        {2, 3, 5, 8},   // inserted before it: moves on
        {9, 3, 5, 5},   // inserted after it
        {0, -2, 5, 3},  // removed before it: moves back
        {4, -3, 5, 1},  // removed with it: the bank's current choice
        {5, 0, 5, 5},   // nothing changed
    };
    for (const auto& c : cases)
    {
        choice->setDisplayText(u"shown");
        choice->updateFrom(nullptr, 1); // not from its bank: nothing
        // The value's index is set directly, past the range of an empty bank.
        SharedRef<PPresetChoiceValue> probe(new PPresetChoiceValue(bank, node, c.before));
        bank->presetsChanged(c.position, c.count);
        EXPECT_EQ(probe->getValue(), c.after) << c.position << " " << c.count;
    }
    // This is the last reference, so the bank goes while the choice still exists. The choice holds
    // none of its own, and has to drop its pointer when the bank goes; without a bank its range is
    // empty.
    bank->release();
    EXPECT_EQ(choice->getBank(), nullptr);
    EXPECT_EQ(choice->getMax(), 0);
}

} // namespace
