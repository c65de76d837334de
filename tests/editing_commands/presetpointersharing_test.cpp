// Pointers that share a preset keep sharing it through every stored form:
// read back, they point at one preset again, not at a copy each, so that a
// change or a replacement of it still reaches all of their holders.

#include "editing/commands/fpresetpointer.h"

#include "base/cmstring.h"
#include "base/sharedref.h"
#include "files/fattributes.h"
#include "files/fbinaryattrarchive.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"

#include <gtest/gtest.h>

namespace
{
// Writes both pointers in one go and reads them back into the two others;
// false when a step fails.
using RoundTrip = bool (*)(FPresetPointer& first, FPresetPointer& second, FPresetPointer& firstRead,
                           FPresetPointer& secondRead);

// One writer takes both pointers and one reader gives them back in the same order, since the
// stream holds them one after the other. A failed step ends the trip: the second pointer is then
// neither written nor read.
bool throughObjectArchive(FPresetPointer& first, FPresetPointer& second, FPresetPointer& firstRead,
                          FPresetPointer& secondRead)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        // The writer has a block of its own, so it is gone before the stream is rewound and read.
        FBinaryObjectArchive writer(stream, true);
        if (!first.writeToArchive(writer) || !second.writeToArchive(writer))
            return false;
    }
    // Writing leaves the position behind the data; without going back to the start the reader
    // would begin at the end.
    stream->rewind();
    FBinaryObjectArchive reader(stream, false);
    return firstRead.readFromArchive(reader, "CmObject") && secondRead.readFromArchive(reader, "CmObject");
}

// The two pointers as two nested sets of one tree.
FAttributes* storedTree(FPresetPointer& first, FPresetPointer& second)
{
    // The caller takes over the reference that new gives here. When either pointer cannot be
    // stored, the half-filled tree is released and null comes back, which both callers check
    // before writing.
    auto* tree = new FAttributes;
    if (tree->storeObject("First", &first) && tree->storeObject("Second", &second))
        return tree;
    tree->release();
    return nullptr;
}

// The names must be the ones storedTree used; if "First" fails, "Second" is not tried.
bool restoreFrom(FAttributes* tree, FPresetPointer& firstRead, FPresetPointer& secondRead)
{
    return tree->restoreObject("First", &firstRead) && tree->restoreObject("Second", &secondRead);
}

// Goes from storedTree through the document into a fresh set, and from there by restoreFrom into
// the two pointers. The name "Pointers" has to be the same in writing and reading.
bool throughXmlDocument(FPresetPointer& first, FPresetPointer& second, FPresetPointer& firstRead,
                        FPresetPointer& secondRead)
{
    SharedRef<FAttributes> tree(storedTree(first, second));
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive writer(stream, FXmlAttrArchive::kWriting);
        if (!tree || !writer.writeDocument("Pointers", tree))
            return false;
    }
    stream->rewind();
    // An empty set of its own, so what is restored can come only from the stream and not from the
    // tree that was written.
    SharedRef<FAttributes> read(new FAttributes);
    FXmlAttrArchive reader(stream, FXmlAttrArchive::kReading);
    return reader.readObject("Pointers", read) && restoreFrom(read, firstRead, secondRead);
}

// The same path as throughXmlDocument, but the binary form takes the tree without a document name.
bool throughBinaryAttributes(FPresetPointer& first, FPresetPointer& second, FPresetPointer& firstRead,
                             FPresetPointer& secondRead)
{
    SharedRef<FAttributes> tree(storedTree(first, second));
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FBinaryAttrArchive writer(stream, FBinaryAttrArchive::kWriting);
        if (!tree || !writer.write(tree))
            return false;
    }
    stream->rewind();
    SharedRef<FAttributes> read(new FAttributes);
    FBinaryAttrArchive reader(stream, FBinaryAttrArchive::kReading);
    return reader.read(read) && restoreFrom(read, firstRead, secondRead);
}

TEST(PresetPointerSharingTest, TwoPointersToOnePresetPointToOnePresetWhenReadBack)
{
    const struct
    {
        const char* form;
        RoundTrip roundTrip;
    } cases[] = {
        {"a binary object archive", throughObjectArchive},
        {"an XML object document", throughXmlDocument},
        {"the binary attribute form", throughBinaryAttributes},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.form);
        SharedRef<CmString> preset(new CmString("shared"));
        // Both pointers get the same CmString, so the sharing exists before anything is written.
        FPresetPointer first(preset, nullptr);
        FPresetPointer second(preset, nullptr);
        FPresetPointer firstRead;
        FPresetPointer secondRead;
        ASSERT_TRUE(c.roundTrip(first, second, firstRead, secondRead));
        ASSERT_NE(firstRead.getPreset(), nullptr);
        EXPECT_TRUE(firstRead.getPreset()->isEqual(preset));
        EXPECT_NE(firstRead.getPreset(), preset.get()) << "read, not the original";
        // This is the check for sharing: had each pointer been read with its own copy, the content
        // and the "not the original" checks above would still pass, and only this one would fail.
        EXPECT_EQ(secondRead.getPreset(), firstRead.getPreset());
    }
}
} // namespace
