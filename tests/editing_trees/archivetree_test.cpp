// The tree model an archive makes over its nodes when the tree library is
// in the program.

#include "base/sharedref.h"
#include "files/ffilearchivenode.h"
#include "files/fresourcearchive.h"
#include "tests/editing_trees/treetesting.h"
#include "tests/files/archivetesting.h"

#include <gtest/gtest.h>

TEST(ArchiveTree, IsASortedTreeOverTheArchivesRoot)
{
    RawArchive raw(1);
    raw.add(rawFile("f", raw.addData("x"), 1));
    std::vector<std::uint8_t> bytes = raw.bytes();
    // The bytes are declared before the stream and so outlive it.
    SharedRef<FMemoryStream> stream(new FMemoryStream(bytes.data(), static_cast<std::int64_t>(bytes.size())));
    SharedRef<FResourceArchive> archive(new FResourceArchive(stream));
    // There is no tree until the archive has been opened.
    EXPECT_EQ(archive->getTree(), nullptr);
    ASSERT_TRUE(archive->open());

    auto* tree = dynamic_cast<GTree*>(archive->getTree());
    ASSERT_NE(tree, nullptr);
    // The tree's root entry stands for the archive's root node itself; the cast makes both sides
    // CmObject pointers.
    EXPECT_EQ(tree->getRoot()->getDataObject(), static_cast<CmObject*>(archive->getRoot()));
    EXPECT_EQ(tree->getFlags(), GTree::kSortsEntries);
    // Asking again gives the same tree, not a new one.
    EXPECT_EQ(archive->getTree(), tree);
}
