/*
 * Checks how folders are listed on three levels: one folder, a whole tree, and the component
 * interface made by the class factory. Each test builds a temporary folder on disk and walks it
 * with next() until that returns null. The plain iterator hands out one entry object that it
 * refills, so a caller must copy what it needs before asking again. Starting over with rewind() or
 * reset() gives the entries anew.
 */
#include "base/classfactory.h"
#include "files/fileiteratorobject.h"
#include "files/fnfileiterator.h"
#include "files/recursivefileiterator.h"
#include "tests/files/filesystemtesting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
std::u16string nameOf(const FPath* path)
{
    return String(path->name()).text16();
}
} // namespace

// The names come sorted without regard to case: b.txt stands before Readme.LNK, though a capital R
// has the lower character code.
TEST(FNFileIterator, ListsEntriesWithTheirKindsAndNeverTheDots)
{
    TempFolder folder;
    folder.write("b.txt", "12345");
    folder.write("Readme.LNK", "");
    folder.write(".hidden", "");
    folder.makeFolder("Sub");
    FNPath path = pathIn(folder, "", FPath::kFolder);
    FNFileIterator iterator(&path, 0);

    std::vector<std::u16string> names;
    FPath* first = iterator.next();
    ASSERT_NE(first, nullptr);
    names.push_back(nameOf(first));
    FPath* second = iterator.next();
    EXPECT_EQ(first, second); // one entry object, new contents
    names.push_back(nameOf(second));
    // Each name is copied at once, because the following next() overwrites the entry.
    while (FPath* entry = iterator.next())
    {
        names.push_back(nameOf(entry));
        if (nameOf(entry) == u"Readme.LNK")
        {
            EXPECT_TRUE(entry->isPathType2());
        }
        if (nameOf(entry) == u"Sub")
        {
            EXPECT_TRUE(entry->isFolder());
        }
        if (nameOf(entry) == u"b.txt")
        {
            EXPECT_EQ(static_cast<FNPath*>(entry)->getListedSize(), 5);
            EXPECT_EQ(std::u16string(String(entry->getFileType().getExtension()).text16()), u"txt");
        }
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u".hidden", u"b.txt", u"Readme.LNK", u"Sub"}));
    // Starting over works after the end was reached, and the hidden file is first again.
    iterator.rewind();
    FPath* again = iterator.next();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isVisible()); // .hidden
}

TEST(FNFileIterator, AMissingFolderListsNothing)
{
    TempFolder folder;
    FNPath missing = pathIn(folder, "none", FPath::kFolder);
    FNFileIterator iterator(&missing, 0);
    EXPECT_EQ(iterator.next(), nullptr);
    RecursiveFileIterator walk(&missing);
    EXPECT_EQ(walk.next(), nullptr);
}

// The hidden folder and the folder with the .lnk ending are listed themselves, but three.txt and
// four.txt inside them never appear. A set is compared, so the order of entries is left open.
TEST(RecursiveFileIterator, WalksDepthFirstButNotIntoHiddenFoldersOrLinks)
{
    TempFolder folder;
    folder.write("a/one.txt", "");
    folder.makeFolder("a/deep");
    folder.write("a/deep/two.txt", "");
    folder.makeFolder(".secret");
    folder.write(".secret/three.txt", "");
    folder.makeFolder("folder.lnk");
    folder.write("folder.lnk/four.txt", "");
    FNPath start = pathIn(folder, "", FPath::kFolder);
    RecursiveFileIterator walk(&start);
    std::set<std::u16string> seen;
    while (FPath* entry = walk.next())
        seen.insert(nameOf(entry));
    EXPECT_EQ(seen,
              (std::set<std::u16string>{u"a", u"one.txt", u"deep", u"two.txt", u".secret", u"folder.lnk"}));
    walk.reset();
    EXPECT_NE(walk.next(), nullptr);
}

TEST(FileIteratorObject, ListsThroughTheComponentInterface)
{
    TempFolder folder;
    folder.write("x.txt", "");
    FUnknown* made = ClassFactory::instance()->createByClassID(IFileIterator::iid);
    ASSERT_NE(made, nullptr);
    IFileIterator* iterator = nullptr;
    ASSERT_EQ(made->queryInterface(IFileIterator::iid, reinterpret_cast<void**>(&iterator)), 0);
    // There is nothing to rewind before open() has succeeded, and an object that isn't a path is
    // refused.
    EXPECT_EQ(iterator->rewind(), E_UNEXPECTED);
    CmObject plain;
    EXPECT_EQ(iterator->open(&plain, 0), E_INVALIDARG);
    FNPath path = pathIn(folder, "", FPath::kFolder);
    ASSERT_EQ(iterator->open(path.asInterface(), 0), 0);
    IPath* entry = iterator->next();
    ASSERT_NE(entry, nullptr);
    char16_t name[64];
    EXPECT_EQ(entry->getName(name, 64), 0);
    EXPECT_EQ(std::u16string(name), u"x.txt");
    EXPECT_EQ(iterator->next(), nullptr);
    // Both references are given back: the one from queryInterface and the one from the factory.
    iterator->release();
    made->release();
}
