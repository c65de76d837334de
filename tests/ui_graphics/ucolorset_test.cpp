/*
 * Drives a colour set through lookups, edits, change messages, defaults and its two stored forms,
 * binary and attributes. Each test starts from a fresh set holding Red, Green and Blue at indices
 * 0 to 2, with a counter attached as a dependent that records the messages the set sends. The
 * colour schemes are created before the set and released after it, because entries may take their
 * colour from a scheme when they are added.
 */
#include "ui/graphics/ucolorset.h"

#include "../base/memorystream.h"
#include "../base/testarchive.h"
#include "base/updatehandler.h"
#include "files/fattributes.h"
#include "ui/graphics/uscheme.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Reference counting is inert here: the counter is a member of the fixture, so addRef and release
// answer a constant and release must never delete it.
class ChangeCounter : public IDependent
{
public:
    std::int32_t queryInterface(const FUID&, void** obj) override
    {
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t addRef() override { return 1; }
    std::uint32_t release() override { return 1; }
    void notifyChanged(FUnknown*, std::int32_t message) override { messages.push_back(message); }
    std::vector<std::int32_t> messages;
};

// A set of tracks' colours, watched for changes.
class ColorSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UpdateHandler::instance();
        UScheme::createApplicationSchemes();
        set = new UColorSet(u"Tracks");
        set->insertColor(u"Red", RgbColor(0xFF00, 0, 0), -1);
        set->insertColor(u"Green", RgbColor(0, 0xFF00, 0), -1);
        set->insertColor(u"Blue", RgbColor(0, 0, 0xFF00), -1);
        // Attached after the three insertions, so they leave no messages and each test starts
        // counting from zero.
        set->addDependent(&counter);
    }
    void TearDown() override
    {
        // The counter is detached first, so nothing the set does while it goes can reach it.
        set->removeDependent(&counter);
        set->release();
        UScheme::releaseApplicationSchemes();
    }
    std::size_t changes() const { return counter.messages.size(); }

    UColorSet* set = nullptr;
    ChangeCounter counter;
};
} // namespace

TEST_F(ColorSetTest, LookupsAnswerWhiteOrAnOutOfRangeTextOutsideTheSet)
{
    EXPECT_EQ(set->count(), 3);
    EXPECT_EQ(set->getColor(1), UColor(0, 0xFF00, 0));
    EXPECT_EQ(set->getColor(3), UColor::standard(UColor::kWhite));
    EXPECT_EQ(set->getColor(u"Blue"), UColor(0, 0, 0xFF00));
    EXPECT_EQ(set->getColor(u"blue"), UColor::standard(UColor::kWhite)) << "names compare case-sensitively";
    EXPECT_STREQ(String(set->getName(-1)).text8(), "Index out of range!");
    EXPECT_EQ(set->indexOfColor(RgbColor(0, 0, 0xFF00)), 2);
    // 0xFF00 and 0xFF01 share their high byte, so a comparison cut down to 8 bits would answer 2
    // here.
    EXPECT_EQ(set->indexOfColor(RgbColor(0, 0, 0xFF01)), -1) << "16-bit channels compared";

    // Index -1 appends, and equal names are allowed: this Red lands at index 3 while the first
    // stays at 0.
    set->insertColor(u"Red", RgbColor(0x8000, 0, 0), -1);
    std::int32_t index = 0;
    EXPECT_TRUE(set->indexOfName(u"Red", index));
    EXPECT_EQ(index, 3) << "the later of two equal names";
    EXPECT_FALSE(set->indexOfName(u"Cyan", index));
    // A failed search overwrites the index as well, here 3 with -1, so a caller cannot keep an
    // earlier result in the same variable.
    EXPECT_EQ(index, -1);

    // Inserting at 1 moves the later entries up by one, which takes Green from 1 to 2.
    set->insertColor(u"Cyan", RgbColor(0, 0xFF00, 0xFF00), 1);
    EXPECT_STREQ(String(set->getName(1)).text8(), "Cyan");
    EXPECT_STREQ(String(set->getName(2)).text8(), "Green");
}

// A skin's named colour "ColorSet.<set>.<index>.<entry>" replaces the
// colour of an entry added there.
TEST_F(ColorSetTest, ASkinColourReplacesAnAddedEntrysColour)
{
    // The named colour has to be in the default scheme before the entry is added, since adding is
    // the moment it takes effect.
    UScheme::getDefault()->setNamedColor("ColorSet.Markers.0.Red", RgbColor(0x1200, 0x3400, 0x5600));
    auto* markers = new UColorSet(u"Markers");
    markers->insertColor(u"Red", RgbColor(0xFF00, 0, 0), -1);
    // The same name at index 1 would need the key "ColorSet.Markers.1.Red", so this entry keeps
    // the colour it was given.
    markers->insertColor(u"Red", RgbColor(0xFF00, 0, 0), -1);
    EXPECT_EQ(markers->getColor(0), UColor(0x1200, 0x3400, 0x5600));
    EXPECT_EQ(markers->getColor(1), UColor(0xFF00, 0, 0)) << "only at the index the key names";
    markers->release();
}

// Held changes are told once when the hold ends; a removal of all entries
// is one change, of none no change.
TEST_F(ColorSetTest, HeldChangesAreToldOnce)
{
    set->holdChanges(true);
    set->setColor(0, RgbColor(1 << 8, 0, 0));
    set->setColor(u"Green", RgbColor(2 << 8, 0, 0));
    set->setName(2, u"Navy");
    set->holdChanges(true); // holding does not stack
    EXPECT_EQ(changes(), 0u);
    // One call ends the hold although two calls asked for it, and the three edits made meanwhile
    // arrive as a single message.
    set->holdChanges(false);
    EXPECT_EQ(changes(), 1u);
    set->holdChanges(false);
    EXPECT_EQ(changes(), 1u) << "nothing new to tell";

    set->setColor(7, RgbColor(0, 0, 0));
    EXPECT_EQ(changes(), 1u) << "an index outside the set changes nothing";
    set->setColor(0, RgbColor(0, 0, 0));
    EXPECT_EQ(changes(), 2u);

    set->removeAll();
    EXPECT_EQ(changes(), 3u);
    EXPECT_EQ(set->count(), 0);
    set->removeAll();
    EXPECT_EQ(changes(), 3u);
}

TEST_F(ColorSetTest, ResetToDefaultsKeepsOrRebuildsTheEntries)
{
    set->storeAsDefaults();
    set->setColor(0, RgbColor(0, 0, 0));
    set->setName(1, u"Lime");
    // The two edits above sent messages of their own, so the reset is measured against this count.
    // It restores a colour and a name, yet may add only one message.
    const std::size_t before = changes();
    set->resetToDefaults();
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(set->count(), 3);
    EXPECT_EQ(set->getColor(0), UColor(0xFF00, 0, 0));
    EXPECT_STREQ(String(set->getName(1)).text8(), "Green");

    // With an entry gone, writing the defaults over the existing entries would not be enough; the
    // third one has to be made again.
    set->removeAt(2);
    set->resetToDefaults();
    EXPECT_EQ(set->count(), 3);
    EXPECT_STREQ(String(set->getName(2)).text8(), "Blue");
}

TEST_F(ColorSetTest, LightnessAndSaturationStayWithinTheirRange)
{
    // 300 exceeds the whole range of 0 to 255, so each entry must stop at 255 whatever lightness
    // it started from.
    set->brighten(300);
    for (std::int32_t i = 0; i < set->count(); ++i)
    {
        std::int32_t h = 0, s = 0, l = 0;
        set->getColor(i).getHSL(h, s, l);
        EXPECT_EQ(l, 255) << i;
    }
    auto* dark = new UColorSet(u"Dark");
    // Black already has lightness 0 and saturation 0, so both calls below would go negative
    // without a lower bound.
    dark->insertColor(u"Black", RgbColor(0, 0, 0), -1);
    dark->darken(40);
    EXPECT_EQ(dark->getColor(0), UColor(0, 0, 0));
    dark->desaturate(500);
    EXPECT_EQ(dark->getColor(0), UColor(0, 0, 0));
    dark->release();
}

// Both stored forms read back what was written; a stream cut anywhere is
// refused and leaves the set as it was; the fixed-size flag follows the
// stored one.
TEST_F(ColorSetTest, StoredFormsReadBackAndCutStreamsAreRefused)
{
    // The defaults are stored before the edit, so the stored data holds a current Red of 0x1200
    // beside three defaults. Mixing up the two lists would show as 0xFF00 in the check.
    set->storeAsDefaults();
    set->setColor(0, RgbColor(0x1200, 0, 0));
    set->setFixedSize(true);
    MemoryStream stream;
    {
        TestArchive writer(&stream, true);
        ASSERT_TRUE(set->writeBinary(writer));
    }
    // Used for both stored forms. A failing ASSERT_EQ returns from this lambda only, and the test
    // itself goes on.
    auto check = [](UColorSet& back)
    {
        EXPECT_STREQ(String(back.getSetName()).text8(), "Tracks");
        ASSERT_EQ(back.count(), 3);
        EXPECT_EQ(back.getColor(0), UColor(0x1200, 0, 0));
        EXPECT_STREQ(String(back.getName(2)).text8(), "Blue");
        EXPECT_EQ(back.defaultCount(), 3);
        EXPECT_TRUE(back.isFixedSize());
    };
    {
        stream.seek(0, 0);
        UColorSet back;
        TestArchive reader(&stream, false);
        ASSERT_TRUE(back.readBinary(reader));
        check(back);
    }
    // The cuts run from an empty stream to one that lacks just its last byte.
    for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(20), stream.bytes.size() - 1})
    {
        MemoryStream shortStream(std::vector<std::uint8_t>(stream.bytes.begin(), stream.bytes.begin() + cut));
        // The set has a name and an entry of its own, so anything taken over before the stream ran
        // out would be noticed.
        UColorSet back(u"Kept");
        back.insertColor(u"One", RgbColor(0, 0, 0), -1);
        TestArchive reader(&shortStream, false);
        EXPECT_FALSE(back.readBinary(reader)) << cut;
        EXPECT_EQ(back.count(), 1) << cut;
        EXPECT_STREQ(String(back.getSetName()).text8(), "Kept") << cut;
    }

    auto* attributes = new FAttributes;
    ASSERT_TRUE(set->storeAttributes(attributes));
    UColorSet fromAttributes;
    ASSERT_TRUE(fromAttributes.restoreAttributes(attributes));
    check(fromAttributes);
    // The set still carries the flag from the first restore, so a missing flag has to clear it and
    // not merely leave it alone.
    attributes->removeAttribute("FixedSize");
    ASSERT_TRUE(fromAttributes.restoreAttributes(attributes));
    EXPECT_FALSE(fromAttributes.isFixedSize()) << "a set stored without the flag";
    attributes->release();
}
