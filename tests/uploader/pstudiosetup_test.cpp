// Stored studio setups: the attribute form and the older binary form.

#include "uploader/pstudiosetup.h"

#include "base/cmlinkedlist.h"
#include "base/cmstring.h"
#include "base/cmuid.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "uploader/pstudiosetupitem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Entries = std::vector<std::pair<std::string, std::string>>;

// Turns the items into pairs of category and name, so one comparison covers their number, their
// order and both texts.
Entries entriesOf(const PStudioSetup& setup)
{
    Entries entries;
    for (std::int32_t i = 0; i < setup.countItems(); ++i)
        entries.emplace_back(setup.getItem(i)->getCategory().text8(), setup.getItem(i)->getName().text8());
    return entries;
}

TEST(StudioSetup, AttributesKeepTheItemsInOrder)
{
    PStudioSetup setup;
    setup.addItem(new PStudioSetupItem(ConstString("Synths"), ConstString("First")));
    setup.addItem(new PStudioSetupItem(ConstString("Device Class"), ConstString("Second")));
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(setup.storeAttributes(attributes));

    // Restored into a setup of its own, so the items found there can only come from the
    // attributes.
    PStudioSetup restored;
    ASSERT_TRUE(restored.restoreAttributes(attributes));
    EXPECT_EQ(entriesOf(restored), (Entries{{"Synths", "First"}, {"Device Class", "Second"}}));

    PStudioSetup copy(restored); // a copy has items of its own
    EXPECT_NE(copy.getItem(0), restored.getItem(0));
    EXPECT_EQ(entriesOf(copy), entriesOf(restored));
}

// A new stream, with a reference for the caller, holding the list as the
// object stream writes a list's data.
FMemoryStream* writtenList(std::initializer_list<CmObject*> elements)
{
    auto* stream = new FMemoryStream;
    CmLinkedList list;
    // The list owns its elements and takes them with it when the function ends, by which time they
    // are written to the stream. The rewind lets the reader begin at the first byte.
    list.setOwnership(CmContainer::kOwning);
    for (CmObject* element : elements)
        list.append(element);
    FBinaryObjectArchive writer(stream, true);
    EXPECT_TRUE(list.writeBinary(writer));
    stream->rewind();
    return stream;
}

TEST(StudioSetup, BinaryFormReadsStringsAsDeviceClasses)
{
    // The older form holds bare strings without a category. Each becomes the name of an item whose
    // category is "Device Class".
    SharedRef<FMemoryStream> stream(writtenList({new CmString("Alpha"), new CmString("Beta")}));
    PStudioSetup setup;
    FBinaryObjectArchive reader(stream, false);
    ASSERT_TRUE(setup.readBinary(reader));
    EXPECT_EQ(entriesOf(setup), (Entries{{"Device Class", "Alpha"}, {"Device Class", "Beta"}}));

    FBinaryObjectArchive writer(stream, true);
    // The binary form can be read but not written; storing goes through the attributes.
    EXPECT_FALSE(setup.writeBinary(writer));
}

TEST(StudioSetup, BinaryFormRefusesOtherObjects)
{
    SharedRef<FMemoryStream> stream(writtenList({new CmString("Alpha"), new CmUID(1, 2, 3, 4)}));
    PStudioSetup setup;
    FBinaryObjectArchive reader(stream, false);
    EXPECT_FALSE(setup.readBinary(reader));
    // Reading stops at the object that is no string, but the item read before it stays. After a
    // false result the setup may therefore be partly filled, and a caller must not take it for
    // empty.
    EXPECT_EQ(entriesOf(setup), (Entries{{"Device Class", "Alpha"}}));
}

} // namespace
