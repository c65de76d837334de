// The stored forms of trees: binary and attributes (through the XML object
// document), what each leaves out, and stored trees that are refused.

#include "base/sharedref.h"
#include "files/fbinaryobjectarchive.h"
#include "files/fmemorystream.h"
#include "files/fxmlattrarchive.h"
#include "tests/editing_trees/treetesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Writes the object in the binary form and reads it back; null when
// reading fails.
template <class T> T* throughBinary(CmObject* object)
{
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FBinaryObjectArchive writer(stream, true);
        EXPECT_TRUE(writer.writeObject(object));
    }
    stream->rewind();
    FBinaryObjectArchive reader(stream, false);
    CmObject* read = reader.readObject(nullptr);
    if (read && reader.status() != FObjectArchive::kOk)
    {
        read->release();
        return nullptr;
    }
    return dynamic_cast<T*>(read);
}

// Stores the tree in an XML object document and reads it back; null when
// no tree comes back.
GTree* throughXml(GTree* tree)
{
    SharedRef<FAttributes> document(new FAttributes);
    document->setObject("Tree", tree, false);
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive writer(stream, FXmlAttrArchive::kWriting);
        EXPECT_TRUE(writer.writeDocument("Doc", document));
    }
    stream->rewind();
    SharedRef<FAttributes> read(new FAttributes);
    FXmlAttrArchive reader(stream, FXmlAttrArchive::kReading);
    if (!reader.readObject("Doc", read))
        return nullptr;
    return dynamic_cast<GTree*>(read->getObjectOfClass("Tree", "GTree"));
}

// A tree and what each way of storing it must keep:
// root "top" (item)
//   folder (title, open, marked)
//     leaf (item)
//   loaded (item, loaded and open, not persistent)
//     gone (item)
//   kept (item, loaded, persistent)
//     stays (item)
SharedRef<GTree> sampleTree()
{
    SharedRef<TreeItem> top(new TreeItem("top", true));
    auto* tree = new GTree(String(), top, GTree::kRetainsData);
    GTreeEntry* root = tree->getRoot();
    GTreeEntry* folder = tree->insertTitle(root, String("folder"), -1);
    SharedRef<TreeItem> leaf(new TreeItem("leaf"));
    tree->insertObject(folder, leaf, String(), -1);
    folder->setFlags(GTreeEntry::kOpen | GTreeEntry::kMarked, true);
    for (const char* name : {"loaded", "kept"})
    {
        SharedRef<TreeItem> item(new TreeItem(name, true));
        GTreeEntry* entry = tree->insertObject(root, item, String(), -1);
        SharedRef<TreeItem> sub(new TreeItem(name[0] == 'l' ? "gone" : "stays"));
        tree->insertObject(entry, sub, String(), -1);
        entry->setFlags(GTreeEntry::kLoaded | GTreeEntry::kOpen, true);
        entry->setFlags(GTreeEntry::kPersistent, name[0] == 'k');
    }
    return SharedRef<GTree>(tree);
}

// What a read tree must hold, whichever form it came through.
void expectSampleRead(GTree* read)
{
    ASSERT_NE(read, nullptr);
    GTreeEntry* root = read->getRoot();
    EXPECT_EQ(nameOf(root), "top");
    EXPECT_EQ(subNames(root), "folder loaded kept");
    EXPECT_FALSE(read->isModified());
    EXPECT_EQ(read->getLastID(), 6);

    GTreeEntry* folder = root->getFirstSubEntry();
    EXPECT_EQ(folder->getID(), 1);
    EXPECT_EQ(subNames(folder), "leaf");
    EXPECT_TRUE(folder->hasFlags(GTreeEntry::kOpen));
    EXPECT_FALSE(folder->hasFlags(GTreeEntry::kMarked));
    EXPECT_EQ(folder->getParent(), root);
    EXPECT_EQ(folder->getTree(), read);

    // Loaded sub-entries are left out: the entry loads them again.
    GTreeEntry* loaded = folder->getNextSibling();
    EXPECT_EQ(subNames(loaded), "");
    EXPECT_FALSE(loaded->hasFlags(GTreeEntry::kLoaded));
    EXPECT_FALSE(loaded->hasFlags(GTreeEntry::kOpen));

    GTreeEntry* kept = loaded->getNextSibling();
    EXPECT_EQ(subNames(kept), "stays");
    EXPECT_TRUE(kept->hasFlags(GTreeEntry::kLoaded | GTreeEntry::kOpen));
    EXPECT_EQ(kept->getFirstSubEntry()->getID(), 6);
}

// A chain of titled entries, depth levels below the root.
SharedRef<GTree> chainTree(int depth)
{
    auto* tree = new GTree;
    GTreeEntry* at = tree->getRoot();
    for (int i = 0; i < depth; ++i)
        at = tree->insertTitle(at, String("n"), -1);
    return SharedRef<GTree>(tree);
}

// An entry stored as another writer could: its count and the sub-entries
// written are chosen freely. It is stored as a GTreeEntry.
class CraftedEntry : public GTreeEntry
{
public:
    bool writeBinary(FObjectArchive& archive) override
    {
        FStream& stream = *archive.stream;
        bool good = archive.writeObject(nullptr) && stream.writeInt16(std::uint16_t{0x0260}) &&
                    stream.writeInt32(count);
        for (GTreeEntry* sub : written)
            good = good && archive.writeObject(sub);
        return good && String("crafted").write(stream) && stream.writeInt32(std::int32_t{1});
    }
    bool storeAttributes(FAttributes* attributes) override
    {
        attributes->setInt64("Flags", 0x0260);
        for (GTreeEntry* sub : written)
            attributes->appendObject("SubEntries", sub, false);
        return true;
    }

    std::int32_t count = 0;
    std::vector<GTreeEntry*> written;
};
} // namespace

TEST(GTreePersistence, TheBinaryFormKeepsWhatWasNotOnlyLoaded)
{
    SharedRef<GTree> tree = sampleTree();
    ASSERT_TRUE(tree->isModified());
    SharedRef<GTree> read(throughBinary<GTree>(tree));
    EXPECT_FALSE(tree->isModified());
    expectSampleRead(read);
    EXPECT_EQ(read->getFlags(), GTree::kRetainsData);
}

TEST(GTreePersistence, TheAttributeFormKeepsWhatWasNotOnlyLoaded)
{
    SharedRef<GTree> tree = sampleTree();
    SharedRef<GTree> read(throughXml(tree));
    EXPECT_FALSE(tree->isModified());
    expectSampleRead(read);
}

TEST(GTreePersistence, ALoadedRootIsKeptOnlyWhereTheTreeMakesItPersistent)
{
    SharedRef<GTree> tree = sampleTree();
    tree->getRoot()->setFlags(GTreeEntry::kLoaded, true);

    // The binary form leaves it out: the tree reads back with an empty root.
    SharedRef<GTree> binary(throughBinary<GTree>(tree));
    ASSERT_NE(binary.get(), nullptr);
    ASSERT_NE(binary->getRoot(), nullptr);
    EXPECT_EQ(binary->getRoot()->getDataObject(), nullptr);
    EXPECT_FALSE(binary->getRoot()->hasLoadedSubEntries());

    // So does the attribute form, whose tree then cannot be restored.
    EXPECT_EQ(throughXml(tree), nullptr);
    tree->setFlags(tree->getFlags() | GTree::kPersistentEntries);
    SharedRef<GTree> kept(throughXml(tree));
    ASSERT_NE(kept.get(), nullptr);
    EXPECT_EQ(nameOf(kept->getRoot()), "top");
}

TEST(GTreePersistence, EntriesWithoutTitleOrDataWriteNoAttributeForThem)
{
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* plain = tree->insertTitle(tree->getRoot(), String(), -1);
    SharedRef<FAttributes> attributes(new FAttributes);
    ASSERT_TRUE(plain->storeAttributes(attributes));
    EXPECT_EQ(attributes->getList().count(), 2); // "Flags" and "ID"
    std::int64_t id = 0;
    EXPECT_TRUE(attributes->getInt64("ID", id));
    EXPECT_EQ(id, 1);
}

TEST(GTreePersistence, RestoringWithoutARootEntryLeavesTheTreeAsItWas)
{
    SharedRef<GTree> tree = sampleTree();
    GTreeEntry* root = tree->getRoot();
    SharedRef<FAttributes> attributes(new FAttributes);
    SharedRef<TreeItem> notAnEntry(new TreeItem("x"));
    attributes->setObject("Root", notAnEntry, false);
    attributes->setInt64("Flags", 0);
    EXPECT_FALSE(tree->restoreAttributes(attributes));
    EXPECT_EQ(tree->getRoot(), root);
    EXPECT_EQ(tree->getFlags(), GTree::kRetainsData | GTree::kModified);
}

TEST(GTreePersistence, StoredTreesDeeperThanTheBoundAreRefused)
{
    SharedRef<GTree> deep = chainTree(GTreeEntry::kMaxStoredDepth + 20);
    EXPECT_EQ(throughBinary<GTree>(deep), nullptr);
    EXPECT_EQ(throughXml(deep), nullptr);

    SharedRef<GTree> fits = chainTree(GTreeEntry::kMaxStoredDepth - 2);
    SharedRef<GTree> binary(throughBinary<GTree>(fits));
    ASSERT_NE(binary.get(), nullptr);
    EXPECT_EQ(binary->countEntries(), GTreeEntry::kMaxStoredDepth - 1);
    SharedRef<GTree> xml(throughXml(fits));
    ASSERT_NE(xml.get(), nullptr);
    EXPECT_EQ(xml->countEntries(), GTreeEntry::kMaxStoredDepth - 1);
}

TEST(GTreePersistence, AStoredSubEntryCountAboveTheBoundIsRefused)
{
    SharedRef<CraftedEntry> crafted(new CraftedEntry);
    crafted->count = GTreeEntry::kMaxStoredSubEntries + 1;
    EXPECT_EQ(throughBinary<GTreeEntry>(crafted), nullptr);
    crafted->count = -1;
    EXPECT_EQ(throughBinary<GTreeEntry>(crafted), nullptr);
}

TEST(GTreePersistence, AnEntryMentionedTwiceIsRefused)
{
    // One list only may hold an entry: a stored form that names the same
    // entry twice would link it into two places.
    SharedRef<GTree> tree(new GTree);
    GTreeEntry* once = tree->insertTitle(tree->getRoot(), String("once"), -1);
    SharedRef<CraftedEntry> crafted(new CraftedEntry);
    crafted->count = 2;
    crafted->written = {once, once};
    EXPECT_EQ(throughBinary<GTreeEntry>(crafted), nullptr);

    SharedRef<FAttributes> document(new FAttributes);
    document->setObject("Entry", crafted, false);
    SharedRef<FMemoryStream> stream(new FMemoryStream);
    {
        FXmlAttrArchive writer(stream, FXmlAttrArchive::kWriting);
        ASSERT_TRUE(writer.writeDocument("Doc", document));
    }
    stream->rewind();
    SharedRef<FAttributes> read(new FAttributes);
    FXmlAttrArchive reader(stream, FXmlAttrArchive::kReading);
    ASSERT_TRUE(reader.readObject("Doc", read));
    EXPECT_EQ(read->getObjectOfClass("Entry", "GTreeEntry"), nullptr);

    // Written once each, the same entries read back.
    crafted->written = {once};
    crafted->count = 1;
    SharedRef<GTreeEntry> fine(throughBinary<GTreeEntry>(crafted));
    ASSERT_NE(fine.get(), nullptr);
    EXPECT_EQ(subNames(fine), "once");
    EXPECT_EQ(fine->getFirstSubEntry()->getParentEntry(), fine.get());
}
